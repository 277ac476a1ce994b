/*
 * Runs the treasure chest: keys found in play are saved and flown to their slots, a full set opens
 * the prize panel, and each slot pressed there uses up one key for one prize. GiveRewardOnClick
 * picks the prize and announces it through OnCollectReward, to which Start has tied GrantReward,
 * so Start must run before a slot is pressed. _collectedRewardsCount links the steps: it selects
 * the next prize, the key to darken and the number of keys left to save. It returns to zero when
 * the emptied panel has shrunk away.
 */
#include "rewards/ChestRewardHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/CollectionsExtensions.h"

namespace gp {

namespace {
void Show(const Ref<GameObject>& r, bool v) {
    if (GameObject* g = r.get()) g->SetActive(v);
}
// 0 means the next powerup prize stays a magnet, 1 turns it into a timer; GrantReward flips the
// value after each, so the two take turns. Without a store it reads as 0.
int RotatePowerup() {
    return PrefStore::current ? PrefStore::current->GetInt(ChestRewardHandler::KEY_ROTATE_POWERUP, 0) : 0;
}
void SetRotatePowerup(int v) {
    if (PrefStore::current) PrefStore::current->SetInt(ChestRewardHandler::KEY_ROTATE_POWERUP, v);
}
}  // namespace

void ChestKey::EnableActiveKey(bool value, bool scale) const {
    GameObject* icon = _activeKeyIcon.get();
    if (!icon) return;
    icon->SetActive(value);
    // Two yoyo loops grow the icon to 1.1 and bring it back, so it ends at the scale it began
    // with.
    if (value && scale) DOScale(icon->transform, 1.1f, 0.14f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
}

void ChestKey::PlayCollectedParticle() const {
    GameObject* glow = _collectParticle.get();
    if (!glow) return;
    // A ring of light swells out of the slot and fades as the key lands.
    glow->SetActive(true);
    // Stops a swell still running from an earlier call, which would otherwise keep changing the
    // scale set next.
    DOKill(glow->transform);
    glow->transform.SetLocalScale(glm::vec3(0.6f));
    DOScale(glow->transform, 1.8f, 0.45f).SetEase(Ease::OutQuad);
    if (Image* i = glow->GetComponent<Image>()) {
        i->color.a = 0.8f;
        Ref<GameObject> ref = glow;
        DOFade(*i, 0.0f, 0.45f).OnComplete([ref] { Show(ref, false); });
    }
}

// Only changes what the slot shows and marks it opened; the prize itself is given through
// OnCollectReward. The `opened` flag is what later keeps GiveRewardOnClick and
// EnableRewardItemButtons from using the slot again.
void ChestRewardItem::ShowRewardData(const RewardData& data) {
    rewardData = data;
    opened = true;
    if (Image* i = _collectItemIcon.get()) ShowPrizeIcon(*i, data);
    if (Text* t = _collectedItemAmountText.get()) {
        // Skins get a caption in place of a bare number; for other types the amount is the text,
        // such as "200" for 200 coins.
        if (data.rewardType == RewardType::Skin || data.rewardType == RewardType::SkinTrial)
            ShowPrizeCaption(*t, data);
        else
            t->text = std::to_string(data.rewardAmount);
    }
    if (Button* b = button.get()) b->interactable = false;
    Show(_notCollectedPanel, false);
    Show(_collectedPanel, true);
}

std::vector<RewardData> ChestRewardHandler::DefaultRewardList() {
    return {{RewardType::Coins, 200}, {RewardType::Gems, 10}, {RewardType::MagnetPowerUp, 2}};
}
std::vector<RewardData> ChestRewardHandler::DefaultRewardListIteration() {
    return {{RewardType::MagnetPowerUp, 3}, {RewardType::Coins, 300}, {RewardType::Gems, 5}};
}

void ChestRewardHandler::Start() {
    // A second call must not get past this point, or it would register the reward listener again.
    if (_started) return;
    _started = true;
    const bool best = ABTest::instance && ABTest::instance->chestBestPrizeIsPowerUp;
    _rewardListToUse = best ? _rewardListIteration : _rewardList;
    Show(bestPrizeVisualGo, best);
    canOpenPanel = true;
    const int k = GetCollectedKeys();
    for (size_t i = 0; i < _chestKeysWhileCollectingKeys.size(); ++i)
        _chestKeysWhileCollectingKeys[i].EnableActiveKey(static_cast<int>(i) < k, false);
    OnCollectReward.Add(this, [this](const RewardData& d) { GrantReward(d); });
}

void ChestRewardHandler::CollectKey(const glm::vec3& position) {
    // While _keyCollected is set, further keys are not counted. The first call also turns
    // canOpenPanel off, even when the set is already full, and ShowChestRewardPanel then returns
    // at once.
    if (_keyCollected) return;
    canOpenPanel = false;
    _keyCollected = true;
    int held = GetCollectedKeys();
    if (held >= _totalKeyCount) {
        Log::Info("Collected Max Keys");
        return;
    }
    Show(_visualKeyHolder, true);
    const int k = std::min(_totalKeyCount, held + 1);
    // Saved at once, before the key's flight to its slot ends.
    SaveCollectedKeys(k);
    // Slots count from 0 and keys from 1: holding 1 key, this one makes k 2 and goes to slot 1. If
    // the row has fewer slots than there are keys, the key is already saved and only the animation
    // is left out.
    const size_t slot = static_cast<size_t>(k - 1);
    if (slot >= _chestKeysWhileCollectingKeys.size()) return;
    // A copy, because `land` uses it after this function has returned.
    const ChestKey key = _chestKeysWhileCollectingKeys[slot];
    GameObject* holder = _visualKeyHolder.get();
    GameObject* target = key._activeKeyIcon.get();
    RectTransform* holderRt = holder ? holder->GetComponent<RectTransform>() : nullptr;
    // The slot is the icon's parent, so an icon in this row must have one.
    RectTransform* targetRt =
        target ? target->transform.parent()->gameObject()->GetComponent<RectTransform>() : nullptr;
    // Ends both paths, with and without a flight: the icon lights up and the row slides away two
    // seconds later.
    auto land = [this, key] {
        key.EnableActiveKey(true, true);
        key.PlayCollectedParticle();
        Invoke("HideKeyRow", 2.0f, [this] {
            GameObject* h = _visualKeyHolder.get();
            RectTransform* rt = h ? h->GetComponent<RectTransform>() : nullptr;
            if (!rt) return;
            // The slide moves the row itself, so its place is remembered and restored once it is
            // hidden; otherwise the next showing would find it off to the side.
            const glm::vec2 home = rt->anchoredPosition;
            Ref<GameObject> ref = h;
            DOAnchorPosX(*rt, 350, 0.5f).SetEase(Ease::InBack).SetLink(LifeToken()).OnComplete([ref, home] {
                if (GameObject* g = ref.get()) {
                    g->SetActive(false);
                    if (RectTransform* r = g->GetComponent<RectTransform>()) r->anchoredPosition = home;
                }
            });
        });
    };
    // Without both rectangles there is no path to fly, but the key still lights up in its slot.
    if (!holderRt || !targetRt) {
        land();
        return;
    }
    // The key flies from where the hole swallowed it to its slot.
    Image* flying = UI::Create<Image>("flyingKey", holderRt, {96, 96});
    flying->sprite = "icon_key_outline";
    flying->color = {0.35f, 0.2f, 0.05f, 0.9f};
    flying->raycastTarget = false;
    // The face is a child of the outline, so moving, and at the end destroying, the outline takes
    // both along. Neither takes the pointer, so presses pass through the key.
    Image* face = UI::Create<Image>("flyingKeyFace", flying->GetComponent<RectTransform>(), {96, 96});
    face->sprite = "icon_key";
    face->color = {1, 0.82f, 0.15f, 1};
    face->raycastTarget = false;
    RectTransform* frt = flying->GetComponent<RectTransform>();
    frt->anchoredPosition = KeyStartIn(*holderRt, position);
    _keyFlightStart = frt->anchoredPosition;
    Ref<GameObject> fly = flying->gameObject();
    // The flying key is a child of the row and the slot's anchoredPosition is used as its goal, so
    // the slots are expected to lie directly in the row.
    DOAnchorPos(*frt, targetRt->anchoredPosition, 0.8f).SetLink(LifeToken()).OnComplete([fly, land] {
        if (GameObject* g = fly.get()) GameObject::Destroy(g);
        land();
    });
}

glm::vec2 ChestRewardHandler::KeyStartIn(const RectTransform& row, const glm::vec3& world) {
    // Below the row's canvas when the point cannot be seen (no camera, behind it).
    const glm::vec2 fallback{0, -500};
    Camera* cam = Camera::main();
    if (!cam) return fallback;
    const glm::vec3 screen = cam->WorldToScreenPoint(world);
    glm::vec2 local;
    // A depth of zero or less means the point is not in front of the camera, and its x and y would
    // mislead.
    if (screen.z <= 0 || !row.ScreenToLocal(glm::vec2(screen), local)) return fallback;
    return local;
}

int ChestRewardHandler::GetCollectedKeys() const {
    int stored = SaveManager::LoadInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 0);
    // With a total of 3, a stored 5 counts as 3 and a stored -1 as 0, with a warning; the stored
    // value is not rewritten. The inner max keeps the upper bound from falling below 0, since
    // std::clamp requires ordered bounds.
    int held = std::clamp(stored, 0, std::max(_totalKeyCount, 0));
    if (held != stored)
        Log::Warning("Stored chest keys " + std::to_string(stored) + " out of range; counted as " +
                     std::to_string(held));
    return held;
}

void ChestRewardHandler::SaveCollectedKeys(int value) {
    SaveManager::SaveInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, std::clamp(value, 0, std::max(_totalKeyCount, 0)));
}

