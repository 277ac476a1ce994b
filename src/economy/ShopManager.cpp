/*
 * Runs the skin shop: it reads the catalogue, merges saved unlocks into it, draws the cards and
 * the single-item view, and hands out skins for gems, videos, levels, plays or prizes. Awake
 * merges the save before it draws cards and picks a trial skin, since both steps read the merged
 * records. Methods address a skin by its index in shopItems, while the save finds it by UID. Card
 * taps and video callbacks end in Unlocked, which saves, wears and redraws; prizes and claimed
 * offers set the flag themselves and then take the same save, wear and redraw steps.
 */
#include "economy/ShopManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "economy/CurrencyManager.h"
#include "economy/CurrencyRVPopup.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/text/TextTable.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"

namespace gp {

namespace {
int UnlockPlays() {
    return SavedCounter::Load(ShopManager::KEY_UNLOCKPLAYS);
}
int CurrentLevel() {
    return SaveManager::LoadInt("level", 1);
}
// Null while there is no game manager, so callers have to check before they spend or add gems.
CurrencyManager* Gems() {
    return GameManager::gm ? GameManager::gm->diamondManager.get() : nullptr;
}
int64_t GemBalance() {
    CurrencyManager* g = Gems();
    return g ? g->GetTotalCurrencyOwned() : 0;
}
// A reference that yields no object is skipped, so optional scene parts can be passed unchecked.
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}
// "n PLAY", with "S" from two plays on.
void ShowPlaysLeft(Text* t, const ShopItemData& d) {
    if (!t) return;
    // Widened to 64 bits so the subtraction cannot overflow. With playsToUnlock 5 and three plays
    // counted, n is 2 and takes the plural key; after the fourth it is 1 and takes the singular.
    const int64_t n = static_cast<int64_t>(d.playsToUnlock) - UnlockPlays();
    t->SetKey(n >= 2 ? "shop.plays_many" : "shop.plays_one", {std::to_string(n)});
}

// The classic look alone keeps the game playable without its catalogue file.
ShopItem ClassicSkin() {
    // Already unlocked, so index 0 is wearable even when nothing else could be read.
    ShopItem item;
    item.data.UID = "Classic";
    item.data.isUnlocked = true;
    item.data.version = 1;
    item.itemColour = {0.08f, 0.08f, 0.12f, 1};
    return item;
}

// An unknown word returns false and leaves out untouched; LoadCatalogue then rejects the
// catalogue.
bool ReadKind(const std::string& s, ShopItemType& out) {
    static const std::pair<const char*, ShopItemType> kKinds[] = {{"level", ShopItemType::LevelUnlockable},
                                                                  {"gems", ShopItemType::CurrencyUnlockable},
                                                                  {"videos", ShopItemType::RvUnlockable},
                                                                  {"plays", ShopItemType::PlaysUnlockable}};
    for (const auto& [name, kind] : kKinds)
        if (s == name) {
            out = kind;
            return true;
        }
    return false;
}
}  // namespace

// ------------------------------------------------------------------ item

bool ShopItem::InitLevelUnlock(int currentLevel) {
    // An owned skin reports false, so true means that this very call unlocked it. InitShopItems
    // relies on that to save only after a change.
    if (data.isUnlocked) return false;
    bool reached = false;
    // Strictly below: with unlocksAtLevel 5 the skin is still locked at level 5 and opens at level
    // 6. The plays test further down is inclusive, so playsToUnlock 5 opens at the fifth play.
    if (data.itemType == ShopItemType::LevelUnlockable) reached = data.unlocksAtLevel < currentLevel;
    // An owned skin stays owned even if the count were ever behind: it may
    // have been claimed for a video just before the play was counted.
    if (data.itemType == ShopItemType::PlaysUnlockable) reached = UnlockPlays() >= data.playsToUnlock;
    if (!reached) return false;
    data.isUnlocked = true;
    return true;
}

// Progress from the start mark to the unlock, not clamped: it is negative before the start and
// passes 100 after the goal. Skins of the gem and video kinds have no such countdown and give 0.
float ShopItem::FetchCompletionPercent(int currentLevel) const {
    float done = 0, span = 0;
    if (data.itemType == ShopItemType::PlaysUnlockable) {
        // The starting play itself counts as the first step, hence the minus one. Start 3, goal 5
        // and four plays give done 2 of span 3, about 67 percent.
        done = static_cast<float>(UnlockPlays()) - static_cast<float>(Sat::Sub(data.unlockStartsFromPlay, 1));
        span = static_cast<float>(data.playsToUnlock) - static_cast<float>(Sat::Sub(data.unlockStartsFromPlay, 1));
    } else if (data.itemType == ShopItemType::LevelUnlockable) {
        done = static_cast<float>(currentLevel) - static_cast<float>(data.unlockStartsFromLevel);
        // The extra one matches the strict test in InitLevelUnlock. Start 2 and goal 5 give a span
        // of 4, so level 4 stands at 50 percent and level 6, where the skin opens, at 100.
        span = static_cast<float>(data.unlocksAtLevel) + 1.0f - static_cast<float>(data.unlockStartsFromLevel);
    } else {
        return 0;
    }
    // A countdown over nothing would divide by zero.
    if (span == 0) return done >= 0 ? 100.0f : 0.0f;
    return done / span * 100.0f;
}

