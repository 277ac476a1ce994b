/*
 * Turns a prize record into something the player owns, and into the picture and caption that show
 * it. Paying switches on the prize type and hands over to a currency wallet, the shop or a powerup
 * button, reached through the GameManager singleton, which may be null. For skins the amount is a
 * catalogue index, so it is neither tested for being positive nor shown as a number. The icon
 * takes its sprite and colour from two lookups, with plain fallbacks when the shop has no answer
 * for a skin.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "hole/Powerup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "rewards/RewardData.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"

namespace gp {

// The sum is made in 64 bits and then clamped, so a full store of 2147483647 plus 1 stays there
// instead of wrapping negative. A negative count takes charges away, down to zero.
void AddOwnedPowerups(const std::string& placement, int count) {
    const std::string key = std::string(kPowerupsOwnedPrefix) + placement;
    const int64_t owned = static_cast<int64_t>(SaveManager::LoadInt(key, 0)) + count;
    SaveManager::SaveInt(key, static_cast<int32_t>(std::clamp<int64_t>(owned, 0, INT32_MAX)));
}

namespace {
// Anything but MagnetPowerUp yields the timer's button, so pass only the two powerup types. Null
// sends the caller to the saved store instead.
Powerup* PowerupButtonFor(RewardType t) {
    GameManager* gm = GameManager::gm;
    if (!gm) return nullptr;
    return t == RewardType::MagnetPowerUp ? gm->powerups.magnetPowerup.get() : gm->powerups.timerPowerup.get();
}
}  // namespace

bool GrantPrize(const RewardData& prize, const std::string& source, const RectTransform* from) {
    GameManager* gm = GameManager::gm;
    const int amount = prize.rewardAmount;
    bool granted = false;
    // Each case sets `granted` only once its prize has been handed over; a missing manager or
    // wallet, or a currency or powerup amount of zero or less, leaves it false and ends in the
    // warning below.
    switch (prize.rewardType) {
        case RewardType::Coins:
        case RewardType::Gems: {
            CurrencyManager* wallet = !gm                                     ? nullptr
                                      : prize.rewardType == RewardType::Coins ? gm->coinManager.get()
                                                                              : gm->diamondManager.get();
            if (wallet && amount > 0) {
                wallet->SpawnCoins2D({0, 0, 0}, amount);
                // Every coin the player gets is reported where it came from.
                std::string id = source;
                // The analytics id carries no spaces: a source "Lucky Wheel" is reported as
                // "LuckyWheel". The log line further down keeps the source as given.
                id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
                GameAnalytics::Resource(
                    true, prize.rewardType == RewardType::Coins ? GameManager::KEY_COINS : GameManager::KEY_DIAMONDS,
                    amount, "Reward", id);
                granted = true;
            }
            break;
        }
        case RewardType::Skin:
            // Index 0 is a valid skin here, hence no check of the amount; the shop's answer
            // decides whether the prize counts as granted.
            if (ShopManager* shop = gm ? gm->shopManager.get() : nullptr) granted = shop->UnlockSkinAsReward(amount);
            break;
        case RewardType::SkinTrial:
            if (ShopManager* shop = gm ? gm->shopManager.get() : nullptr) granted = shop->LendTrialSkin(amount);
            break;
        case RewardType::MagnetPowerUp:
        case RewardType::TimerPowerUp:
            if (amount > 0) {
                // Exactly one of the two paths may add the charges. The button saves them itself,
                // so also calling AddOwnedPowerups would pay the prize twice.
                Powerup* button = PowerupButtonFor(prize.rewardType);
                if (button) {
                    // The button saves the charges and shows its new count at once.
                    button->UpdateOwnedCount(amount);
                    // The flight is only decoration: the charges are already counted, so a hidden
                    // button or a missing layer skips it without losing the prize. One icon flies
                    // whatever the amount.
                    RectTransform* layer = button->_2DObjectParent.get();
                    if (from && layer && button->gameObject()->activeInHierarchy())
                        button->PowerUpWonVisual(Powerup::PointIn(*layer, *from), 1);
                } else {
                    AddOwnedPowerups(prize.rewardType == RewardType::MagnetPowerUp ? kMagnetPlacement : kTimerPlacement,
                                     amount);
                }
                granted = true;
            }
            break;
    }
    if (!granted)
        Log::Warning(source + ": the prize " + RewardTypeName(prize.rewardType) + " " + std::to_string(amount) +
                     " could not be granted");
    return granted;
}

// A skin without a picture, or no shop to ask, falls through to the switch and ends as "circle".
std::string PrizeSprite(const RewardData& prize) {
    if (prize.rewardType == RewardType::Skin || prize.rewardType == RewardType::SkinTrial) {
        GameManager* gm = GameManager::gm;
        ShopManager* shop = gm ? gm->shopManager.get() : nullptr;
        std::string icon = shop ? shop->FetchSkinIcon(prize.rewardAmount) : std::string();
        if (!icon.empty()) return icon;
    }
    switch (prize.rewardType) {
        case RewardType::Coins:
            return "icon_coin";
        case RewardType::Gems:
            return "icon_gem";
        case RewardType::MagnetPowerUp:
            return "icon_magnet";
        case RewardType::TimerPowerUp:
            return "icon_timer";
        default:
            return "circle";
    }
}

glm::vec4 PrizeColour(const RewardData& prize) {
    switch (prize.rewardType) {
        case RewardType::Coins:
            return {1, 0.78f, 0.1f, 1};
        case RewardType::Gems:
            return {0.3f, 0.75f, 1, 1};
        case RewardType::MagnetPowerUp:
            return {0.35f, 0.6f, 1, 1};
        case RewardType::TimerPowerUp:
            return {0.25f, 0.8f, 0.4f, 1};
        case RewardType::Skin:
        case RewardType::SkinTrial: {
            GameManager* gm = GameManager::gm;
            ShopManager* shop = gm ? gm->shopManager.get() : nullptr;
            // A skin takes its catalogue colour; an index the shop does not know, or no shop,
            // gives the violet below.
            if (const ShopItem* item = shop ? shop->Item(prize.rewardAmount) : nullptr) return item->itemColour;
            return {0.7f, 0.5f, 1, 1};
        }
    }
    return {1, 1, 1, 1};
}

void ShowPrizeIcon(Image& icon, const RewardData& prize) {
    icon.sprite = PrizeSprite(prize);
    icon.color = PrizeColour(prize);
    // A skin reads as what it is: a hole inside a rim of the skin's colour.
    const bool skin = prize.rewardType == RewardType::Skin || prize.rewardType == RewardType::SkinTrial;
    // The hole is looked up by name before one is made, so an icon reused for several prizes keeps
    // a single hole. For a prize that is not a skin it is switched off rather than destroyed,
    // ready for the next skin.
    Transform* found = icon.gameObject()->transform.Find("prizeHole");
    GameObject* hole = found ? found->gameObject() : nullptr;
    if (!hole && skin) {
        RectTransform* rt = icon.GetComponent<RectTransform>();
        // Sized once from the icon as it is now: a rim 100 wide gets a hole 62 wide. Resizing the
        // icon later through sizeDelta does not pass through here again.
        Image* h = UI::Create<Image>("prizeHole", rt, rt->sizeDelta * 0.62f);
        h->sprite = "circle";
        h->color = {0.04f, 0.04f, 0.09f, 1};
        h->raycastTarget = false;
        hole = h->gameObject();
    }
    if (hole) hole->SetActive(skin);
}

void ShowPrizeCaption(Text& label, const RewardData& prize) {
    if (prize.rewardType == RewardType::Skin)
        label.SetKey("Skin");
    else if (prize.rewardType == RewardType::SkinTrial)
        label.SetKey("prize.trial");
    else
        label.text = "+" + std::to_string(prize.rewardAmount);
}

}  // namespace gp
