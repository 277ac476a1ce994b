#pragma once
// The hole-skin shop: the catalogue (assets/shop/hole_skins.json), what the
// player owns of it ("ShopData"), the worn skin, the trial candidate a level
// can lend for one run, and the shop screen's cards and single-item view.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/SkinLook.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class Text;
class Image;
class RectTransform;
class UIScreen;

struct ShopItemBanner {
    Ref<GameObject> bannerObject;
    Ref<Text> bannerText;
};

// One skin of the catalogue: its unlock record, its picture, perks and look.
struct ShopItem {
    ShopItemData data;
    std::string nameKey;                // the skin's name, a text key
    std::string itemSprite = "circle";  // sprite of the skin's picture everywhere
    glm::vec4 itemColour{1.0f};         // tint of that picture, and the pickup's look
    int tabIndex = 0;
    SkinPerks skinPerks;
    std::string perkDescription, perkDescription_Fuel;  // text keys, {0} the perk's amount
    HoleSkinLook look;
    bool _canBeRVBased = false;  // a gem skin the tuning may sell for videos
    bool _isTemporarilyRVBased = false;

    // The card on the shop screen (set by the builder; may be missing).
    Ref<GameObject> card;
    Ref<Image> itemImage;
    Ref<GameObject> activeOutline;
    ShopItemBanner _banner_levelUnlockable, _banner_currencyUnlockable, _banner_rvUnlockable;
    Ref<Text> perkText;

    // Level and plays skins unlock by themselves once their count is
    // reached. Unlocks are only ever set: a skin won on a later level, or
    // claimed elsewhere, stays owned. True when the record changed.
    bool InitLevelUnlock(int currentLevel);
    // Progress toward the unlock, in percent; not clamped (a record whose
    // countdown spans nothing reads 0, or 100 once reached).
    float FetchCompletionPercent(int currentLevel) const;
    // Percent one play (or level) adds: 100 / span in whole numbers; 0 for
    // the other kinds and for an empty span.
    int FetchIncrementPercent() const;
    // The skin is sold for videos now (its own kind, or a gem skin switched over).
    bool SoldForVideos() const { return data.itemType == ShopItemType::RvUnlockable || _isTemporarilyRVBased; }
};

struct ShopTab {
    std::string key;  // the tab's caption
    glm::vec4 colour{1};
};

class ShopManager : public Component {
public:
    static constexpr const char* KEY_SHOPDATA = "ShopData";
    static constexpr const char* KEY_ACTIVEITEM = "ActiveItem";
    static constexpr const char* KEY_CURRENTITEM = "CurrentItem";
    static constexpr const char* KEY_NEWITEM = "NewItem";
    static constexpr const char* KEY_UNLOCKPLAYS = "UnlockPlays";

    // Catalogue order: the position is the skin index used everywhere.
    std::vector<ShopItem> shopItems;
    std::vector<ShopTab> tabs;
    // What "ShopData" holds, records of skins no longer in the catalogue included.
    ShopSavedData shopSavedData;
    int activeItemIndex = 0;
    int _currentItemIndex = 0;
    int trialSkinIndex = -1;
    int _activeTab = 0;
    int64_t _rvCoinsValue = 2;
    bool _isInit = false;
    bool _canInteract = true;
    bool _isFirstOpen = false;
    float _swipeDistance = 760;
    // The worn skin changed (not while the cards initialise): the hole dresses.
    Event<> OnActiveItemChanged;