// The share one more play or level adds, by integer division: a span of 3 gives 33, and a span
// above 100 gives 0.
int ShopItem::FetchIncrementPercent() const {
    int64_t span = 0;
    if (data.itemType == ShopItemType::PlaysUnlockable)
        span = static_cast<int64_t>(data.playsToUnlock) - data.unlockStartsFromPlay + 1;
    else if (data.itemType == ShopItemType::LevelUnlockable)
        span = static_cast<int64_t>(data.unlocksAtLevel) - data.unlockStartsFromLevel + 1;
    else
        return 0;
    return span == 0 ? 0 : static_cast<int>(100 / span);
}

// ------------------------------------------------------------------ catalogue

bool ShopManager::LoadCatalogue(const std::string& rel, std::vector<ShopItem>& items, std::vector<ShopTab>& tabsOut) {
    items.clear();
    tabsOut.clear();
    // Throws away whatever was read so far, so one bad tab or skin replaces the whole catalogue
    // instead of leaving half of it. Both lists are usable even though the result is false.
    auto fail = [&](const std::string& why) {
        Log::Error("Skin catalogue " + Assets::PathOf(rel) + ": " + why + "; the shop offers the classic look only");
        items = {ClassicSkin()};
        tabsOut = {ShopTab{"shop.tab.classic", {0.18f, 0.44f, 0.84f, 1}}};
        return false;
    };
    auto doc = Assets::ReadJson(rel);
    if (!doc || !doc->is_object()) return fail("missing or not a JSON object");
    // value returns a copy; binding it to a const reference keeps that copy alive to the end of
    // the function.
    const auto& jt = doc->value("tabs", nlohmann::json::array());
    const auto& js = doc->value("skins", nlohmann::json::array());
    if (!jt.is_array() || jt.empty() || !js.is_array() || js.empty()) return fail("needs 'tabs' and 'skins' lists");
    for (const auto& t : jt) {
        ShopTab tab;
        if (!t.is_object()) return fail("a tab is not an object");
        tab.key = t.value("key", std::string());
        ParseSkinColour(t.value("colour", std::string()), tab.colour);
        tabsOut.push_back(tab);
    }
    // A number that is missing or of another type gives the fallback.
    auto num = [](const nlohmann::json& j, const char* key, double fallback) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<double>() : fallback;
    };
    for (const auto& s : js) {
        if (!s.is_object()) return fail("a skin is not an object");
        ShopItem item;
        // The record's fields are read as the save reads them, so both agree.
        FromJson(s, item.data);
        // The word in "type" decides over any numeric itemType read just before, so this has to
        // come after FromJson. Without the word the skin is of the level kind.
        if (!ReadKind(s.value("type", std::string("level")), item.data.itemType))
            return fail("skin '" + item.data.UID + "' has an unknown type");
        const int tab = static_cast<int>(num(s, "tab", 0));
        // With three tabs, 7 becomes 2 and -1 becomes 0. The empty-list test above keeps the upper
        // bound from falling below 0.
        item.tabIndex = std::clamp(tab, 0, static_cast<int>(tabsOut.size()) - 1);
        ParseSkinColour(s.value("colour", std::string("#ffffff")), item.itemColour);
        item.itemSprite = s.value("icon", std::string("circle"));
        item.nameKey = s.value("name", std::string());
        item._canBeRVBased = s.value("canBeRVBased", false);
        item.perkDescription = s.value("perk", std::string());
        // Falls back to the ordinary perk text, which therefore has to be read first.
        item.perkDescription_Fuel = s.value("perkFuel", item.perkDescription);
        if (const auto p = s.find("perks"); p != s.end() && p->is_object()) {
            item.skinPerks.sizePerk = static_cast<float>(num(*p, "sizePerk", 0));
            item.skinPerks.powerPerk = static_cast<float>(num(*p, "powerPerk", 0));
            item.skinPerks.timerPerk = static_cast<float>(num(*p, "timerPerk", 0));
            item.skinPerks.speedPerk = static_cast<float>(num(*p, "speedPerk", 0));
        }
        if (const auto l = s.find("look"); l != s.end() && l->is_object()) {
            HoleSkinLook& look = item.look;
            look.model = l->value("model", std::string());
            ParseSkinColour(l->value("fill", std::string()), look.holeMat.fill);
            // The second fill starts as a copy of the first, so this line must stay between the
            // two parses.
            look.holeMat.fill2 = look.holeMat.fill;
            ParseSkinColour(l->value("fill2", std::string()), look.holeMat.fill2);
            ParseSkinColour(l->value("rim", std::string()), look.holeMat.rim);
            ParseSkinColour(l->value("ring", std::string()), look.ring);
            const std::string anim = l->value("animation", std::string("none"));
            // A word that matches none of the three means no animation.
            look.holeMat.animation = anim == "pulse"     ? FillAnimation::Pulse
                                     : anim == "cycle"   ? FillAnimation::Cycle
                                     : anim == "flicker" ? FillAnimation::Flicker
                                                         : FillAnimation::None;
            look.holeMat.speed = static_cast<float>(num(*l, "speed", 1));
            look.spin = static_cast<float>(num(*l, "spin", 0));
        }
        items.push_back(std::move(item));
    }
    return true;
}

