#pragma once
// The tuning settings: every remote variable copied into a field, once at
// creation and again at every level start, so a value changed on the service
// takes effect from the next level. Long-lived: created in the boot scene and
// kept across scene loads; every other class reads ABTest::instance (or Get()).
// The fields, their defaults and how each is copied are the rows of
// services/TuningVariables.def.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "services/DVR.h"

namespace gp {

class ABTest : public Component {
public:
    // The registered tuning settings; the first created wins. Null once it is
    // destroyed, so the next game starts clean.
    static ABTest* instance;
    // The registered tuning settings, which the boot scene creates before any
    // level; asking with none registered is a fault and stops the program.
    static ABTest& Get();

    ABTest() = default;
    ~ABTest() override;
    ABTest(const ABTest&) = delete;
    ABTest& operator=(const ABTest&) = delete;

    // Creation: register (or, as a later duplicate, destroy itself and stop),
    // survive scene loads, then load every field.
    void Awake() override;
    // Reload every field from the remote variables (same as FetchABValues).
    void LoadABTests();
    // Copy every getter's result into its field, in loading order.
    void FetchABValues();

    // Hooks into the object system; by default they act on this component's
    // object. Tests may replace them.
    // Test stand-ins for keeping the object across loads and destroying a
    // duplicate; empty, the scene does both.
    std::function<void()> markPersistent;
    std::function<void()> destroySelf;

    // One field per loaded variable and per declared-only one (which keeps its
    // design-time value); the properties are below.
#define GP_TUNING(Type, NAME, key, defaultValue, field) Type field = defaultValue;
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field) float field = static_cast<float>(defaultValue);
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member)
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue) Type field = designValue;
#include "services/TuningVariables.def"

    // Design-time switches and their companions; nothing reads them at run time.
    bool overrideStarSystem = false;
    bool starSystemValueWhenOverriden = false;
    bool overrideHighValueAds = false;
    bool highValueAdsValueWhenOverriden = false;
    bool overrideLevelProgression = false;
    int levelProgressionValueWhenOverriden = 0;
    bool overrideItemsSizesProgression = false;
    bool itemsSizesProgressionValueWhenOverriden = false;
    bool overrideInterstitialVariant = false;
    int interstitialVariantValueWhenOverriden = 0;
    bool overrideSkipEndOfLevelButton = false;
    bool skipEndOfLevelButtonValueWhenOverriden = false;
    bool overrideFooterMenu = false;
    bool footerMenuValueWhenOverriden = false;
    bool overrideBannerFooterMenu = false;
    bool bannerFooterMenuValueWhenOverriden = false;
    bool overrideChestKeys = false;
    bool chestKeysValueWhenOverriden = false;
    bool overrideChestPrize = false;
    bool chestPrizeValueWhenOverriden = false;
    bool overrideWeaponSkinDefault = false;
    bool weaponSkinDefaultValueWhenOverriden = false;
    bool overrideSuperRewardMultiplier = false;
    bool superRewardMultiplierValueWhenOverriden = false;

    // Read-only views of some fields.
    bool HighValueAds() const { return highValueAds; }
    bool SlideLevels() const { return slideLevels; }
    bool SlowerLevelProgression() const { return slowerLevelProgression; }
    bool NewItemsSizesProgression() const { return newItemsSizesProgression; }
    int IsByAttempt() const { return isByAttempt; }
    bool EvolutiveIsPerDayHighToLow() const { return evolutiveIsPerDayHighToLow; }
    bool EvolutiveIsPerDayLowToHigh() const { return evolutiveIsPerDayLowToHigh; }
    bool EvolutiveIsPerAttemptHightToLow() const { return evolutiveIsPerAttemptHighToLow; }
    bool EvolutiveIsPerAttemptLowToHigh() const { return evolutiveIsPerAttemptLowToHigh; }
    bool SkipEndOfLevelButton() const { return skipEndOfLevelButton; }
    int SkipEndOfLevelButtonStartingLevel() const { return skipEndOfLevelButtonStartingLevel; }
    int SkipEndOfLevelButtonStartingAttempt() const { return skipEndOfLevelButtonStartingAttempt; }
    bool FooterMenu() const { return footerMenu; }
    bool BannerFooterMenu() const { return bannerFooterMenu; }
    bool NewSizesKeys() const { return newSizesKeys; }
    bool ChestBestPrizeIsPowerUp() const { return chestBestPrizeIsPowerUp; }

    // Read-write properties filled from the remote variables.
#define GP_TUNING(Type, NAME, key, defaultValue, field)
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field)
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) \
    Type Property() const {                                                 \
        return member;                                                      \
    }                                                                       \
    void Set##Property(Type value) {                                        \
        member = value;                                                     \
    }
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue)
#include "services/TuningVariables.def"

private:
#define GP_TUNING(Type, NAME, key, defaultValue, field)
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field)
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) Type member = defaultValue;
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue)
#include "services/TuningVariables.def"
};

}  // namespace gp