    // ---- the screen (set by the builder; any may be missing) ----
    Ref<GameObject> shopSetup;  // the 3D preview stage
    Ref<GameObject> previewSpawnPoint;
    Ref<GameObject> spawnedPreview;
    Ref<GameObject> _shopButton, _newItemBadge;
    Ref<UIScreen> _shopScreen, _singleScreen;
    Ref<Image> _shopBg;
    std::vector<Ref<GameObject>> tabCovers, content;
    Ref<Text> _rvCoinsButtonText, _gemBalanceText;
    Ref<GameObject> _confetti;
    // Other screens' parts hidden while the shop is open; those that were
    // shown come back when it closes.
    std::vector<Ref<GameObject>> overlayCanvas;
    // Single-item view: the picture, the five buttons (select, selected,
    // level-locked, currency-unlock, video-unlock), next and previous.
    Ref<Image> _itemSprite;
    Ref<Text> _itemName, _itemPerk;
    std::vector<Ref<GameObject>> _buttons;
    Ref<GameObject> _nextButton, _previousButton;
    Ref<Text> _levelUnlockLabel, _currencyUnlockLabel, _rvUnlockLabel;
    Ref<RectTransform> _content;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void Update() override;
    // The skin on the preview stand: the one in the single-item view while it is open, else the worn one.
    int PreviewedIndex() const;
    int _previewIndex = -1;  // what the stand shows now

    // Reads the catalogue file; false (and the built-in classic look) when it is unusable.
    static bool LoadCatalogue(const std::string& relativePath, std::vector<ShopItem>& items,
                              std::vector<ShopTab>& tabs);
    // Reads "ShopData" and matches the catalogue against it by UID and version; writes it back.
    void LoadShopData();
    void SaveShopData();
    void InitShopItems();
    // Picks the trial candidate among the locked gem and video skins; -1 when none.
    void InitRVSkin();
    // The trial skin was kept for a video: owned and worn from now on.
    void TrialSkinClaimed();
    void SetActiveItem(int index);
    bool IsSkinUnlocked(int index) const;
    std::string FetchSkinIcon(int index) const;
    SkinPerks FetchActiveSkinPerks() const;
    // The trial candidate's entry, or nullptr.
    const ShopItem* TrialSkinItem() const;
    int IndexOf(const std::string& uid) const;

    // Prizes elsewhere (wheel, chest, daily rewards) grant skins here: owned,
    // worn and saved. False for an unknown skin.
    bool UnlockSkin(const std::string& uid);
    bool UnlockSkinAsReward(int rewardIndex);

    // The result screen's skin: the locked plays skin needing the fewest
    // plays, the first in catalogue order on ties; -1 when there is none.
    int FetchPlaysUnlockableSkin() const;
    // The answer to the result screen's claim offer for skin `index`:
    // claimed, it is owned and worn; declined, it is owned but not worn when
    // the tuning auto-claims, else it goes on sale for 1 gem. Saved either
    // way, and the shop button gets its new-item badge.
    void PlaysSkinOfferAnswered(int index, bool claimed);
    // The shop button carries the new-item badge until the shop is opened.
    void EnableNewItemBadge();
    // A prize trial of a locked skin: it is the trial candidate now and the
    // next time the shop picks one. False when owned or not in the catalogue.
    bool LendTrialSkin(int index);
    static constexpr const char* KEY_REWARD_TRIAL_SKIN = "RewardTrialSkin";
    ShopItem* Item(int index) { return ValidIndex(index) ? &shopItems[static_cast<size_t>(index)] : nullptr; }

    // ---- the screen ----
    void OpenShop();
    void CloseShop();
    bool IsOpen() const;
    void SwitchShopTab(int tabIndex);
    void ItemClicked(int index);
    void ShopRVCallback(int index);
    void GrantRVCoins();
    void RVCallbackCoins();
    void ShowUnlock(int index);
    void Shake(int index);
    void RefreshCard(int index);
    // Single-item view.
    void OpenSingleView();
    void CloseSingleView();
    void ShowNext();
    void ShowPrevious();
    void RefreshSingleView();
    void SingleSelectClicked();
    void SingleCurrencyUnlockClicked();
    void SingleRvUnlockClicked();

private:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(shopItems.size()); }
    void InitItem(int index);
    void SpawnPreview();
    void RefreshBalance();
    void Unlocked(int index);
    void ShowCurrent(int index);
    void ScrollSingleView();
    std::vector<Ref<GameObject>> _hiddenOverlays;
};

}  // namespace gp