// Reads the panel's own active flag, so a panel still shrinking after the last prize counts as
// open until it is switched off.
bool ChestRewardHandler::IsPanelOpen() const {
    GameObject* p = _chestRewardPanel.get();
    return p && p->activeSelf();
}

void ChestRewardHandler::ShowChestRewardPanel() {
    // Three outcomes: nothing when opening is barred or the panel is already up, a shake of the
    // key row when keys are lacking, and otherwise the panel.
    if (!canOpenPanel || IsPanelOpen()) return;
    if (GetCollectedKeys() < _totalKeyCount) {
        Log::Info("Not enough keys");
        Show(_visualKeyHolder, true);
        GameObject* h = _visualKeyHolder.get();
        if (h && h->transform.childCount() > 0) {
            Transform& first = *h->transform.GetChild(0);
            first.SetLocalEulerAngles({0, 0, -5});
            // Three yoyo legs run from -5 to 5, back, and to 5 again, so the shake ends tilted and
            // the rotation is set to zero afterwards.
            DOLocalRotate(first, {0, 0, 5}, 0.05f)
                .SetEase(Ease::Linear)
                .SetLoops(3, LoopType::Yoyo)
                .SetLink(LifeToken())
                .OnComplete([&first] {
                    first.SetLocalEulerAngles({0, 0, 0});
                });
        }
        Invoke("HideKeyRowAfterShake", 1.5f, [this] { Show(_visualKeyHolder, false); });
        return;
    }
    const bool best = ABTest::instance && ABTest::instance->chestBestPrizeIsPowerUp;
    // The icon follows the same stored turn that GiveRewardOnClick uses, so the prize advertised
    // is the kind of powerup the turn calls for.
    if (best)
        if (Image* i = bestPrizeIcon.get()) {
            const RewardData prize{RotatePowerup() == 1 ? RewardType::TimerPowerUp : RewardType::MagnetPowerUp, 1};
            i->sprite = PrizeSprite(prize);
            i->color = PrizeColour(prize);
        }
    OpenPanelNow();
}