// ------------------------------------------------------------------ life cycle

void ShopManager::Awake() {
    // Loaded before anything starts: the hole dresses in the worn skin on its first frame.
    LoadShopData();
    // Runs before the trial pick because setting up the cards can still unlock skins, and
    // InitRVSkin must choose among those that remain locked.
    InitShopItems();
    InitRVSkin();
}

void ShopManager::Start() {
    Show(shopSetup, false);
    SpawnPreview();
}

void ShopManager::OnApplicationPause(bool paused) {
    // A paused app can be ended by the system without further notice, so progress is written now.
    if (paused) SaveShopData();
}

void ShopManager::OnDestroy() {
    // With no cards there is nothing new to store, and writing could put an empty list over the
    // existing save.
    if (!shopItems.empty()) SaveShopData();
}

void ShopManager::LoadShopData() {
    // An empty card would shift every index after it.
    shopItems.erase(std::remove_if(shopItems.begin(), shopItems.end(),
                                   [](const ShopItem& i) { return i.data.UID.empty() && i.itemSprite.empty(); }),
                    shopItems.end());
    // Configuration faults are told once each and loading goes on.
    ShopDataLoad load(shopSavedData, KEY_SHOPDATA, "shop data");
    // Merge writes the saved state back into each card's own record; from here on item.data is the
    // live copy and shopSavedData follows it at each save.
    for (ShopItem& item : shopItems) load.Merge(item.data);
    SaveShopData();
}

void ShopManager::SaveShopData() {
    // The catalogue's records go back over their saved copies; others stay untouched.
    for (const ShopItem& item : shopItems) StoreSaved(shopSavedData, item.data);
    // A skin that has left the catalogue keeps its record in the text, so it is still owned if it
    // comes back.
    SaveManager::SaveString(KEY_SHOPDATA, ToJson(shopSavedData).dump());
}

void ShopManager::InitShopItems() {
    Show(_newItemBadge, SaveManager::LoadInt(KEY_NEWITEM, 0) == 1);
    activeItemIndex = SaveManager::LoadInt(KEY_ACTIVEITEM, 0);
    // The fallback is not written back; the stored index stays until SetActiveItem saves another.
    if (!ValidIndex(activeItemIndex)) {
        if (!shopItems.empty())
            Log::Warning("Worn skin " + std::to_string(activeItemIndex) + " is not in the catalogue; wearing skin 0");
        activeItemIndex = 0;
    }
    // The inner max keeps the upper bound at 0 for an empty catalogue, since clamp needs its
    // bounds in order. Without a stored view position the view starts at the worn skin.
    _currentItemIndex = std::clamp(SaveManager::LoadInt(KEY_CURRENTITEM, activeItemIndex), 0,
                                   std::max(0, static_cast<int>(shopItems.size()) - 1));
    _isInit = true;
    bool changed = false;
    const int level = CurrentLevel();
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        // Levels and plays are settled before InitItem draws the card, so its banner and tint
        // already show the new state. The save then follows once after the loop rather than per
        // skin.
        changed |= shopItems[static_cast<size_t>(i)].InitLevelUnlock(level);
        InitItem(i);
    }
    if (changed) SaveShopData();
    _isInit = false;
    _rvCoinsValue = GameManager::gm ? GameManager::gm->rvGems : 2;
    SetText(_rvCoinsButtonText, "+ <sprite=0>" + std::to_string(_rvCoinsValue));
}

// Decides whether a gem skin is sold for videos in this session, then draws its card. The flag is
// cleared first, so it holds only while the test is on.
void ShopManager::InitItem(int index) {
    ShopItem& item = shopItems[static_cast<size_t>(index)];
    item._isTemporarilyRVBased = false;
    if (item._canBeRVBased && item.data.itemType == ShopItemType::CurrencyUnlockable && ABTest::instance &&
        ABTest::instance->hole_hacker_skins_rv_based) {
        item._isTemporarilyRVBased = true;
        // At least one video is required: with 0, the comparison below would be 0 >= 0 and give
        // the skin away.
        item.data.RVsNeededToUnlock = std::max(1, ABTest::instance->hole_hacker_skins_rvs_required);
        // A lowered requirement may already be met: three videos watched against a new requirement
        // of 2 makes the skin owned at once.
        if (!item.data.isUnlocked && item.data.RVsWatched >= item.data.RVsNeededToUnlock) item.data.isUnlocked = true;
    }
    if (index == activeItemIndex) ShowCurrent(index);
    RefreshCard(index);
}

