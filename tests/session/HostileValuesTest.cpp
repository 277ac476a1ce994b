// Stored, tuned and authored values at the ends of their types: the game
// plays on (an overflow would stop the sanitizer build), counters stop at
// their maximum, and no balance or counter ends below zero.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SaveFile.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
constexpr int32_t kIMax = std::numeric_limits<int32_t>::max();
// The minimum has no positive counterpart in its type, so merely negating it overflows.
constexpr int32_t kIMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLMin = std::numeric_limits<int64_t>::min();

const char* const kIntCounters[] = {"GameSessions",
                                    "attempts",
                                    "TotalNumberOfRvsWatched",
                                    "TotalNumberOfISWatched",
                                    "NormalRewardMultiplierRVsWatched",
                                    "RatingLevelsCompleted",
                                    "SessionsWithoutUpgrade",
                                    "UnlockPlays",
                                    "attemptsAtLastIS"};
// Balances are saved as decimal text, not as numbers, which is why they are written with to_string
// and their sign is later read from the first character.
const char* const kBalances[] = {"CoinsOwned", "DiamondsOwned"};

// One game to play: the extremes written to its save and preferences before boot, and the tuning
// it runs under. The level stays small so that a round can be played at all.
struct Row {
    const char* what;
    int level;  // stored "level"
    int32_t counters;
    int64_t superCount;
    int64_t balance;
    int32_t currentDay;
    nlohmann::json tuning;
};

// Plays the row with the bot: rounds, their reward bars and their videos.
void PlayRow(const Row& row) {
    HarnessOptions o;
    o.bot = true;
    o.tuning = row.tuning;
    GameHarness h(o);
    // Each save entry is an object whose single key names the stored type; a value under another
    // type name would not be the entry the game reads back.
    nlohmann::json save = {{"level", {{"int", row.level}}},
                           {"Level0", {{"int", 1}}},
                           {"SuperMultiplierCount", {{"long", row.superCount}}}};
    for (const char* k : kIntCounters) save[k] = {{"int", row.counters}};
    for (const char* k : kBalances) save[k] = {{"string", std::to_string(row.balance)}};
    h.PresetSave(save);
    {
        // The preferences live in a file of their own. The inner block ends this store before the
        // game boots and opens the same path.
        PrefStore prefs(h.SavePath(PrefStore::kFileName));
        // With the last play stamped as yesterday, the game counts one day on from this value;
        // from the int maximum a plain increment would overflow.
        prefs.SetInt("CurrentDay", row.currentDay);
        // Last played yesterday: today counts one day more.
        prefs.SetString("LastDayPlayed", DateText::FormatDayStamp(WallClock::UtcNow() - std::chrono::hours(24)));
        ASSERT_TRUE(prefs.Save());
    }
    h.Boot();
    h.StepSeconds(60);

    // What the game wrote is never below zero; an entry it never rewrote
    // keeps the player's text.
    SaveFile& s = h.Save();
    for (const char* k : kIntCounters) {
        std::optional<int32_t> v = s.GetInt(k);
        // An entry that is absent or still holds the planted value is passed over. At the minimum,
        // -2147483648 may rightly remain if the game never wrote that counter.
        if (v && *v != row.counters) {
            EXPECT_GE(*v, 0) << row.what << ": " << k;
        }
    }
    if (std::optional<int64_t> c = s.GetLong("SuperMultiplierCount"); c && *c != row.superCount) {
        EXPECT_GE(*c, 0) << row.what;
    }
    for (const char* k : kBalances) {
        std::optional<std::string> text = s.GetString(k);
        ASSERT_TRUE(text) << row.what << ": " << k;
        if (*text != std::to_string(row.balance)) {
            EXPECT_NE(text->front(), '-') << row.what << ": " << k << " = " << *text;
        }
    }
    GameManager* gm = GameManager::gm;
    ASSERT_NE(gm, nullptr);
    // Asks the running managers as well, because a negative balance may still stand in the save
    // text while the game itself must not work with it.
    EXPECT_GE(gm->coinManager->GetTotalCurrencyOwned(), 0) << row.what;
    EXPECT_GE(gm->diamondManager->GetTotalCurrencyOwned(), 0) << row.what;
    ASSERT_NE(PrefStore::current, nullptr);
    EXPECT_GE(PrefStore::current->GetInt("CurrentDay", 0), 0) << row.what;
}
}  // namespace

TEST(HostileValues, StoredAndTunedExtremesPlayOnWithoutWrapping) {
    const nlohmann::json superV2 = {{"B_SUPER_COIN_MULTIPLIER", true},
                                    {"B_SUPER_REWARD_MULTIPLIER_V2", true},
                                    {"B_SKIP_EOL_BUTTON", true},
                                    {"B_STAR_SYSTEM", true}};
    auto with = [&](int32_t v) {
        // Copies the shared switches, so each row gets its own tuning with all three numbers set
        // to the same extreme.
        nlohmann::json t = superV2;
        t["I_STAR_SYSTEM_PERCENT_1"] = v;
        t["I_SKIP_EOL_BUTTON_STARTING_LEVEL"] = v;
        t["I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL"] = v;
        return t;
    };
    // The values follow the order of Row's fields. The third and fourth rows set stored and tuned
    // values to opposite ends, which the first two never do.
    const Row rows[] = {
        {"everything at its maximum", 1, kIMax, kLMax, kLMax, kIMax, with(kIMax)},
        {"everything at its minimum", 1, kIMin, kLMin, kLMin, kIMin, with(kIMin)},
        {"a boss level, tuning at its minimum", 4, kIMax, kLMax, kLMax, kIMax, with(kIMin)},
        {"a boss level, tuning at its maximum", 4, kIMin, kLMin, kLMin, kIMin, with(kIMax)},
        {"the super count variant", 1, kIMax, kLMax, kLMax, 0, {{"B_SUPER_COIN_MULTIPLIER", true}}},
    };
    for (const Row& row : rows) PlayRow(row);
}

// A price of -2^63 in an upgrade table neither pays the player nor wraps.
TEST(HostileValues, AnUpgradePricedAtTheLowestLongCostsNothing) {
    // The first price is exactly -2^63, and 1e30 lies far beyond what 64 bits can hold, so turning
    // it into an integer without a range check is undefined. -1 is the plain case of a negative
    // price.
    for (float price : {-9223372036854775808.0f, -1.0f, 1e30f}) {
        GameHarness h;
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"CoinsOwned", {{"string", "100"}}}});
        ASSERT_TRUE(h.BootToStartScreen());
        GameManager* gm = GameManager::gm;
        IncrementalUpgrade* size = gm->sizeUpgrade.get();
        ASSERT_NE(size, nullptr);
        // Both prices of each row are replaced, so the click meets the planted one whichever row
        // and column apply.
        for (UpgradeInfo& e : size->data.upgradeInfo) e.cost = e.slideLevelsCost = price;
        // A free or onboarding upgrade could skip the price, and the test would then prove
        // nothing.
        size->isOnboarding = size->isFree = false;
        const int64_t before = gm->coinManager->GetTotalCurrencyOwned();
        size->UpdateVisuals();
        size->UpgradeClicked();
        const int64_t after = gm->coinManager->GetTotalCurrencyOwned();
        EXPECT_GE(after, 0) << price;
        // Both a refused and a completed purchase pass. Subtracting a price of -1 from 100 coins
        // would give 101 and fail.
        EXPECT_LE(after, before) << price << ": a price paid the player";
    }
}
