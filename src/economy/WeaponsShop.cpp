/*
 * Runs the weapon skin shop: it restores ownership and chosen looks, sells cards for gems or
 * videos, and builds the three looks on a weapon model. Awake() merges the saved data before
 * InitSkinSets() derives availability and card states from it. Clicks enter through ItemClicked();
 * video purchases finish later in ShopRVCallback(). OpenShop() loads the sprite sets and
 * CloseShop() releases them. When the realistic look is the default, cards 0 and 1 trade looks in
 * models and pictures alike, while saves and clicks keep using card indices.
 */
#include "economy/WeaponsShop.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "economy/CurrencyManager.h"
#include "economy/CurrencyRVPopup.h"
#include "economy/SkinLook.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/render/ModelRenderer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"

namespace gp {

namespace {
// Raised and lowered only by SpriteSet's constructor and destructor, so it counts sets still held
// by someone, not calls to Load().
int g_loadedSets = 0;
constexpr glm::vec4 kSilhouette{0.05f, 0.06f, 0.12f, 1};
bool RealisticIsDefault() {
    return ABTest::instance && ABTest::instance->WeaponSkinRealisticIsDefault();
}
CurrencyManager* Gems() {
    return GameManager::gm ? GameManager::gm->diamondManager.get() : nullptr;
}
// An empty or expired reference is skipped, so callers may pass widgets that were never built.
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

// ------------------------------------------------------------------ sprite sets

SpriteSet::SpriteSet() {
    ++g_loadedSets;
}
SpriteSet::~SpriteSet() {
    --g_loadedSets;
}
int SpriteSet::LoadedCount() {
    return g_loadedSets;
}

std::shared_ptr<const SpriteSet> SpriteSet::Load(const std::string& name) {
    const std::string rel = "SpriteSets/" + name + ".json";
    auto doc = Assets::ReadJson(rel);
    if (!doc || !doc->is_object() || !doc->contains("sprites") || !(*doc)["sprites"].is_array()) {
        Log::Warning("Sprite set " + Assets::PathOf(rel) + " is missing or has no 'sprites'; its cards stay blank");
        // LoadSets() sees the empty pointer and tries the file again the next time it runs.
        return nullptr;
    }
    auto set = std::make_shared<SpriteSet>();
    for (const auto& s : (*doc)["sprites"]) {
        Sprite sp;
        if (s.is_object()) {
            sp.sprite = s.value("sprite", std::string("card"));
            ParseSkinColour(s.value("colour", std::string("#ffffff")), sp.colour);
        }
        // A malformed entry still takes a slot with default values. Entries are matched to weapon
        // sets by position, so dropping one would shift the pictures after it.
        set->sprites.push_back(sp);
    }
    return set;
}

// ------------------------------------------------------------------ looks on a model

int SkinVariants::LookOf(int card) {
    // With the realistic look as default, card 0 gives look 1, card 1 gives look 0, and card 2
    // stays 2. Without it, the card index is the look.
    return RealisticIsDefault() && card >= 0 && card < 2 ? 1 - card : card;
}

// Takes a card index and records the resulting look in shown, so the two can differ. An index out
// of range leaves the current look in place.
void SkinVariants::AssignSkin(int index) {
    if (index < 0 || index >= static_cast<int>(_skins.size())) return;
    index = LookOf(index);
    for (int i = 0; i < static_cast<int>(_skins.size()); ++i) Show(_skins[static_cast<size_t>(i)], i == index);
    shown = index;
}

std::vector<PrimitivePart> SkinVariants::LookParts(const std::vector<PrimitivePart>& parts, int look) {
    std::vector<PrimitivePart> out = parts;
    // Look 0 and unknown looks return the parts unchanged.
    if (look != 1 && look != 2) return out;
    glm::vec3 top{0}, extent{0};
    for (const PrimitivePart& p : parts) {
        // A part at height 0.1 and 0.04 tall reaches 0.12. Since top starts at zero, the added
        // piece never sits below the model's origin level.
        top = glm::max(top, p.offset + 0.5f * p.size);
        // The largest single part on each axis, not the size of the whole model; the added pieces
        // scale from it.
        extent = glm::max(extent, p.size);
    }
    if (look == 1) {
        // Realistic: gunmetal and dark wood in place of the toy colours, with a sight on top.
        for (size_t i = 0; i < out.size(); ++i) {
            PrimitivePart& p = out[i];
            // Brightness of the old colour, kept so that light and dark parts stay distinct. Even
            // parts become grey from 0.2 for black to 0.45 for white; odd parts take the brown
            // mix.
            const float l = 0.3f * p.color.r + 0.55f * p.color.g + 0.15f * p.color.b;
            p.color = i % 2 ? glm::vec4(0.36f + 0.2f * l, 0.27f + 0.12f * l, 0.18f, 1)
                            : glm::vec4(glm::vec3(0.2f + 0.25f * l), 1);
        }
        PrimitivePart sight;
        sight.shape = PrimitiveShape::Box;
        // The small constant keeps the sight visible on very flat parts.
        sight.size = {extent.x * 0.3f, extent.y * 0.25f + 0.004f, extent.z * 0.3f};
        // Raised by half its own height, so its underside rests on the highest point.
        sight.offset = {0, top.y + sight.size.y * 0.5f, 0};
        sight.color = {0.1f, 0.1f, 0.12f, 1};
        out.push_back(sight);
        return out;
    }
    // Crazy: every part its own loud colour, and a party ball on top.
    static const glm::vec4 kLoud[] = {{1, 0.2f, 0.6f, 1}, {0.2f, 1, 0.4f, 1}, {1, 0.85f, 0.1f, 1}, {0.3f, 0.6f, 1, 1}};
    // The colours repeat after four parts: part 4 takes the colour of part 0.
    for (size_t i = 0; i < out.size(); ++i) out[i].color = kLoud[i % 4];
    PrimitivePart ball;
    ball.shape = PrimitiveShape::Sphere;
    ball.size = glm::vec3(std::max(0.012f, extent.y * 0.8f));
    // Raised by 0.45 of its size rather than half, so the ball sinks in slightly: a ball of 0.04
    // overlaps the top by 0.002 and shows no gap.
    ball.offset = {0, top.y + ball.size.y * 0.45f, 0};
    ball.color = {0.6f, 0.2f, 1, 1};
    out.push_back(ball);
    return out;
}

SkinVariants* SkinVariants::Dress(GameObject* model) {
    if (!model) return nullptr;
    // Dressing twice would take the model for undressed and add a second set of looks, so the
    // existing component is returned.
    if (auto* existing = model->GetComponent<SkinVariants>()) return existing;
    ModelRenderer* base = model->GetComponent<ModelRenderer>();
    if (!base || base->parts.empty()) return nullptr;
    auto* v = model->AddComponent<SkinVariants>();
    const std::vector<PrimitivePart> parts = base->parts;
    // The three children draw the weapon from here on; leaving the original renderer on would draw
    // its parts over whichever look is shown.
    base->SetEnabled(false);
    static const char* const kNames[] = {"Skin_Default", "Skin_Realistic", "Skin_Crazy"};
    for (int look = 0; look < 3; ++look) {
        GameObject* go = GameObject::Create(kNames[look], &model->transform);
        auto* r = go->AddComponent<ModelRenderer>();
        r->parts = LookParts(parts, look);
        r->castShadows = base->castShadows;
        // Added in look order, which AssignSkin() relies on when it compares positions with the
        // look.
        v->_skins.emplace_back(go);
    }
    // Card 0, not look 0: this shows the realistic model when that is the default.
    v->AssignSkin(0);
    return v;
}

// ------------------------------------------------------------------ shop

void WeaponsShop::Awake() {
    // Loading must come first, because InitSkinSets() accepts a stored choice only if its card is
    // owned.
    LoadShopData();
    InitSkinSets();
}

void WeaponsShop::OnApplicationPause(bool paused) {
    // A paused app may be ended without further notice, so progress is written now.
    if (paused) SaveShopData();
}

void WeaponsShop::OnDestroy() {
    // With no sets there is nothing to store, and the existing save is left alone.
    if (!skinSets.empty()) SaveShopData();
    UnloadSets();
}

void WeaponsShop::LoadShopData() {
    // A set without cards would shift the sets after it.
    skinSets.erase(
        std::remove_if(skinSets.begin(), skinSets.end(), [](const WeaponSkinSet& s) { return s.setItems.empty(); }),
        skinSets.end());
    ShopDataLoad load(_shopSavedData, KEY_SHOP_DATA, "weapon shop data");
    for (WeaponSkinSet& set : skinSets)
        for (WeaponShopItem& item : set.setItems) load.Merge(item.data);
    // Written back at once, so the save matches the cards as merged.
    SaveShopData();
}

void WeaponsShop::SaveShopData() {
    for (const WeaponSkinSet& set : skinSets)
        for (const WeaponShopItem& item : set.setItems) StoreSaved(_shopSavedData, item.data);
    // All sets go into one string under a single key, so each save rewrites the whole shop.
    SaveManager::SaveString(KEY_SHOP_DATA, ToJson(_shopSavedData).dump());
}

void WeaponsShop::InitSkinSets() {
    const int maxLevel = SaveManager::LoadInt("level", 1);
    const int plays = SavedCounter::Load("UnlockPlays");
    for (int s = 0; s < static_cast<int>(skinSets.size()); ++s) {
        WeaponSkinSet& set = skinSets[static_cast<size_t>(s)];
        const int stored = SaveManager::LoadInt(set.KEY_ACTIVE_ITEM, 0);
        // The stored index must exist and its card must be owned; otherwise the set falls back to
        // card 0. The range tests come first because the last one indexes the cards.
        if (stored < 0 || stored >= static_cast<int>(set.setItems.size()) ||
            !set.setItems[static_cast<size_t>(stored)].data.isUnlocked) {
            // Index 0 is the fallback itself and also the value read when nothing was saved, so it
            // raises no warning.
            if (stored != 0)
                Log::Warning("Weapon set " + set.KEY_ACTIVE_ITEM + ": chosen look " + std::to_string(stored) +
                             " is not an owned card; the default look is worn");
            set.activeItemIndex = 0;
        } else {
            set.activeItemIndex = stored;
        }
        for (WeaponShopItem& item : set.setItems) {
            // Unlocks are only ever set, as for hole skins.
            ShopItemData& d = item.data;
            // Same as needing at most the saved level: at level 4 a card for level 4 opens and one
            // for level 5 does not.
            if (!d.isUnlocked && d.itemType == ShopItemType::LevelUnlockable && d.unlocksAtLevel < maxLevel + 1)
                d.isUnlocked = true;
            if (!d.isUnlocked && d.itemType == ShopItemType::PlaysUnlockable && plays >= d.playsToUnlock)
                d.isUnlocked = true;
        }
        // A whole set opens one level ahead of its number: saved level 4 opens sets up to 5. The
        // card states depend on this flag, so it is settled before RefreshCard() runs.
        InitSetForLevel(s, maxLevel + 1 >= set.unlocksAtLevel);
        for (int i = 0; i < static_cast<int>(set.setItems.size()); ++i) RefreshCard(s, i);
    }
    _rvCoinsValue = GameManager::gm ? GameManager::gm->rvGems : 2;
    if (Text* t = _rvCoinsButtonText.get()) t->text = "+ <sprite=0>" + std::to_string(_rvCoinsValue);
}

void WeaponsShop::InitSetForLevel(int s, bool isAvailable) {
    WeaponSkinSet& set = skinSets[static_cast<size_t>(s)];
    set._isUnlocked = isAvailable;
    for (int i = 0; i < static_cast<int>(set.setItems.size()); ++i) {
        WeaponShopItem& item = set.setItems[static_cast<size_t>(i)];
        // Only a locked set is tinted here; the lit colour belongs to SetWeaponSprites(), which
        // reads the flag set above.
        if (Image* img = item.itemImage.get()) img->color = isAvailable ? img->color : kSilhouette;
        Show(item.lockMark, !isAvailable);
        Show(item.bannerHolder, isAvailable && !item.data.isUnlocked);
        Show(item.activeOutline, isAvailable && i == set.activeItemIndex);
    }
    Show(set._availableAtLevelText, !isAvailable);
}

// Brings one card's banner, outline and price text up to date after a change of ownership or
// progress. The lock mark and picture are not touched, since they depend on the whole set.
void WeaponsShop::RefreshCard(int s, int i) {
    WeaponSkinSet& set = skinSets[static_cast<size_t>(s)];
    WeaponShopItem& item = set.setItems[static_cast<size_t>(i)];
    const ShopItemData& d = item.data;
    Show(item.bannerHolder, set._isUnlocked && !d.isUnlocked);
    Show(item.activeOutline, set._isUnlocked && i == set.activeItemIndex);
    // A video card sold for gems shows a gem price, so it must not carry the video mark.
    const bool forVideos = d.itemType == ShopItemType::RvUnlockable && !item._isTemporarilyGemBased;
    Show(item.bannerVideoMark, forVideos);
    Text* t = item.bannerText.get();
    if (!t) return;
    if (d.itemType == ShopItemType::LevelUnlockable) {
        t->SetKey("upgrade.level", {std::to_string(d.unlocksAtLevel)});
    } else if (d.itemType == ShopItemType::CurrencyUnlockable) {
        t->text = "<sprite=0> " + std::to_string(d.unlockCost);
    } else if (d.itemType == ShopItemType::RvUnlockable) {
        t->text = item._isTemporarilyGemBased
                      ? "<sprite=0> " + std::to_string(kGemPriceOfVideoCard)
                      : std::to_string(d.RVsWatched) + "/" + std::to_string(d.RVsNeededToUnlock);
    } else {
        // Widened before subtracting, so extreme values cannot overflow. Five plays needed with
        // three done leaves 2 and picks the plural text; 1 or less picks the singular one.
        const int64_t n = static_cast<int64_t>(d.playsToUnlock) - SavedCounter::Load("UnlockPlays");
        t->SetKey(n >= 2 ? "shop.plays_many" : "shop.plays_one", {std::to_string(n)});
    }
}

// Looks a set up by weapon level, not by row, and returns a card index; LookOf() still has to turn
// it into a look. A weapon without a set gets card 0.
int WeaponsShop::ActiveVariant(int weaponLevel) const {
    for (const WeaponSkinSet& set : skinSets)
        if (set._weaponLevel == weaponLevel) return set.activeItemIndex;
    return 0;
}

// Equips a card and saves both the choice and the ownership data. The indices are not checked
// here, so callers must pass valid ones.
void WeaponsShop::SetActiveItem(int s, int i) {
    WeaponSkinSet& set = skinSets[static_cast<size_t>(s)];
    set.activeItemIndex = i;
    SaveManager::SaveInt(set.KEY_ACTIVE_ITEM, i);
    for (int k = 0; k < static_cast<int>(set.setItems.size()); ++k)
        Show(set.setItems[static_cast<size_t>(k)].activeOutline, set._isUnlocked && k == i);
    // The game manager is given the weapon's level, because set positions mean nothing outside the
    // shop.
    if (GameManager* gm = GameManager::gm) gm->UpdateSkin(set._weaponLevel, i);
    SaveShopData();
}

void WeaponsShop::ItemClicked(int s, int i) {
    if (s < 0 || s >= static_cast<int>(skinSets.size())) return;
    WeaponSkinSet& set = skinSets[static_cast<size_t>(s)];
    // Cards of a set not reached yet ignore taps altogether, even the default card that is already
    // owned.
    if (i < 0 || i >= static_cast<int>(set.setItems.size()) || !set._isUnlocked) return;
    WeaponShopItem& item = set.setItems[static_cast<size_t>(i)];
    if (item.data.isUnlocked) {
        SetActiveItem(s, i);
        return;
    }
    // Takes the price and returns true, or changes nothing and returns false. On a shortage it
    // shakes the card and, where there is one, raises the popup that offers gems.
    auto pay = [&](int64_t price) {
        CurrencyManager* gems = Gems();
        if (!gems || gems->GetTotalCurrencyOwned() < price) {
            if (GameManager::gm)
                if (CurrencyRVPopup* popup = GameManager::gm->gemRVPopup.get()) {
                    // Last among its siblings means drawn on top, so the popup is not hidden
                    // behind the shop.
                    popup->gameObject()->transform.SetAsLastSibling();
                    popup->EnableRVPopup("Weapons");
                }
            Shake(s, i);
            return false;
        }
        gems->UpdateCurrency(-price, true, false, false);
        GameAnalytics::Resource(false, "Diamonds", static_cast<double>(price), "Shop", "Skin");
        return true;
    };
    switch (item.data.itemType) {
        case ShopItemType::RvUnlockable:
            if (item._isTemporarilyGemBased) {
                if (!pay(kGemPriceOfVideoCard)) return;
                item.data.isUnlocked = true;
            } else if (GameManager* gm = GameManager::gm) {
                // The shop may be gone by the time the video ends; the reference lets the callback
                // find out before it touches anything.
                Ref<WeaponsShop> self(this);
                gm->ShowRV(
                    [self, s, i] {
                        if (WeaponsShop* w = self.get()) w->ShopRVCallback(s, i);
                    },
                    "ShopSkin_" + item.data.UID);
                // Nothing is granted yet: counting, unlocking and saving all wait for
                // ShopRVCallback().
                return;
            }
            break;
        case ShopItemType::CurrencyUnlockable:
            if (!pay(item.data.unlockCost)) return;
            item.data.isUnlocked = true;
            break;
        default:
            // Cards earned by level or by plays cannot be bought, so a tap only shakes them.
            Shake(s, i);
            return;
    }
    if (item.data.isUnlocked) {
        // This also saves, so the new ownership is written together with the choice. RefreshCard()
        // then removes the price banner.
        SetActiveItem(s, i);
        RefreshCard(s, i);
    }
}

void WeaponsShop::ShopRVCallback(int s, int i) {
    WeaponShopItem& item = skinSets[static_cast<size_t>(s)].setItems[static_cast<size_t>(i)];
    // Saturating, so a huge saved count stays at its maximum instead of wrapping to a negative
    // one.
    item.data.RVsWatched = Sat::Add(item.data.RVsWatched, 1);
    // With 2 videos needed, the first leaves the banner at 1/2 and the second unlocks and equips
    // the card.
    if (!item.data.isUnlocked && item.data.RVsWatched >= item.data.RVsNeededToUnlock) {
        item.data.isUnlocked = true;
        SetActiveItem(s, i);
    }
    // Needed for partial progress, since SetActiveItem() saves only when the card unlocks.
    SaveShopData();
    RefreshCard(s, i);
}

void WeaponsShop::Shake(int s, int i) {
    GameObject* card = skinSets[static_cast<size_t>(s)].setItems[static_cast<size_t>(i)].card.get();
    if (!card) return;
    Transform* t = &card->transform;
    t->SetLocalEulerAngles({0, 0, -5});
    // Three legs of 0.05 s run from -5 to 5, back, and to 5 again. The swing therefore ends
    // tilted, and the completion step sets the card straight.
    DOLocalRotate(*t, {0, 0, 5}, 0.05f).SetLoops(3, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([t] {
        t->SetLocalEulerAngles({0, 0, 0});
    });
}

// ------------------------------------------------------------------ pictures

void WeaponsShop::LoadSets(bool setSprites) {
    // Sets already held are kept, so a repeated call reads no file again.
    if (!set_default) set_default = SpriteSet::Load("SpriteSet_Weapons_Default");
    if (!set_realistic) set_realistic = SpriteSet::Load("SpriteSet_Weapons_Realistic");
    if (!set_crazy) set_crazy = SpriteSet::Load("SpriteSet_Weapons_Crazy");
    // Without setSprites the sets are only held in memory, which is enough for ButtonSprite().
    if (setSprites)
        for (int i = 0; i < static_cast<int>(skinSets.size()); ++i) SetWeaponSprites(i);
}

void WeaponsShop::SetWeaponSprites(int index) {
    WeaponSkinSet& set = skinSets[static_cast<size_t>(index)];
    const bool swap = RealisticIsDefault();
    // Indexed by card: with the swap on, card 0 draws from the realistic set and card 1 from the
    // default one, the same exchange LookOf() makes for models.
    const SpriteSet* bySlot[3] = {swap ? set_realistic.get() : set_default.get(),
                                  swap ? set_default.get() : set_realistic.get(), set_crazy.get()};
    for (int c = 0; c < 3 && c < static_cast<int>(set.setItems.size()); ++c) {
        Image* img = set.setItems[static_cast<size_t>(c)].itemImage.get();
        const SpriteSet* from = bySlot[c];
        if (!img) continue;
        // A set shorter than the shop leaves the card blank rather than reading past its end.
        if (!from || index >= static_cast<int>(from->sprites.size())) {
            img->sprite.clear();
            img->color = {1, 1, 1, 0};
            continue;
        }
        const SpriteSet::Sprite& sp = from->sprites[static_cast<size_t>(index)];
        // The weapon's own picture in the card's look; a kind not reached yet
        // shows as a silhouette.
        const std::string picture = pictureOf ? pictureOf(index, c) : std::string();
        // A picture from pictureOf replaces the set's sprite. It brings its own colours, so it is
        // lit with plain white instead of the set's tint.
        img->sprite = picture.empty() ? sp.sprite : picture;
        const glm::vec4 lit = picture.empty() ? sp.colour : glm::vec4(1.0f);
        img->color = set._isUnlocked ? lit : kSilhouette;
    }
}

void WeaponsShop::ResetWeaponSprites(int index) {
    for (WeaponShopItem& item : skinSets[static_cast<size_t>(index)].setItems)
        if (Image* img = item.itemImage.get()) {
            img->sprite.clear();
            // Transparent again, as the builder made it, so the card does not show an empty image.
            img->color = {1, 1, 1, 0};
        }
}

void WeaponsShop::UnloadSets() {
    // Images let go of their sprites before the sets are released. Each set is freed once its last
    // holder drops it.
    for (int i = 0; i < static_cast<int>(skinSets.size()); ++i) ResetWeaponSprites(i);
    set_default.reset();
    set_realistic.reset();
    set_crazy.reset();
}

// Gives the sprite of the set's equipped card, or null when the index is out of range or the
// pictures are not loaded. The pointer leads into a loaded set, so it must not be kept past
// UnloadSets().
const SpriteSet::Sprite* WeaponsShop::ButtonSprite(int index) {
    if (index < 0 || index >= static_cast<int>(skinSets.size())) return nullptr;
    const int v = skinSets[static_cast<size_t>(index)].activeItemIndex;
    const bool swap = RealisticIsDefault();
    const SpriteSet* bySlot[3] = {swap ? set_realistic.get() : set_default.get(),
                                  swap ? set_default.get() : set_realistic.get(), set_crazy.get()};
    const SpriteSet* from = v >= 0 && v < 3 ? bySlot[v] : nullptr;
    if (!from || index >= static_cast<int>(from->sprites.size())) return nullptr;
    return &from->sprites[static_cast<size_t>(index)];
}

// ------------------------------------------------------------------ the screen

bool WeaponsShop::IsOpen() const {
    const UIScreen* s = _shopScreen.get();
    return s && s->IsOpen();
}

void WeaponsShop::OpenShop() {
    // A second pass would clear the list of hidden overlays and find none active, so closing could
    // not bring them back.
    if (IsOpen()) return;
    // Loaded before the screen opens, so the cards have their pictures when they appear.
    LoadSets(true);
    const bool footer = ABTest::instance && ABTest::instance->footerMenu;
    if (!footer) Show(_shopButton, false);
    _hiddenOverlays.clear();
    for (const Ref<GameObject>& o : overlayCanvas)
        if (GameObject* g = o.get(); g && g->activeSelf()) {
            g->SetActive(false);
            _hiddenOverlays.push_back(o);
        }
    if (Text* t = _gemBalanceText.get()) {
        CurrencyManager* gems = Gems();
        t->text = "<sprite=0> " + std::to_string(gems ? gems->GetTotalCurrencyOwned() : 0);
    }
    if (UIScreen* s = _shopScreen.get()) s->Open();
    GameAnalytics::RewardedVideoSuggested("ShopWeapons_EarnDiamonds");
}

void WeaponsShop::CloseShop() {
    UIScreen* s = _shopScreen.get();
    if (!s || !s->IsOpen()) return;
    // Home means no run has started. If one has, the overlays stay hidden and are forgotten.
    const bool home = !GameManager::gm || !GameManager::gm->run.started;
    for (const Ref<GameObject>& o : _hiddenOverlays) Show(o, home);
    _hiddenOverlays.clear();
    const bool footer = ABTest::instance && ABTest::instance->footerMenu;
    const bool canShow = GameManager::gm && GameManager::gm->run.canShowWeaponShop;
    // The button returns only where OpenShop() could have hidden it, and only while the run state
    // allows it.
    if (!footer && canShow) Show(_shopButton, true);
    // The pictures go as soon as the shop does.
    UnloadSets();
    s->Close();
}

void WeaponsShop::GrantRVCoins() {
    if (GameManager* gm = GameManager::gm) {
        // Held as a reference for the same reason as in ItemClicked(): the video can outlast the
        // shop.
        Ref<WeaponsShop> self(this);
        gm->ShowRV(
            [self] {
                if (WeaponsShop* w = self.get()) w->RVCallbackCoins();
            },
            "ShopWeapons_EarnDiamonds");
    }
}

void WeaponsShop::RVCallbackCoins() {
    // Pays the amount InitSkinSets() printed on the button, so the promise and the payout agree.
    if (CurrencyManager* gems = Gems()) gems->SpawnCoins2D({0, -500, 0}, _rvCoinsValue);
    GameAnalytics::Resource(true, "Diamonds", static_cast<double>(_rvCoinsValue), "ShopWeapons", "RV");
    // The button can be used again, so the next offer is reported here as OpenShop() reports the
    // first.
    GameAnalytics::RewardedVideoSuggested("ShopWeapons_EarnDiamonds");
}

}  // namespace gp