// Redraws one card from its record. It has to run after a change of ownership, price, kind or
// video count, since nothing here watches the record.
void ShopManager::RefreshCard(int index) {
    ShopItem* item = Item(index);
    if (!item) return;
    const ShopItemData& d = item->data;
    // All three banners go off first, so a skin whose kind has changed does not keep its old one
    // beside the new.
    for (ShopItemBanner* b :
         {&item->_banner_levelUnlockable, &item->_banner_currencyUnlockable, &item->_banner_rvUnlockable})
        Show(b->bannerObject, false);
    const bool locked = !d.isUnlocked;
    // Asked before the kind, because a skin sold for videos may still carry the gem kind in its
    // record.
    if (item->SoldForVideos()) {
        Show(item->_banner_rvUnlockable.bannerObject, locked);
        SetText(item->_banner_rvUnlockable.bannerText,
                std::to_string(d.RVsWatched) + "/" + std::to_string(d.RVsNeededToUnlock));
    } else if (d.itemType == ShopItemType::LevelUnlockable) {
        Show(item->_banner_levelUnlockable.bannerObject, locked);
        if (Text* t = item->_banner_levelUnlockable.bannerText.get())
            t->SetKey("upgrade.level", {std::to_string(d.unlocksAtLevel)});
    } else if (d.itemType == ShopItemType::CurrencyUnlockable) {
        Show(item->_banner_currencyUnlockable.bannerObject, locked);
        SetText(item->_banner_currencyUnlockable.bannerText, "<sprite=0> " + std::to_string(d.unlockCost));
    } else {
        // Skins of the plays kind have no banner of their own and borrow the one for levels.
        Show(item->_banner_levelUnlockable.bannerObject, locked);
        ShowPlaysLeft(item->_banner_levelUnlockable.bannerText.get(), d);
    }
    if (Text* t = item->perkText.get()) {
        const bool fuel = GameManager::gm && GameManager::gm->isFuelBased;
        const std::string& key = fuel ? item->perkDescription_Fuel : item->perkDescription;
        const SkinPerks& p = item->skinPerks;
        // The first non-zero perk wins, in the order power, timer, speed. Speed is a fraction
        // shown as a percentage: 0.25 becomes 25, and %g prints it without trailing zeros.
        const float amount = p.powerPerk != 0 ? p.powerPerk : p.timerPerk != 0 ? p.timerPerk : p.speedPerk * 100;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(amount));
        if (key.empty())
            t->text.clear();
        else
            t->SetKey(key, {buf});
    }
    // The tint is multiplied in, so a locked skin keeps its hue but darkens; the factor 1 leaves
    // alpha alone.
    if (Image* img = item->itemImage.get())
        img->color = locked ? item->itemColour * glm::vec4(0.45f, 0.45f, 0.5f, 1) : item->itemColour;
    Show(item->activeOutline, index == activeItemIndex);
}

void ShopManager::ShowCurrent(int index) {
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i)
        Show(shopItems[static_cast<size_t>(i)].activeOutline, i == index);
}

// The browsed skin counts only while the single-item view is open; otherwise the stand shows the
// worn one.
int ShopManager::PreviewedIndex() const {
    const UIScreen* single = _singleScreen.get();
    return single && single->IsOpen() && ValidIndex(_currentItemIndex) ? _currentItemIndex : activeItemIndex;
}

// Replaces the stand. _previewIndex is -1 until a new one exists, so leaving early for want of a
// spawn point or a valid skin never claims that a skin is on show.
void ShopManager::SpawnPreview() {
    if (GameObject* old = spawnedPreview.get()) GameObject::Destroy(old);
    spawnedPreview = nullptr;
    _previewIndex = -1;
    GameObject* at = previewSpawnPoint.get();
    const int index = PreviewedIndex();
    const ShopItem* item = ValidIndex(index) ? &shopItems[static_cast<size_t>(index)] : nullptr;
    if (!at || !item) return;
    spawnedPreview = SpawnSkinStand("shopPreviewSkin", item->look, index == 0, &at->transform);
    _previewIndex = index;
}

// Asks for an existing stand first, so a scene where none could be spawned does not try again each
// frame.
void ShopManager::Update() {
    // The stand follows the single-item view, and goes back to the worn skin when it closes (by any way out).
    if (spawnedPreview && _previewIndex != PreviewedIndex()) SpawnPreview();
}

// ------------------------------------------------------------------ wearing and unlocking

void ShopManager::SetActiveItem(int index) {
    // Only the index is checked here, not ownership: callers unlock the skin or test isUnlocked
    // before they call.
    if (!ValidIndex(index)) {
        Log::Warning("Skin " + std::to_string(index) + " is not in the catalogue; the worn skin stays");
        return;
    }
    activeItemIndex = index;
    SaveManager::SaveInt(KEY_ACTIVEITEM, index);
    const ShopItem& item = shopItems[static_cast<size_t>(index)];
    if (Image* img = _itemSprite.get()) {
        img->sprite = item.itemSprite;
        img->color = item.itemColour;
    }
    ShowCurrent(index);
    // Raised after the index is stored, so listeners that ask for the active skin or its perks get
    // the new one. Nothing is raised while InitShopItems is running.
    if (!_isInit) OnActiveItemChanged.Invoke();
    SpawnPreview();
}

// The common end of a gem purchase and of the last video needed. The flag is set and saved before
// the effects and the outfit change, so ownership does not depend on them.
void ShopManager::Unlocked(int index) {
    ShopItem& item = shopItems[static_cast<size_t>(index)];
    item.data.isUnlocked = true;
    SaveShopData();
    ShowUnlock(index);
    SetActiveItem(index);
    RefreshCard(index);
    // An owned skin is no use as a trial, so another is drawn before the game manager checks the
    // trial skin.
    if (index == trialSkinIndex) InitRVSkin();
    if (GameManager* gm = GameManager::gm) gm->CheckTrialSkin();
    RefreshBalance();
    RefreshSingleView();
}

