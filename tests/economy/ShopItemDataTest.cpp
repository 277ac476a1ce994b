#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/ShopItemData.h"

namespace gp {
namespace {

// Saved records with numbers their fields cannot hold: each keeps its
// default and what is written back is a number, never null or wrapped.
TEST(ShopItemData, NumbersOutOfAFieldsRangeKeepTheDefault) {
    struct Case {
        const char* member;
        const char* value;
    };
    const Case cases[] = {
        {"version", "1e47"},
        {"version", "-1e47"},
        {"version", "1e308"},
        {"unlocksAtLevel", "2147483648"},
        {"RVsWatched", "-2147483649"},
        {"playsToUnlock", "18446744073709551615"},
        {"unlockCost", "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value);
        const nlohmann::json j =
            nlohmann::json::parse(std::string(R"({"UID": "a", ")") + c.member + "\": " + c.value + "}");
        ShopItemData d;
        ASSERT_TRUE(FromJson(j, d));
        const nlohmann::ordered_json back = ToJson(d);
        EXPECT_TRUE(back[c.member].is_number());
        EXPECT_EQ(back[c.member], ToJson(ShopItemData{})[c.member]);
    }
    ShopItemData d;
    ASSERT_TRUE(FromJson(nlohmann::json::parse(R"({"version": 2.5, "unlockCost": 9000000000})"), d));
    EXPECT_EQ(d.version, 2.5f);
    EXPECT_EQ(d.unlockCost, 9000000000);
}

}  // namespace
}  // namespace gp