// Does not look at the number of keys; ShowChestRewardPanel does that before calling it.
void ChestRewardHandler::OpenPanelNow() {
    GameObject* panel = _chestRewardPanel.get();
    if (!panel) return;
    // A fresh chest: every slot closed, the keys lit, the list shuffled. A
    // chest left open earlier resumes where it was.
    if (_collectedRewardsCount == 0) {
        for (ChestRewardItem& item : _chestRewardItems) {
            item.opened = false;
            Show(item._notCollectedPanel, true);
            Show(item._collectedPanel, false);
            if (Button* b = item.button.get()) b->interactable = true;
        }
        for (const ChestKey& k : _chestKeysWhileCollectingRewards) k.EnableActiveKey(true, false);
        CollectionsExtensions::Shuffle(_rewardListToUse);
    }
    // Must come before Open: when the screen has no content of its own set, Open starts the pop-in
    // by scaling this same object to zero, and a reset afterwards would undo that.
    panel->transform.SetLocalScale(glm::vec3(1));
    if (UIScreen* s = panel->GetComponent<UIScreen>())
        s->Open();
    else
        panel->SetActive(true);
    // Closing is offered only before the first prize has been taken.
    Show(_closeButton, _collectedRewardsCount == 0);
    Show(_touchBlocker, false);
}