// Saves, wears and marks the prize with the badge, without the card animation or balance refresh
// of a purchase. False means the index was refused and nothing changed.
bool ShopManager::UnlockSkinAsReward(int rewardIndex) {
    if (!ValidIndex(rewardIndex)) {
        Log::Warning("A prize names skin " + std::to_string(rewardIndex) + ", which is not in the catalogue");
        return false;
    }
    shopItems[static_cast<size_t>(rewardIndex)].data.isUnlocked = true;
    SaveShopData();
    SetActiveItem(rewardIndex);
    RefreshCard(rewardIndex);
    EnableNewItemBadge();
    return true;
}

// An unknown uid becomes -1, which the index check refuses with its warning.
bool ShopManager::UnlockSkin(const std::string& uid) {
    return UnlockSkinAsReward(IndexOf(uid));
}

int ShopManager::IndexOf(const std::string& uid) const {
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i)
        if (shopItems[static_cast<size_t>(i)].data.UID == uid) return i;
    return -1;
}

// Picks the skin offered for trial: a won one if there is any, else a random locked one. With no
// candidate trialSkinIndex stays at -1, which the other methods read as no trial.
void ShopManager::InitRVSkin() {
    trialSkinIndex = -1;
    // A trial won as a prize comes first, once.
    if (SaveManager::KeyExists(KEY_REWARD_TRIAL_SKIN)) {
        int won = SaveManager::LoadInt(KEY_REWARD_TRIAL_SKIN, -1);
        // Deleted before the index is judged, so a stored trial is spent even if it turns out to
        // be unusable.
        SaveManager::DeleteKey(KEY_REWARD_TRIAL_SKIN);
        // A won skin that has been unlocked since is passed over, and the random pick below takes
        // its place.
        if (ValidIndex(won) && !IsSkinUnlocked(won)) {
            trialSkinIndex = won;
            return;
        }
    }
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        const ShopItemData& d = shopItems[static_cast<size_t>(i)].data;
        // Skins reached by levels or plays are left out, so the random trial comes only from those
        // that cost gems or videos.
        bool kind = d.itemType == ShopItemType::CurrencyUnlockable || d.itemType == ShopItemType::RvUnlockable;
        if (kind && !d.isUnlocked) candidates.push_back(i);
    }
    if (candidates.empty()) return;
    trialSkinIndex = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

void ShopManager::TrialSkinClaimed() {
    if (!ValidIndex(trialSkinIndex)) {
        Log::Warning("A trial skin was claimed but the shop has no trial candidate; nothing unlocked");
        return;
    }
    // Copied because SetActiveItem raises an event, and a listener could change trialSkinIndex
    // before the card is redrawn.
    const int index = trialSkinIndex;
    shopItems[static_cast<size_t>(index)].data.isUnlocked = true;
    SaveShopData();
    SetActiveItem(index);
    RefreshCard(index);
}

bool ShopManager::IsSkinUnlocked(int index) const {
    return ValidIndex(index) && shopItems[static_cast<size_t>(index)].data.isUnlocked;
}

std::string ShopManager::FetchSkinIcon(int index) const {
    return ValidIndex(index) ? shopItems[static_cast<size_t>(index)].itemSprite : std::string();
}

SkinPerks ShopManager::FetchActiveSkinPerks() const {
    return ValidIndex(activeItemIndex) ? shopItems[static_cast<size_t>(activeItemIndex)].skinPerks : SkinPerks{};
}

// Finds the locked plays skin with the lowest playsToUnlock, or -1 if there is none. The strict
// comparison keeps the earlier one on a tie: goals 10, 5 and 5 give index 1.
int ShopManager::FetchPlaysUnlockableSkin() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        const ShopItemData& d = shopItems[static_cast<size_t>(i)].data;
        if (d.itemType != ShopItemType::PlaysUnlockable || d.isUnlocked) continue;
        if (best < 0 || d.playsToUnlock < shopItems[static_cast<size_t>(best)].data.playsToUnlock) best = i;
    }
    return best;
}

// Three outcomes: claimed means owned and worn; not claimed with hole_skin_auto_claim on means
// owned but not worn; otherwise the skin stays locked under a new price.
void ShopManager::PlaysSkinOfferAnswered(int index, bool claimed) {
    ShopItem* item = Item(index);
    if (!item) {
        Log::Warning("The skin offer answered for skin " + std::to_string(index) +
                     ", which is not in the catalogue; nothing changes");
        return;
    }
    if (claimed) {
        item->data.isUnlocked = true;
        SetActiveItem(index);
    } else if (ABTest::instance && ABTest::instance->hole_skin_auto_claim) {
        item->data.isUnlocked = true;
    } else {
        // Declined: the skin stays within reach, for a single gem.
        item->data.itemType = ShopItemType::CurrencyUnlockable;
        // Kind and price are part of the saved record, so the offer survives a restart until the
        // catalogue brings a new version for this skin.
        item->data.unlockCost = 1;
    }
    SaveShopData();
    RefreshCard(index);
    EnableNewItemBadge();
}

void ShopManager::EnableNewItemBadge() {
    SaveManager::SaveInt(KEY_NEWITEM, 1);
    Show(_newItemBadge, true);
}

