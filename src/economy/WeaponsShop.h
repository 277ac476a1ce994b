#pragma once
// The weapon skin shop: for every weapon kind a set of three looks (default,
// realistic, crazy), each card unlocking like a hole skin, the chosen one
// worn by every weapon of that kind. Card pictures are loaded only while the
// shop is open.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "platform/core/Component.h"
#include "platform/render/ModelRenderer.h"

namespace gp {

class Image;
class Text;
class UIScreen;
class WeaponsShop;

// Card pictures by set position, loaded from "SpriteSets/<name>".
struct SpriteSet {
    struct Sprite {
        std::string sprite = "card";
        glm::vec4 colour{1};
    };
    std::vector<Sprite> sprites;
    // A loaded set, or null (one log line) when the asset is missing or bad.
    static std::shared_ptr<const SpriteSet> Load(const std::string& name);
    // Sets loaded and not yet released, across the game.
    static int LoadedCount();
    ~SpriteSet();
    SpriteSet();
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;
};

// On a weapon model: its looks as child models, one shown.
class SkinVariants : public Component {
public:
    std::vector<Ref<GameObject>> _skins;  // default, realistic, crazy
    int shown = -1;
    void AssignSkin(int index);
    // Builds the three looks of `model` (its primitive parts) as children and hides the original.
    static SkinVariants* Dress(GameObject* model);
    // The parts of look `look` (0 default, 1 realistic, 2 crazy) of a model made of `parts`.
    static std::vector<PrimitivePart> LookParts(const std::vector<PrimitivePart>& parts, int look);
    // The look a chosen card shows: the first two trade places while realistic is the default.
    static int LookOf(int card);
};

struct WeaponShopItem {
    ShopItemData data;
    bool _isTemporarilyGemBased = false;  // a video card sold for 3 gems instead
    Ref<GameObject> card, activeOutline, bannerHolder, bannerVideoMark;
    Ref<GameObject> lockMark;  // over the card while its kind is not reached
    Ref<Image> itemImage;
    Ref<Text> bannerText;
};

struct WeaponSkinSet {
    int unlocksAtLevel = 1;
    std::vector<WeaponShopItem> setItems;  // in variant order
    Ref<GameObject> _availableAtLevelText;
    std::string KEY_ACTIVE_ITEM;
    int _weaponLevel = 1;
    bool _isUnlocked = false;
    int activeItemIndex = 0;
    glm::vec4 iconColour{1};
};

class WeaponsShop : public Component {
public:
    static constexpr int kGemPriceOfVideoCard = 3;
    std::vector<WeaponSkinSet> skinSets;
    // The picture ("model:" sprite) of a set's kind in the look of a card,
    // asked for when the shop shows its cards; empty, or unset: the sprite
    // set's plain card stands in.
    std::function<std::string(int set, int card)> pictureOf;
    ShopSavedData _shopSavedData;
    int64_t _rvCoinsValue = 2;
    std::string KEY_SHOP_DATA = "WeaponShopData";
    std::shared_ptr<const SpriteSet> set_default, set_realistic, set_crazy;
    Ref<GameObject> _shopButton;
    Ref<UIScreen> _shopScreen;
    Ref<Text> _rvCoinsButtonText, _gemBalanceText;
    std::vector<Ref<GameObject>> overlayCanvas;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void LoadShopData();
    void SaveShopData();
    void InitSkinSets();
    void OpenShop();
    void CloseShop();
    bool IsOpen() const;
    void LoadSets(bool setSprites);
    void UnloadSets();
    void SetWeaponSprites(int index);
    void ResetWeaponSprites(int index);
    void SetActiveItem(int set, int item);
    void ItemClicked(int set, int item);
    void ShopRVCallback(int set, int item);
    void GrantRVCoins();
    void RVCallbackCoins();
    void Shake(int set, int item);
    void RefreshCard(int set, int item);
    void InitSetForLevel(int set, bool isAvailable);
    // The chosen variant of the weapons at `weaponLevel` (0 when no set dresses them).
    int ActiveVariant(int weaponLevel) const;
    // What a weapon of `set` looks like on its button: the chosen card's picture, or none.
    const SpriteSet::Sprite* ButtonSprite(int set);

private:
    std::vector<Ref<GameObject>> _hiddenOverlays;
};

}  // namespace gp