// Leaves _collectedRewardsCount alone, so a chest closed part way is neither reset nor shuffled
// when OpenPanelNow runs again.
void ChestRewardHandler::CloseChestRewardPanel() {
    GameObject* panel = _chestRewardPanel.get();
    if (!panel) return;
    if (UIScreen* s = panel->GetComponent<UIScreen>())
        s->Close();
    else
        panel->SetActive(false);
}

void ChestRewardHandler::GiveRewardOnClick(int index) {
    // Once the set is used up no more slots open, also during the wait and the shrinking that
    // follow the last prize.
    if (_collectedRewardsCount >= _totalKeyCount) {
        Log::Info("Not enough keys");
        return;
    }
    if (index < 0 || index >= static_cast<int>(_chestRewardItems.size())) return;
    ChestRewardItem& item = _chestRewardItems[static_cast<size_t>(index)];
    if (item.opened || _rewardListToUse.empty()) {
        if (_rewardListToUse.empty()) Log::Error("The chest has no prizes to give");
        return;
    }
    // The blocker stays up until the delayed step in GrantReward lowers it, so one prize is shown
    // before the next slot can be pressed.
    Show(_closeButton, false);
    Show(_touchBlocker, true);
    if (GameManager* gm = GameManager::gm) Show(gm->startScreen.chestRewardButtonNewTag, false);
    // A list shorter than the chest starts again from its top.
    RewardData& prize = _rewardListToUse[static_cast<size_t>(_collectedRewardsCount) % _rewardListToUse.size()];
    if (prize.rewardType == RewardType::MagnetPowerUp && RotatePowerup() == 1)
        prize.rewardType = RewardType::TimerPowerUp;
    const RewardData data = prize;
    item.ShowRewardData(data);
    _lastOpenedSlot = index;
    if (Button* b = item.button.get()) PlayOpenBurst(*b->GetComponent<RectTransform>());
    for (auto* row : {&_chestKeysWhileCollectingKeys, &_chestKeysWhileCollectingRewards}) {
        // Keys go dark from the right: in a row of 3, the first prize darkens index 2, the second
        // index 1. A row shorter than the number of prizes taken gives a negative index and is
        // skipped.
        const int pos = static_cast<int>(row->size()) - 1 - _collectedRewardsCount;
        if (pos >= 0) (*row)[static_cast<size_t>(pos)].EnableActiveKey(false, false);
    }
    // Count and saved keys are brought up to date before the listeners run: with a total of 3, the
    // first prize leaves 2 saved. GrantReward's delayed step relies on the new count to tell
    // whether the chest is empty.
    _collectedRewardsCount += 1;
    SaveCollectedKeys(_totalKeyCount - _collectedRewardsCount);
    OnCollectReward.Invoke(data);
    Log::Info(std::to_string(index) + " Chest opened with reward type " + RewardTypeName(data.rewardType) +
              " of amount " + std::to_string(data.rewardAmount));
}