// Stores the index as well as setting it, so the next InitRVSkin, in this session or a later one,
// takes this skin instead of a random one. Owned or unknown skins are refused.
bool ShopManager::LendTrialSkin(int index) {
    if (!ValidIndex(index) || IsSkinUnlocked(index)) return false;
    trialSkinIndex = index;
    SaveManager::SaveInt(KEY_REWARD_TRIAL_SKIN, index);
    return true;
}

// The pointer goes into shopItems and must not be kept across a change of that list.
const ShopItem* ShopManager::TrialSkinItem() const {
    return ValidIndex(trialSkinIndex) ? &shopItems[static_cast<size_t>(trialSkinIndex)] : nullptr;
}

// ------------------------------------------------------------------ the screen

bool ShopManager::IsOpen() const {
    const UIScreen* s = _shopScreen.get();
    return s && s->IsOpen();
}

void ShopManager::RefreshBalance() {
    SetText(_gemBalanceText, "<sprite=0> " + std::to_string(GemBalance()));
}

void ShopManager::OpenShop() {
    // A second call would rebuild _hiddenOverlays while its overlays are already hidden, and
    // CloseShop would then have nothing to bring back.
    if (IsOpen()) return;
    Show(shopSetup, true);
    Show(_newItemBadge, false);
    SaveManager::SaveInt(KEY_NEWITEM, 0);
    const bool footer = ABTest::instance && ABTest::instance->footerMenu;
    if (!footer) Show(_shopButton, false);
    _hiddenOverlays.clear();
    // Only overlays that are active now are remembered, so closing does not switch on one that was
    // hidden before the shop opened.
    for (const Ref<GameObject>& o : overlayCanvas)
        if (GameObject* g = o.get(); g && g->activeSelf()) {
            g->SetActive(false);
            _hiddenOverlays.push_back(o);
        }
    if (UIScreen* s = _shopScreen.get()) s->Open();
    // Lets SwitchShopTab run even if the worn skin's tab is the one last shown; its early return
    // would otherwise skip the setup and the pop-in.
    _isFirstOpen = true;
    SwitchShopTab(ValidIndex(activeItemIndex) ? shopItems[static_cast<size_t>(activeItemIndex)].tabIndex : 0);
    RefreshBalance();
    SpawnPreview();
    GameAnalytics::RewardedVideoSuggested("Shop_EarnDiamonds");
}

// The stand and the single-item view go first, whether or not the shop screen itself is open; the
// overlays come back only if it was.
void ShopManager::CloseShop() {
    Show(shopSetup, false);
    if (UIScreen* single = _singleScreen.get(); single && single->IsOpen()) single->Close();
    UIScreen* s = _shopScreen.get();
    if (!s || !s->IsOpen()) return;
    // Play may have begun meanwhile; then the start screen stays away.
    const bool home = !GameManager::gm || !GameManager::gm->run.started;
    for (const Ref<GameObject>& o : _hiddenOverlays) Show(o, home);
    _hiddenOverlays.clear();
    // The callback gets copies and does not touch this manager, so it can run after the manager is
    // gone. Whether the button may return is decided now, not when the closing ends.
    Ref<GameObject> button = _shopButton;
    const bool footer = ABTest::instance && ABTest::instance->footerMenu;
    const bool canShow = GameManager::gm && GameManager::gm->run.canShopShop;
    s->Close([button, footer, canShow] {
        if (!footer && canShow) Show(button, true);
    });
}

void ShopManager::SwitchShopTab(int tabIndex) {
    // The limit is the longer of the two lists, so each of them is checked again where it is
    // indexed.
    if (tabIndex < 0 || tabIndex >= static_cast<int>(std::max(tabs.size(), content.size()))) return;
    if (tabIndex == _activeTab && !_isFirstOpen) return;
    _isFirstOpen = false;
    _activeTab = tabIndex;
    for (int t = 0; t < static_cast<int>(content.size()); ++t) {
        const bool on = t == tabIndex;
        Show(content[static_cast<size_t>(t)], on);
        if (t < static_cast<int>(tabCovers.size())) Show(tabCovers[static_cast<size_t>(t)], on);
    }
    // Counts within the tab rather than over the whole catalogue: the third card of any tab starts
    // after 0.1 seconds.
    int position = 0;
    for (ShopItem& item : shopItems) {
        if (item.tabIndex != tabIndex) continue;
        if (GameObject* c = item.card.get()) {
            // Cards pop in one after another.
            c->transform.SetLocalScale(glm::vec3(0));
            DOScale(c->transform, glm::vec3(1), 0.15f)
                .SetEase(Ease::OutBack)
                .SetDelay(0.05f * static_cast<float>(position));
        }
        ++position;
    }
    if (Image* bg = _shopBg.get(); bg && tabIndex < static_cast<int>(tabs.size()))
        bg->color = tabs[static_cast<size_t>(tabIndex)].colour;
}

