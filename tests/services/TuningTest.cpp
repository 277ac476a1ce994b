/*
 * Checks that tuning values start from built-in defaults, follow remote values by key, and ignore
 * entries that are mistyped or undeclared. RemoteConfig takes in a document and reports bad
 * entries, the static DVR getters read it live, and ABTest copies the results into its fields when
 * Awake or LoadABTests runs. A field can therefore lag behind its getter until the next load. The
 * objects find each other through static pointers rather than arguments, so the tests scope their
 * lifetimes carefully and rely on destruction to clear those pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/publisher/Ads.h"
#include "platform/publisher/Analytics.h"
#include "platform/publisher/PublisherServices.h"
#include "platform/publisher/RemoteConfig.h"
#include "services/ABTest.h"
#include "services/DVR.h"

namespace gp {
namespace {

// Gives each test an empty captured log, so that tests which count or search messages do not see
// those of earlier tests.
class TuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
};

TEST_F(TuningTest, WithoutRemoteValuesEveryFieldHasItsBuiltInDefault) {
    // Both with no remote configuration at all and with one that holds nothing.
    for (bool withConfig : {false, true}) {
        // Stays null in the first pass. In the second, constructing the object is enough for DVR
        // to consult it, since it registers itself as RemoteConfig::current. It is declared before
        // `tuning` so that it is destroyed after it.
        std::unique_ptr<RemoteConfig> config;
        if (withConfig) config = std::make_unique<RemoteConfig>();
        ABTest tuning;
        tuning.Awake();
        SCOPED_TRACE(withConfig ? "empty remote configuration" : "no remote configuration");

        EXPECT_EQ(DVR::RV_COOLDOWN(), 80);
        EXPECT_EQ(tuning.rv_cooldown, 80);
        EXPECT_EQ(tuning.first_is, 3);
        EXPECT_EQ(tuning.is_interval, 40);
        EXPECT_EQ(tuning.isByAttempt, -1);
        EXPECT_EQ(tuning.IsByAttempt(), -1);
        EXPECT_TRUE(tuning.highValueAds);
        EXPECT_TRUE(tuning.HighValueAds());
        EXPECT_FALSE(tuning.is_star_system_active);
        EXPECT_EQ(tuning.star_system_percent_3, 100);
        EXPECT_EQ(tuning.treasure_chest_key_frequency, 0);
        EXPECT_FLOAT_EQ(tuning.iap_close_button_delay, 2.0f);
        EXPECT_FLOAT_EQ(tuning.hole_progression, 1.4f);
        EXPECT_FLOAT_EQ(tuning.haptics_delay, 0.1f);
        EXPECT_EQ(tuning.powerup_combo_attempts_1, 3);
        EXPECT_EQ(tuning.powerup_combo_attempts_10, 5);
        EXPECT_TRUE(tuning.eol_backward_camera);
        EXPECT_FALSE(tuning.BannerFooterMenu());
        EXPECT_FALSE(tuning.WeaponSkinRealisticIsDefault());
        EXPECT_EQ(tuning.SuperRewardMultiplierV2LevelInterval(), 1);
        EXPECT_TRUE(DVR::CAN_SHOW_POWERUP_COMBO());
        // With nothing remote the getter answers false, while the design-time field of the same
        // name below holds true. The two defaults are separate, so neither may be copied from the
        // other.
        EXPECT_FALSE(DVR::BOSS_BATTLE_NEEDS_RV());

        // Design-time fields.
        EXPECT_TRUE(tuning.can_show_powerup_combo);
        EXPECT_TRUE(tuning.boss_battle_needs_rv);
        EXPECT_EQ(tuning.levelwise_rewards, DVR::LEVELWISE_REWARDS());
    }
}

// The key prefix the remote configuration reads as each row type.
template <class T>
std::string PrefixOf();
// The primary template has no body, so a tuning row of a type without a specialisation fails to
// link instead of being checked against a wrong prefix.
template <>
std::string PrefixOf<bool>() {
    return "B_";
}
template <>
std::string PrefixOf<int>() {
    return "I_";
}
template <>
std::string PrefixOf<double>() {
    return "F_";
}
template <>
std::string PrefixOf<std::string>() {
    return "S_";
}

// A value of the row's type that differs from its default.
bool Changed(bool v) {
    return !v;
}
int Changed(int v) {
    return v + 7;
}
// The step stays visible after narrowing to float: a default of 1.4 becomes 1.65, far outside the
// tolerance of EXPECT_FLOAT_EQ.
double Changed(double v) {
    return v + 0.25;
}
std::string Changed(const std::string& v) {
    return v + " changed";
}

// Expands TuningVariables.def with test versions of its row macros, so each row there becomes one
// block of checks here. The ABTest wakes before anything is loaded, which is why the first row can
// expect its field at the default.
TEST_F(TuningTest, EveryRowIsAKnownKeyOfItsTypeAndReachesItsField) {
    RemoteConfig config;
    config.SetKnownKeys(DVR::Keys());
    ABTest tuning;
    tuning.Awake();
    std::set<std::string> seen;

    // Each row alone on the service: its getter and, at the next load, its
    // field see the value; the row before it is back to its default.
#define GP_TUNING_ROW(Type, NAME, key, defaultValue, fieldBefore, fieldAfter)                         \
    {                                                                                                 \
        SCOPED_TRACE(key);                                                                            \
        const Type builtIn = static_cast<Type>(defaultValue);                                         \
        const Type changed = Changed(builtIn);                                                        \
        EXPECT_TRUE(seen.insert(key).second) << "two rows with one key";                              \
        EXPECT_EQ(std::string(key).substr(0, 2), PrefixOf<Type>());                                   \
        EXPECT_EQ(DVR::NAME(), builtIn);                                                              \
        fieldBefore;                                                                                  \
        Log::ClearCaptured();                                                                         \
        ASSERT_TRUE(config.LoadJson({{key, changed}}));                                               \
        EXPECT_TRUE(Log::Captured().empty()) << "unknown to the service or not of its prefix's type"; \
        EXPECT_EQ(DVR::NAME(), changed);                                                              \
        tuning.LoadABTests();                                                                         \
        fieldAfter;                                                                                   \
    }
// The two checks are passed as text and pasted into the row's block, so they can name `builtIn`
// and `changed`, which exist only there.
#define GP_TUNING(Type, NAME, key, defaultValue, field) \
    GP_TUNING_ROW(Type, NAME, key, defaultValue, EXPECT_EQ(tuning.field, builtIn), EXPECT_EQ(tuning.field, changed))
// The getter yields the row's type while ABTest stores a float, so the expected value is narrowed
// first. Compared as doubles, 1.4 and 1.4f would differ.
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field)                                                \
    GP_TUNING_ROW(Type, NAME, key, defaultValue, EXPECT_FLOAT_EQ(tuning.field, static_cast<float>(builtIn)), \
                  EXPECT_FLOAT_EQ(tuning.field, static_cast<float>(changed)))
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member)             \
    GP_TUNING_ROW(Type, NAME, key, defaultValue, EXPECT_EQ(tuning.Property(), builtIn), \
                  EXPECT_EQ(tuning.Property(), changed))
// Before and after expect the same design value: the remote value reaches the getter, yet
// LoadABTests must leave the field alone.
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue)          \
    GP_TUNING_ROW(Type, NAME, key, defaultValue, EXPECT_EQ(tuning.field, designValue), \
                  EXPECT_EQ(tuning.field, designValue) << "a declared-only variable is never loaded")
#include "services/TuningVariables.def"
#undef GP_TUNING_ROW
}

TEST_F(TuningTest, LevelwiseRewardsDefaultIsTheIndentedRewardTable) {
    const std::string text = DVR::LEVELWISE_REWARDS();
    EXPECT_NE(text.find('\n'), std::string::npos);
    nlohmann::json table = nlohmann::json::parse(text);
    // Vector equality compares length and order too: the table must hold exactly these 21 entries,
    // with 1200 twice.
    const std::vector<int> expected = {800,  1000, 1200, 1200, 1300, 1400, 1500, 2000, 2250, 2500, 2700,
                                       2900, 3100, 3300, 3500, 3700, 3900, 4100, 4300, 4500, 4700};
    EXPECT_EQ(table["rewardsList"].get<std::vector<int>>(), expected);
}

TEST_F(TuningTest, RemoteValuesTakeEffectAtTheNextLoad) {
    RemoteConfig config;
    config.SetKnownKeys(DVR::Keys());
    ABTest tuning;
    tuning.Awake();

    // The raw string hands its backslashes to the JSON parser, which removes them. The last value
    // therefore arrives as one plain string that happens to contain JSON, as the comparison with
    // DVR::LEVELWISE_REWARDS() below shows.
    ASSERT_TRUE(config.LoadText(R"({
        "I_RV_COOLDOWN": 60, "B_STAR_SYSTEM": true, "I_IS_BY_ATTEMPT": 2, "F_HOLE_SPEED": 2.25,
        "B_WEAPON_SKIN_REALISTIC_IS_DEFAULT": true, "I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL": 7,
        "B_EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW": true, "B_BANNER_FOOTER_MENU": true,
        "I_POWERUP_COMBO_ATTEMPTS_TEN": 9, "B_CAN_SHOW_NO_INTERNET_POPUP": false,
        "B_BOSS_BATTLE_NEEDS_RV": true, "S_LEVELWISE_REWARDS": "{\"rewardsList\": [1]}"})"));
    EXPECT_FALSE(Log::Contains("warning")) << "every declared key is known";
    EXPECT_EQ(tuning.rv_cooldown, 80) << "a running level keeps what it loaded";

    tuning.LoadABTests();
    EXPECT_EQ(tuning.rv_cooldown, 60);
    EXPECT_TRUE(tuning.is_star_system_active);
    EXPECT_EQ(tuning.IsByAttempt(), 2);
    EXPECT_FLOAT_EQ(tuning.hole_speed, 2.25f);
    EXPECT_TRUE(tuning.WeaponSkinRealisticIsDefault());
    EXPECT_EQ(tuning.SuperRewardMultiplierV2StartingLevel(), 7);
    EXPECT_TRUE(tuning.evolutiveIsPerAttemptHighToLow);
    EXPECT_TRUE(tuning.EvolutiveIsPerAttemptHightToLow());
    EXPECT_TRUE(tuning.BannerFooterMenu());
    EXPECT_EQ(tuning.powerup_combo_attempts_10, 9);
    EXPECT_FALSE(tuning.can_show_no_internet_popup);

    // Declared-only variables reach DVR but never the design-time fields.
    EXPECT_TRUE(DVR::BOSS_BATTLE_NEEDS_RV());
    EXPECT_TRUE(tuning.boss_battle_needs_rv);
    EXPECT_EQ(DVR::LEVELWISE_REWARDS(), "{\"rewardsList\": [1]}");
    EXPECT_EQ(tuning.levelwise_rewards, DVR::LevelwiseRewardsDefault());

    // Untouched keys keep their defaults.
    EXPECT_EQ(tuning.first_is, 3);
}

TEST_F(TuningTest, WrongTypedAndUnknownTuningValuesAreReportedAndIgnored) {
    RemoteConfig config;
    config.SetKnownKeys(DVR::Keys());
    // Bad entries do not make the load fail: it returns true and drops them one by one, so
    // B_STAR_SYSTEM in the same document still arrives.
    ASSERT_TRUE(config.LoadText(
        R"({"I_RV_COOLDOWN": "sixty", "I_FIRST_IS": 2.5, "B_STAR_SYSTEM": true, "B_NOT_A_VARIABLE": true})"));
    // One message each for the string in an int key, the fraction in an int key and the undeclared
    // key. 2.5 is refused, not truncated to 2.
    EXPECT_EQ(Log::Captured().size(), 3u);
    EXPECT_TRUE(Log::Contains("\"I_RV_COOLDOWN\" ignored: expected int"));
    EXPECT_TRUE(Log::Contains("\"I_FIRST_IS\" ignored: expected int"));
    EXPECT_TRUE(Log::Contains("\"B_NOT_A_VARIABLE\" ignored"));

    ABTest tuning;
    tuning.Awake();
    EXPECT_EQ(tuning.rv_cooldown, 80);
    EXPECT_EQ(tuning.first_is, 3);
    EXPECT_TRUE(tuning.is_star_system_active);
}

TEST_F(TuningTest, RemoteValuesArriveOnlyOnceTheServiceIsReady) {
    PublisherServices services(2.0f);
    RemoteConfig config([&] { return services.IsRemoteConfigReady(); });
    // Loading succeeds before the service is ready, but the value stays hidden, so Awake still
    // reads the default 3. Once the update below opens the gate, another LoadABTests is enough and
    // the document need not be loaded again.
    ASSERT_TRUE(config.LoadJson({{"I_FIRST_IS", 1}}));
    ABTest tuning;
    tuning.Awake();
    EXPECT_EQ(tuning.first_is, 3);
    services.Update(2.0f);
    tuning.LoadABTests();
    EXPECT_EQ(tuning.first_is, 1);
}

TEST_F(TuningTest, ALaterDuplicateDestroysItselfAndTheFirstStaysRegistered) {
    int persistent = 0, destroyed = 0;
    auto first = std::make_unique<ABTest>();
    first->markPersistent = [&] { ++persistent; };
    first->destroySelf = [&] { ++destroyed; };
    first->Awake();
    ASSERT_EQ(ABTest::instance, first.get());

    RemoteConfig config;
    // Loaded after the first Awake, so a duplicate that went on to load would show 10 instead of
    // 80.
    ASSERT_TRUE(config.LoadJson({{"I_RV_COOLDOWN", 10}}));
    {
        // The inner scope destroys the duplicate before the checks that follow, which prove that
        // its destructor leaves ABTest::instance alone when another object is registered.
        ABTest second;
        int secondDestroyed = 0, secondPersistent = 0;
        second.destroySelf = [&] { ++secondDestroyed; };
        second.markPersistent = [&] { ++secondPersistent; };
        second.Awake();
        EXPECT_EQ(secondDestroyed, 1);
        EXPECT_EQ(secondPersistent, 0);
        EXPECT_EQ(second.rv_cooldown, 80) << "a duplicate stops before loading";
    }
    EXPECT_EQ(ABTest::instance, first.get()) << "destroying the duplicate leaves the first registered";
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(destroyed, 0);

    first.reset();
    EXPECT_EQ(ABTest::instance, nullptr);
}

TEST_F(TuningTest, ConsecutiveGamesDoNotSeeEachOthersState) {
    // Builds a whole set of services, shows one advert and returns two values that a tuned run
    // changes. The objects are locals, so returning destroys them in reverse order, and the null
    // checks after the call see whether each cleared its static pointer.
    auto playOneGame = [](bool tuned) {
        double clock = 0.0;
        PublisherServices services;
        RemoteConfig config([&] { return services.IsRemoteConfigReady(); });
        Analytics analytics([&] { return clock; });
        Ads ads;
        ABTest tuning;
        if (tuned) {
            config.LoadJson({{"I_RV_COOLDOWN", 5}, {"B_ENABLE_HVA", false}});
            // Subscribing makes a shown advert send an event of its own, hence two events in a
            // tuned run and only GameLaunched otherwise.
            analytics.SubscribeAdRevenue();
        }
        // Must come before Awake: these services become ready with this update, and until then
        // Awake would load only defaults.
        services.Update(0.016f);
        tuning.Awake();
        EXPECT_EQ(ABTest::instance, &tuning);
        EXPECT_TRUE(analytics.Events().empty()) << "events of an earlier game";
        analytics.DesignEvent("GameLaunched");
        EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "adverts loaded by an earlier game";
        ads.Update(1.5f);
        ads.ShowRewardedVideo("Revive");
        EXPECT_EQ(analytics.Events().size(), tuned ? 2u : 1u);
        return std::make_pair(tuning.rv_cooldown, tuning.highValueAds);
    };

    // The tuned game goes first, so a leaked value, event or subscription would show up in the
    // untuned one.
    EXPECT_EQ(playOneGame(true), std::make_pair(5, false));
    EXPECT_EQ(ABTest::instance, nullptr);
    EXPECT_EQ(RemoteConfig::current, nullptr);
    EXPECT_EQ(Analytics::current, nullptr);
    EXPECT_EQ(Ads::current, nullptr);
    EXPECT_EQ(PublisherServices::current, nullptr);
    EXPECT_EQ(playOneGame(false), std::make_pair(80, true));
}

}  // namespace
}  // namespace gp