void ChestRewardHandler::PlayOpenBurst(RectTransform& slot) {
    // Sparks thrown out of the opened chest: evenly spread, a little uneven in
    // reach and size, so no two look alike and no random draw is spent.
    constexpr int kSparks = 14;
    for (int i = 0; i < kSparks; ++i) {
        // Each spark moves on by a fourteenth of a turn plus 0, 0.37 or 0.74 of that step. Spark 1
        // sits at 1.37 steps, about 35 degrees, with a reach of 285 and a side of 38; reach runs
        // from 150 to 285 and side from 22 to 38.
        const float a = 6.2831853f * (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) / kSparks;
        const float reach = 150.0f + 45.0f * static_cast<float>((i * 7) % 4);
        const float side = 22.0f + 8.0f * static_cast<float>((i * 5) % 3);
        Image* spark = UI::Create<Image>("chestSpark", &slot, {side, side});
        spark->sprite = i % 2 ? "star" : "circle";
        spark->color = i % 3 ? glm::vec4(1, 0.85f, 0.25f, 1) : glm::vec4(1, 1, 0.9f, 1);
        spark->raycastTarget = false;
        RectTransform* rt = spark->GetComponent<RectTransform>();
        rt->anchoredPosition = {0, 20};
        DOAnchorPos(*rt, glm::vec2(std::cos(a), std::sin(a)) * reach + glm::vec2(0, 20), 0.55f)
            .SetEase(Ease::OutQuad)
            .SetLink(LifeToken());
        DOScale(spark->gameObject()->transform, 0.0f, 0.6f).SetEase(Ease::InQuad).SetLink(LifeToken());
        // Later than the 0.55 second flight and the 0.6 second shrink, so a spark is already at
        // size zero when it is removed.
        GameObject::Destroy(spark->gameObject(), 0.65f);
        ++_sparksThrown;
    }
    // The opened slot pops.
    DOKill(slot.gameObject()->transform);
    // A punch cut off half way would leave the slot at an odd size, and the next one would start
    // from there.
    slot.gameObject()->transform.SetLocalScale(glm::vec3(1));
    DOPunchScale(slot.gameObject()->transform, {0.12f, 0.12f, 0}, 0.3f, 6).SetLink(LifeToken());
}

// Called through OnCollectReward. If no valid slot was opened or it has no button, `from` stays
// null and GrantPrize gets no starting place.
void ChestRewardHandler::GrantReward(const RewardData& data) {
    // A powerup flies from the slot it was found in to its button.
    const RectTransform* from = nullptr;
    if (_lastOpenedSlot >= 0 && _lastOpenedSlot < static_cast<int>(_chestRewardItems.size()))
        if (Button* b = _chestRewardItems[static_cast<size_t>(_lastOpenedSlot)].button.get())
            from = b->GetComponent<RectTransform>();
    GrantPrize(data, "Treasure chest", from);
    // The type tested is the one really handed out, after any swap, so a magnet makes the next
    // powerup a timer and a timer makes it a magnet again.
    if (data.rewardType == RewardType::MagnetPowerUp) SetRotatePowerup(1);
    if (data.rewardType == RewardType::TimerPowerUp) SetRotatePowerup(0);
    Invoke("ChestPrizeShown", 1.0f, [this] {
        Show(_touchBlocker, false);
        // Slots remain to be opened, so the panel stays up and only the blocker is lifted.
        if (_collectedRewardsCount < _totalKeyCount) return;
        GameObject* panel = _chestRewardPanel.get();
        if (!panel) return;
        Ref<GameObject> ref = panel;
        DOScale(panel->transform, 0.0f, 0.15f).SetEase(Ease::InBack).SetLink(LifeToken()).OnComplete([this, ref] {
            // Reset only when the shrink is over; an earlier reset would let GiveRewardOnClick
            // accept presses on a panel that is going away.
            _collectedRewardsCount = 0;
            if (GameObject* p = ref.get()) {
                p->SetActive(false);
                // Restored after hiding, so the panel does not flash at full size and is not left
                // at zero for the next opening.
                p->transform.SetLocalScale(glm::vec3(1));
            }
        });
    });
}

// Opened slots stay off even when `value` is true, so switching the buttons back on cannot offer a
// prize twice.
void ChestRewardHandler::EnableRewardItemButtons(bool value) {
    for (ChestRewardItem& item : _chestRewardItems)
        if (Button* b = item.button.get()) b->interactable = value && !item.opened;
}

}  // namespace gp