// A tap wears an owned skin, starts a video, pays gems or only shakes, tested in that order. The
// single-item view's buy buttons come through here too, so both follow the same rules.
void ShopManager::ItemClicked(int index) {
    ShopItem* item = Item(index);
    if (!item) return;
    if (item->data.isUnlocked) {
        SetActiveItem(index);
        return;
    }
    if (item->SoldForVideos()) {
        if (GameManager* gm = GameManager::gm) {
            // The video finishes later, so the callback holds a Ref and asks it again instead of
            // relying on this. It carries the index and looks the item up anew.
            Ref<ShopManager> self(this);
            gm->ShowRV(
                [self, index] {
                    if (ShopManager* s = self.get()) s->ShopRVCallback(index);
                },
                "ShopSkin_" + item->data.UID);
        }
        return;
    }
    if (item->data.itemType == ShopItemType::CurrencyUnlockable) {
        CurrencyManager* gems = Gems();
        // A balance equal to the price is enough: 50 gems buy a skin that costs 50. A missing gem
        // manager is treated like too few gems.
        if (!gems || gems->GetTotalCurrencyOwned() < item->data.unlockCost) {
            if (GameManager::gm)
                if (CurrencyRVPopup* popup = GameManager::gm->gemRVPopup.get()) {
                    popup->gameObject()->transform.SetAsLastSibling();  // over the shop
                    popup->EnableRVPopup("Skins");
                }
            Shake(index);
            return;
        }
        // Paid before Unlocked, which refreshes the balance text and so shows the reduced amount.
        gems->UpdateCurrency(-item->data.unlockCost, true, false, false);
        GameAnalytics::Resource(false, "Diamonds", static_cast<double>(item->data.unlockCost), "Shop", "Skin");
        Unlocked(index);
        return;
    }
    // Skins of the level and plays kinds cannot be bought, so a tap on a locked one only shakes
    // it.
    Shake(index);
}

void ShopManager::ShopRVCallback(int index) {
    ShopItem* item = Item(index);
    if (!item) return;
    // Counted on the record itself, so both branches below save it. With three videos needed, the
    // first two calls only store progress and the third unlocks the skin.
    item->data.RVsWatched = Sat::Add(item->data.RVsWatched, 1);
    if (!item->data.isUnlocked && item->data.RVsWatched >= item->data.RVsNeededToUnlock)
        Unlocked(index);
    else
        SaveShopData();
    // Needed for the branch without an unlock, whose counter such as 2/3 has to be redrawn. The
    // card comes before the single view, which copies its perk text.
    RefreshCard(index);
    RefreshSingleView();
}

void ShopManager::GrantRVCoins() {
    if (GameManager* gm = GameManager::gm) {
        Ref<ShopManager> self(this);
        gm->ShowRV(
            [self] {
                if (ShopManager* s = self.get()) s->RVCallbackCoins();
            },
            "Shop_EarnDiamonds");
    }
}

void ShopManager::RVCallbackCoins() {
    if (CurrencyManager* gems = Gems()) gems->SpawnCoins2D({0, -500, 0}, _rvCoinsValue);
    GameAnalytics::Resource(true, "Diamonds", static_cast<double>(_rvCoinsValue), "Shop", "RV");
    // The offer is reported again after each payout, as it was when the shop opened.
    GameAnalytics::RewardedVideoSuggested("Shop_EarnDiamonds");
    RefreshBalance();
}

void ShopManager::ShowUnlock(int index) {
    ShopItem* item = Item(index);
    GameObject* card = item ? item->card.get() : nullptr;
    // Shown even when the skin has no card to animate.
    Show(_confetti, true);
    if (!card) return;
    Transform& t = card->transform;
    TweenManager* tm = TweenManager::current;
    if (!tm) return;
    Sequence seq = tm->CreateSequence();
    seq.Append(DOScale(t, glm::vec3(1.15f), 0.06f).SetEase(Ease::Linear));
    seq.Append(DOScale(t, glm::vec3(0.9f), 0.06f).SetEase(Ease::Linear).SetDelay(0.1f));
    seq.Append(DOScale(t, glm::vec3(1.1f), 0.06f).SetEase(Ease::Linear));
    // The last step returns to exactly 1, so the card keeps its normal size after the bounce.
    seq.Append(DOScale(t, glm::vec3(1.0f), 0.06f).SetEase(Ease::Linear).SetDelay(0.1f));
}

