/*
 * Checks the container helpers for picking, filtering and shuffling against vectors, standard
 * arrays and plain C arrays. Picking and shuffling draw from one global random generator, so the
 * fixture seeds it before each test and results repeat from run to run. The shuffle tests pin down
 * the exact reach of the algorithm, not just that items move, so a fairer shuffle would fail them.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "util/CollectionsExtensions.h"

namespace {

using gp::CollectionsExtensions;
using gp::Random;

// The generator and the captured log are shared by the whole process, so both are reset here
// instead of being trusted to start fresh.
class CollectionsExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::InitState(0);
        gp::Log::SetQuiet(true);
        // Drops lines left by earlier tests, which would otherwise be counted as warnings of this
        // one.
        gp::Log::ClearCaptured();
    }
    // Puts the seed back, since some tests reseed as they go and later tests should not depend on
    // where they stopped.
    void TearDown() override { Random::InitState(0); }
};

TEST_F(CollectionsExtensionsTest, GetRandomItemReachesEveryElementOfEachContainer) {
    const std::vector<std::string> list = {"a", "b", "c", "d"};
    const std::array<int, 3> array = {10, 20, 30};
    const int cArray[5] = {1, 2, 3, 4, 5};
    std::set<std::string> fromList;
    std::set<int> fromArray, fromCArray;
    // With 300 draws, the chance that an even pick misses one of five elements is far below one in
    // a billion, so a missing element means a pick that cannot reach it.
    for (int i = 0; i < 300; ++i) {
        fromList.insert(CollectionsExtensions::GetRandomItem(list));
        fromArray.insert(CollectionsExtensions::GetRandomItem(array));
        fromCArray.insert(CollectionsExtensions::GetRandomItem(cArray));
    }
    EXPECT_EQ(fromList, (std::set<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(fromArray, (std::set<int>{10, 20, 30}));
    EXPECT_EQ(fromCArray, (std::set<int>{1, 2, 3, 4, 5}));
}

// An empty container gives the element type's default: a null pointer, an empty string or 0.
TEST_F(CollectionsExtensionsTest, GetRandomItemOfEmptyReturnsDefaultAndWarnsAtMostOnce) {
    const std::vector<int*> pointers;
    const std::vector<std::string> names;
    const std::array<int, 0> none{};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CollectionsExtensions::GetRandomItem(pointers), nullptr);
        EXPECT_EQ(CollectionsExtensions::GetRandomItem(names), "");
        EXPECT_EQ(CollectionsExtensions::GetRandomItem(none), 0);
    }
    int warnings = 0;
    for (const std::string& line : gp::Log::Captured()) {
        if (line.find("empty collection") != std::string::npos) ++warnings;
    }
    // Nine empty picks may add one line at most. None is accepted too, as an earlier test in the
    // same process may already have drawn the warning.
    EXPECT_LE(warnings, 1);
}

// The nulls sit at the front, in the middle and at the end, and {c, a} stays in that order, so a
// result sorted by address or value could not pass every case.
TEST_F(CollectionsExtensionsTest, RemoveNullElementsKeepsOrder) {
    int a = 1, b = 2, c = 3;
    struct Case {
        std::vector<int*> input;
        std::vector<int*> expected;
    };
    const Case cases[] = {
        {{&a, nullptr, &b, nullptr, &c}, {&a, &b, &c}},
        {{nullptr, &c, &a, nullptr}, {&c, &a}},
        {{&a, &b, &c}, {&a, &b, &c}},  // nothing missing: an equal copy
        {{nullptr, nullptr}, {}},
        {{}, {}},
    };
    for (const Case& tc : cases) EXPECT_EQ(CollectionsExtensions::RemoveNullElements(tc.input), tc.expected);
}

TEST_F(CollectionsExtensionsTest, RemoveNullElementsOverOtherNullableElements) {
    const std::array<std::optional<int>, 5> optionals = {1, std::nullopt, 0, std::nullopt, 3};
    // 0 is a present value, only the empty optionals go.
    EXPECT_EQ(CollectionsExtensions::RemoveNullElements(optionals), (std::vector<std::optional<int>>{1, 0, 3}));

    const char* cArray[] = {"x", nullptr, "y"};
    const std::vector<const char*> kept = CollectionsExtensions::RemoveNullElements(cArray);
    // Stops before the indexing below if the count is wrong.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_STREQ(kept[0], "x");
    EXPECT_STREQ(kept[1], "y");

    const auto shared = std::make_shared<int>(5);
    const std::vector<std::shared_ptr<int>> handles = {nullptr, shared, nullptr};
    // Shared pointers compare by address, so the result must hold the same handle, not a new one
    // that also points to a 5.
    EXPECT_EQ(CollectionsExtensions::RemoveNullElements(handles), (std::vector<std::shared_ptr<int>>{shared}));
}

// Many seeds are tried because a single one could leave a pair in place by luck; a shuffle that
// did swap pairs would show it within a few.
TEST_F(CollectionsExtensionsTest, ShuffleLeavesTwoOrFewerElementsAlone) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        std::vector<int> empty;
        std::vector<int> one = {7};
        std::vector<int> two = {1, 2};
        int cTwo[2] = {3, 4};
        CollectionsExtensions::Shuffle(empty);
        CollectionsExtensions::Shuffle(one);
        CollectionsExtensions::Shuffle(two);
        CollectionsExtensions::Shuffle(cTwo);
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(one, std::vector<int>{7});
        EXPECT_EQ(two, (std::vector<int>{1, 2}));
        EXPECT_EQ(cTwo[0], 3);
        EXPECT_EQ(cTwo[1], 4);
    }
}

TEST_F(CollectionsExtensionsTest, ShuffleOfThreeOnlySwapsTheLastElement) {
    // One step (i = 2): swap with index 0, 1 or 2; the other three orders never occur.
    std::set<std::array<char, 3>> seen;
    for (int i = 0; i < 300; ++i) {
        // Starts from the same order each round, so the set records what one shuffle can do.
        // Reusing the array would chain swaps and reach the other orders as well.
        std::array<char, 3> items = {'a', 'b', 'c'};
        CollectionsExtensions::Shuffle(items);
        seen.insert(items);
    }
    // In order, the last element swapped with index 0, with index 1 and with itself.
    const std::set<std::array<char, 3>> expected = {
        {'c', 'b', 'a'}, {'a', 'c', 'b'}, {'a', 'b', 'c'}};
    EXPECT_EQ(seen, expected);
}

TEST_F(CollectionsExtensionsTest, ShuffleIsAReproduciblePermutation) {
    const std::vector<int> original = {0, 1, 2, 3, 4, 5, 6, 7};
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        std::vector<int> items = original;
        CollectionsExtensions::Shuffle(items);
        // Compares the contents without their order: nothing may be lost or doubled.
        std::multiset<int> asSet(items.begin(), items.end());
        EXPECT_EQ(asSet, std::multiset<int>(original.begin(), original.end()));
        orders.insert(items);

        // Reseeding must give the same order again, and on a C array, so the order depends on the
        // seed and the length, not on the container's type.
        Random::InitState(seed);
        int again[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        CollectionsExtensions::Shuffle(again);
        EXPECT_EQ(std::vector<int>(again, again + 8), items);
    }
    // At least 31 of the 40 seeds must give different orders. A few may coincide, but a shuffle
    // that ignored its seed would give just one.
    EXPECT_GT(orders.size(), 30u);
}

}  // namespace