void ShopManager::Shake(int index) {
    ShopItem* item = Item(index);
    GameObject* card = item ? item->card.get() : nullptr;
    // While the single-item view is open its large picture shakes instead of the card behind it.
    if (UIScreen* single = _singleScreen.get(); single && single->IsOpen())
        card = _itemSprite ? _itemSprite->gameObject() : card;
    if (!card) return;
    Transform* t = &card->transform;
    t->SetLocalEulerAngles({0, 0, -5});
    // Three alternating runs go from -5 to 5, back to -5 and to 5 again, so the shake ends tilted
    // and OnComplete has to set it straight.
    DOLocalRotate(*t, {0, 0, 5}, 0.05f).SetLoops(3, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([t] {
        t->SetLocalEulerAngles({0, 0, 0});
    });
}

// ------------------------------------------------------------------ single-item view

void ShopManager::OpenSingleView() {
    if (UIScreen* s = _singleScreen.get()) s->Open();
    if (!ValidIndex(_currentItemIndex)) _currentItemIndex = activeItemIndex;
    // Set directly, without a slide, so the view opens on its skin. Each skin lies one swipe
    // distance further left: index 2 at a distance of 600 gives -1200.
    if (RectTransform* c = _content.get())
        c->anchoredPosition.x = -_swipeDistance * static_cast<float>(_currentItemIndex);
    RefreshSingleView();
}

void ShopManager::CloseSingleView() {
    if (UIScreen* s = _singleScreen.get(); s && s->IsOpen()) s->Close();
}

// Slides to _currentItemIndex, which the caller has already changed and checked, and stores it so
// that the next start resumes there.
void ShopManager::ScrollSingleView() {
    SaveManager::SaveInt(KEY_CURRENTITEM, _currentItemIndex);
    RectTransform* c = _content.get();
    if (c) {
        // Blocks ShowNext and ShowPrevious until the slide ends, so quick taps cannot start
        // overlapping slides.
        _canInteract = false;
        Ref<ShopManager> self(this);
        Tween tw = DOAnchorPosX(*c, -_swipeDistance * static_cast<float>(_currentItemIndex), 0.2f)
                       .SetEase(Ease::OutQuad)
                       .OnComplete([self] {
                           if (ShopManager* s = self.get()) s->_canInteract = true;
                       });
        // An inactive tween never calls OnComplete, which would leave both arrows blocked for
        // good.
        if (!tw.IsActive()) _canInteract = true;
    }
    RefreshSingleView();
}

void ShopManager::ShowNext() {
    // Compared as index plus one, which also holds for an empty catalogue, where size minus one
    // would have to be treated apart.
    if (!_canInteract || _currentItemIndex + 1 >= static_cast<int>(shopItems.size())) return;
    ++_currentItemIndex;
    ScrollSingleView();
}

void ShopManager::ShowPrevious() {
    if (!_canInteract || _currentItemIndex <= 0) return;
    --_currentItemIndex;
    ScrollSingleView();
}

// Redraws the whole view from the current record: it hides all buttons, then shows the arrows that
// lead somewhere and the one action that fits.
void ShopManager::RefreshSingleView() {
    ShopItem* item = Item(_currentItemIndex);
    if (!item) return;
    for (const Ref<GameObject>& b : _buttons) Show(b, false);
    Show(_previousButton, _currentItemIndex > 0);
    Show(_nextButton, _currentItemIndex + 1 < static_cast<int>(shopItems.size()));
    // Catches a level or play count reached since the shop was set up. The flag sits in the
    // record, so the next SaveShopData writes it.
    item->InitLevelUnlock(CurrentLevel());
    if (Image* img = _itemSprite.get()) {
        img->sprite = item->itemSprite;
        img->color = item->data.isUnlocked ? item->itemColour : item->itemColour * glm::vec4(0.35f, 0.35f, 0.4f, 1);
    }
    if (Text* t = _itemName.get()) {
        if (item->nameKey.empty())
            t->text.clear();
        else
            t->SetKey(item->nameKey);
    }
    if (Text* perk = _itemPerk.get()) {
        // Copied from the card rather than worked out again, so RefreshCard must have run for this
        // skin first.
        if (Text* cardPerk = item->perkText.get())
            perk->text = cardPerk->text;
        else
            perk->text.clear();
    }
    auto button = [this](size_t i) -> const Ref<GameObject>& {
        // A lasting empty reference, so the lambda can return by reference even for a slot that is
        // not there; Show then does nothing.
        static const Ref<GameObject> none;
        return i < _buttons.size() ? _buttons[i] : none;
    };
    const ShopItemData& d = item->data;
    if (d.isUnlocked) {
        // The slots are fixed by position: 0 wears an owned skin, 1 marks the worn one, 2 tells
        // the level or plays still needed, 3 buys with gems and 4 with videos.
        Show(button(_currentItemIndex == activeItemIndex ? 1 : 0), true);
    } else if (item->SoldForVideos()) {
        Show(button(4), true);
        SetText(_rvUnlockLabel, std::to_string(d.RVsWatched) + "/" + std::to_string(d.RVsNeededToUnlock));
    } else if (d.itemType == ShopItemType::CurrencyUnlockable) {
        Show(button(3), true);
        SetText(_currencyUnlockLabel, "<sprite=0> " + std::to_string(d.unlockCost));
    } else {
        Show(button(2), true);
        if (Text* t = _levelUnlockLabel.get()) {
            if (d.itemType == ShopItemType::LevelUnlockable)
                t->SetKey("shop.unlocks_at_level", {std::to_string(d.unlocksAtLevel)});
            else
                ShowPlaysLeft(t, d);
        }
    }
}

void ShopManager::SingleSelectClicked() {
    // Needed here because SetActiveItem would put on a locked skin without asking.
    if (!IsSkinUnlocked(_currentItemIndex)) return;
    SaveManager::SaveInt(KEY_CURRENTITEM, _currentItemIndex);
    SetActiveItem(_currentItemIndex);
    RefreshSingleView();
}

void ShopManager::SingleCurrencyUnlockClicked() {
    // Priced in gems, paid in gems, like the card itself.
    ItemClicked(_currentItemIndex);
    // Wearing an owned skin does not refresh this view, so it is done here after every outcome.
    RefreshSingleView();
}

// No refresh follows here: the video ends later, and ShopRVCallback redraws the view then.
void ShopManager::SingleRvUnlockClicked() {
    ItemClicked(_currentItemIndex);
}

}  // namespace gp
