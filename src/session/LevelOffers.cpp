/*
 * Runs the extras around a level: offers paid for with a video, two banners, and two pickups that
 * appear on certain levels only. The video offers share one path, in which a click goes through
 * AskVideo to the session and the reward comes back to a callback here. ShowResultScreen either
 * passes a round's result straight to the win panel or holds it in heldResult until the trial-skin
 * popup is answered. Most state sits on GameManager or in the save; this component keeps only the
 * held result, the running banners and the guards against stale waits and double answers.
 */
#include "session/LevelOffers.h"

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "economy/TrialSkin.h"
#include "hole/SuckableItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIScreen.h"
#include "rewards/ChestRewardHandler.h"
#include "rewards/WinPanel.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/TemplateLibrary.h"

namespace gp {

namespace {

// Depth-first over one object and everything under it, inactive ones too.
template <class F>
bool Visit(GameObject* go, F& f) {
    // True means stop: it travels back up the recursion, so siblings not yet visited are skipped.
    // A destroyed object ends its whole branch, children included.
    if (!go || go->IsDestroyed()) return false;
    if (f(go)) return true;
    for (Transform* c : go->transform.children())
        if (Visit(c->gameObject(), f)) return true;
    return false;
}
// What Visit skips: an object marked destroyed, or below one.
bool InDestroyedTree(const GameObject* go) {
    // Climbs from the object itself to the root. It lets code that takes objects from a list apply
    // the same rule as a search through Visit.
    for (const Transform* t = &go->transform; t; t = t->parent())
        if (t->gameObject()->IsDestroyed()) return true;
    return false;
}
// The first object of the scene for which `f` answers true.
template <class F>
GameObject* FindInScene(Scene* scene, F f) {
    // Visit only reports that something matched, so the wrapper keeps which object it was. Roots
    // are tried in scene order up to the first hit; null means no match or no scene.
    if (!scene) return nullptr;
    GameObject* found = nullptr;
    auto test = [&](GameObject* go) {
        if (!f(go)) return false;
        found = go;
        return true;
    };
    for (GameObject* root : scene->GetRootGameObjects())
        if (Visit(root, test)) break;
    return found;
}

// A level rule "every f-th stored level": -1 is every level.
bool OnFrequency(int storedLevel, int f) {
    // f must not be 0, as the remainder would divide by zero; both callers rule that out first.
    // With f = 3, stored levels 3, 6 and 9 qualify.
    return f == -1 || storedLevel % f == 0;
}
}  // namespace

// ------------------------------------------------------------- boss offer

void LevelOffers::ShowBossLevelClaimPanel() {
    GameManager* g = gm.get();
    if (!g) return;
    SetActive(g->bossOffer.bossLevelClaimPanel, true);
    SetActive(g->bossOffer.bossLevelnoThanksButton, false);
    // The delayed call carries its own Ref to the button, so it does not need the session when it
    // fires.
    Ref<GameObject> no = g->bossOffer.bossLevelnoThanksButton;
    Invoke("EnableNoThanksButton", g->noThanksDelay, [no] { SetActive(no, true); });
}
// With no session no video is asked for and `paid` never runs. The member pointer lets each offer
// name its own callback while sharing the lifetime check below.
void LevelOffers::AskVideo(const std::string& placement, void (LevelOffers::*paid)()) {
    // The reward may come after a reload began: it pays only while this lives.
    Ref<LevelOffers> self = this;
    if (GameManager* g = gm.get())
        g->ShowRV(
            [self, paid] {
                if (LevelOffers* o = self.get()) (o->*paid)();
            },
            placement);
}

void LevelOffers::BossLevelClaimClicked() {
    AskVideo("BossLevelClaim", &LevelOffers::BossLevelRVCallback);
}
// The answer is kept twice: in the run for the current session object, and in the save, which
// outlasts it.
void LevelOffers::BossLevelRVCallback() {
    GameManager* g = gm.get();
    if (!g) return;
    g->run.isBossLevel = true;
    SaveManager::SaveInt(GameManager::KEY_BOSSLEVELACTIVE, 1);
    SetActive(g->bossOffer.bossLevelClaimPanel, false);
}
// A refusal writes 0 instead of leaving the key alone, so an earlier acceptance does not linger in
// the save.
void LevelOffers::BossLevelNoThanksClicked() {
    GameManager* g = gm.get();
    if (!g) return;
    g->run.isBossLevel = false;
    SaveManager::SaveInt(GameManager::KEY_BOSSLEVELACTIVE, 0);
    SetActive(g->bossOffer.bossLevelClaimPanel, false);
}

// ----------------------------------------------------------------- banners

void LevelOffers::PlayBanner(Sequence& running, const BannerRefs& banner) {
    // The timeline in seconds: bars slide in from 0 to 0.2, texts cross to the centre until 0.8,
    // hold until 1.3, then leave by 1.9. `running` is the caller's own slot for this banner and is
    // how the next call finds a sequence still playing.
    const Ref<GameObject>& mainPanel = banner.mainPanel;
    const Ref<RectTransform>& topText = banner.topText;
    const Ref<RectTransform>& bottomText = banner.bottomText;
    const Ref<RectTransform>& topPanel = banner.topPanel;
    const Ref<RectTransform>& bottomPanel = banner.bottomPanel;
    GameObject* main = mainPanel.get();
    RectTransform* top = topText.get();
    RectTransform* bottom = bottomText.get();
    RectTransform* topBar = topPanel.get();
    RectTransform* bottomBar = bottomPanel.get();
    // Everything is checked before anything moves, so a partly wired banner stays hidden instead
    // of playing halfway.
    if (!main || !top || !bottom || !topBar || !bottomBar || !TweenManager::current) return;
    // A banner still playing stops first and puts its bars back, so the rest
    // positions read below are the real ones.
    if (running.IsActive()) running.Kill();

    main->SetActive(true);
    top->anchoredPosition.x = -1000;
    bottom->anchoredPosition.x = 1000;
    const float yTop = topBar->anchoredPosition.y;
    const float yBottom = bottomBar->anchoredPosition.y;

    Sequence s = TweenManager::current->CreateSequence();
    // Each bar starts at twice its rest offset: one resting at y -100 comes in from -200, one at
    // 100 from 200. The same formula thus serves both bars, though a bar resting at 0 would not
    // move.
    s.Append(DOAnchorPosY(*topBar, yTop, 0.2f).From(2 * yTop).SetEase(Ease::Linear));
    s.Join(DOAnchorPosY(*bottomBar, yBottom, 0.2f).From(2 * yBottom).SetEase(Ease::Linear));
    s.Append(DOAnchorPosX(*top, 0, 0.6f).SetEase(Ease::OutBack));
    s.Join(DOAnchorPosX(*bottom, 0, 0.6f).SetEase(Ease::OutBack));
    // For a text already at scale 1 this tween changes nothing visible, so it works as a
    // half-second pause before the exit.
    s.Append(DOScale(top->transform(), 1.0f, 0.5f));  // the hold
    s.Append(DOAnchorPosX(*top, 1000, 0.6f).SetEase(Ease::InBack));
    s.Join(DOAnchorPosX(*bottom, -1000, 0.6f).SetEase(Ease::InBack));
    s.Join(DOAnchorPosY(*bottomBar, 2 * yBottom, 0.2f).SetEase(Ease::Linear));
    s.Join(DOAnchorPosY(*topBar, 2 * yTop, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f));
    // Hidden at the end with its bars back at rest, ready to play again.
    Ref<GameObject> panelRef = mainPanel;
    Ref<RectTransform> topBarRef = topPanel, bottomBarRef = bottomPanel;
    // The kill hook also runs when a new call cuts the banner short, which is what makes the rest
    // heights readable again. The texts need no reset, as each play sets their x before it starts.
    s.OnKill([panelRef, topBarRef, bottomBarRef, yTop, yBottom] {
        SetActive(panelRef, false);
        if (RectTransform* t = topBarRef.get()) t->anchoredPosition.y = yTop;
        if (RectTransform* b = bottomBarRef.get()) b->anchoredPosition.y = yBottom;
    });
    running = s;
}

// This banner can be switched off in the tuning, while the bonus one plays whenever it is asked
// for. Each has its own sequence, so starting one does not cut off the other.
void LevelOffers::AnimateBossLevelBanner() {
    GameManager* g = gm.get();
    if (!g || !ABTest::Get().boss_battle_animate_banner) return;
    PlayBanner(_bossBanner, g->banners.boss);
}

void LevelOffers::AnimateBonusLevelBanner() {
    GameManager* g = gm.get();
    if (!g) return;
    PlayBanner(_bonusBanner, g->banners.bonus);
}

// -------------------------------------------------------------- trial skin

void LevelOffers::SetTrialSkin() {
    GameManager* g = gm.get();
    if (!g) return;
    // A scene holds one pickup; only with more does scene order pick the first.
    Scene* scene = gameObject()->scene();
    GameObject* pickup = nullptr;
    int inScene = 0;
    // Only pickups in this component's scene count. The increment must stay last in the condition,
    // so that it counts matches alone, and the loop runs on past the first to notice a second.
    for (TrialSkin* t : TrialSkin::Live())
        if (t->gameObject() && t->gameObject()->scene() == scene && ++inScene == 1) pickup = t->gameObject();
    if (inScene > 1) pickup = FindInScene(scene, [](GameObject* o) { return o->GetComponent<TrialSkin>(); });
    // A null result is stored as well, so no handle from an earlier call is left behind.
    g->trialSkin = pickup;
    SetActive(g->trialSkin, false);
    // The counter goes up before it is passed, so a wait started earlier no longer matches and
    // ends without showing the pickup.
    StartRoutine(ShowTrialSkinOnceStartScreenIsSet(++_trialSkinCheck));
}

// The start sequence settles whether the shop is on the start screen only in
// its closing steps, after this check is first asked for; the pickup waits
// for that, so it never shows on a start screen without the shop.
Routine LevelOffers::ShowTrialSkinOnceStartScreenIsSet(int check) {
    // The routine stops with this component, so `this` outlives the wait.
    co_await Until([this] { return !gm || gm->run.canStartGameplay; });
    GameManager* g = gm.get();
    // The wait also ends when the session goes away, hence the null test first.
    if (!g || check != _trialSkinCheck || !g->run.canShopShop) co_return;
    int f = ABTest::Get().trial_skin_frequency;
    // Here 0 means every level, just like 1, whereas for the treasure key it means off.
    if (f == 0) f = 1;
    int stored = g->levelManager ? g->levelManager->level : 1;
    if (!OnFrequency(stored, f)) co_return;
    // An unset key reads as -1. With the once-per-level setting on, any saved value keeps the
    // pickup hidden.
    if (ABTest::Get().trial_skin_once_per_level && SaveManager::LoadInt(GameManager::KEY_TRIALSKINLEVEL, -1) != -1)
        co_return;
    if (GameObject* o = g->trialSkin.get())
        if (TrialSkin* t = o->GetComponent<TrialSkin>()) t->EnableTrialSkin();
}

void LevelOffers::CheckTrialSkin() {
    GameManager* g = gm.get();
    if (!g) return;
    if (ShopManager* shop = g->shopManager.get()) shop->InitRVSkin();
    SetTrialSkin();
}

void LevelOffers::ShowResultScreen(const RoundResult& result) {
    GameManager* g = gm.get();
    if (!g) return;
    // The panel is part of the test because without it the offer could not be answered and the
    // result would stay held back.
    if (g->run.isHoleSkinTrialActive && g->trialSkinOffer.trialHoleSkinClaimPanel) {
        ShowTrialSkinClaimPopup(result);
        return;
    }
    if (WinPanel* w = g->winPanel.get()) w->ShowBanner(result);
}

void LevelOffers::ShowTrialSkinClaimPopup(const RoundResult& result) {
    GameManager* g = gm.get();
    if (!g) return;
    // Kept as a copy, since the caller's result may be a temporary that is gone long before the
    // player answers.
    heldResult = result;
    _trialPopupOpen = true;
    ShopManager* shop = g->shopManager.get();
    // With no shop or no trial item the picture stays as it was, but the popup still opens,
    // because the result now waits for its answer.
    if (const ShopItem* item = shop ? shop->TrialSkinItem() : nullptr)
        if (Image* img = g->trialSkinOffer.trialHoleSkinImage.get()) {
            img->sprite = item->itemSprite;
            img->color = item->itemColour;
        }
    SetActive(g->trialSkinOffer.trialHoleSkinNoThanksButton, false);
    // CloseTrialSkinPopup makes the same choice between screen and bare panel, so the two must be
    // kept in step.
    if (UIScreen* screen = g->trialSkinOffer.screen.get())
        screen->Open();
    else
        SetActive(g->trialSkinOffer.trialHoleSkinClaimPanel, true);
    GameAnalytics::RewardedVideoSuggested("MysteryBox");
    Ref<GameObject> no = g->trialSkinOffer.trialHoleSkinNoThanksButton;
    // CloseTrialSkinPopup cancels this call by its name, so both strings must match.
    Invoke("EnableTrialSkinNoThanksButton", g->noThanksDelay, [no] { SetActive(no, true); });
}

void LevelOffers::TrialSkinClaimClicked() {
    AskVideo("MysteryBox", &LevelOffers::TrialSkinRVCallback);
}

void LevelOffers::TrialSkinRVCallback() {
    // The video was watched: the skin is the player's even if the popup already closed.
    GameManager* g = gm.get();
    if (ShopManager* shop = g ? g->shopManager.get() : nullptr) shop->TrialSkinClaimed();
    CloseTrialSkinPopup();
}

void LevelOffers::TrialSkinNoThanksClicked() {
    CloseTrialSkinPopup();
}

void LevelOffers::CloseTrialSkinPopup() {
    GameManager* g = gm.get();
    // A refusal followed by a late video reward arrives here twice; the second finds the flag
    // cleared and stops.
    if (!g || !_trialPopupOpen) return;
    _trialPopupOpen = false;
    // After a quick answer the delayed call would otherwise still fire and activate the refusal
    // button on a closed popup.
    CancelInvoke("EnableTrialSkinNoThanksButton");
    Ref<LevelOffers> self = this;
    auto openResult = [self] {
        // Runs when the screen has finished closing, or at once if there is none. Component and
        // session are looked up again because the closing may outlast them. The trial flag is
        // cleared before the win panel takes the held result, so a later result goes there
        // directly.
        LevelOffers* o = self.get();
        GameManager* session = o ? o->gm.get() : nullptr;
        if (!session) return;
        SetActive(session->trialSkinOffer.trialHoleSkinClaimPanel, false);
        session->run.isHoleSkinTrialActive = false;
        if (WinPanel* w = session->winPanel.get()) w->ShowBanner(o->heldResult);
    };
    if (UIScreen* screen = g->trialSkinOffer.screen.get())
        screen->Close(openResult);
    else
        openResult();
}

// ------------------------------------------------------------ treasure key

void LevelOffers::SetTreasureKey() {
    GameManager* g = gm.get();
    if (!g) return;
    // Keys come from pickup templates; a scene holds one, and only with more
    // does scene order pick the first.
    auto isKey = [](GameObject* o) { return o->CompareTag("Key"); };
    Scene* scene = gameObject()->scene();
    GameObject* key = nullptr;
    int inScene = 0;
    // InDestroyedTree makes this list follow the same rule as FindInScene, so both routes agree on
    // which keys exist.
    for (GameObject* body : TemplateLibrary::LivePickupBodies())
        if (body->scene() == scene && !InDestroyedTree(body) && isKey(body) && ++inScene == 1) key = body;
    if (inScene > 1) key = FindInScene(scene, isKey);
    // Cleared before the return, so a scene without a key keeps no old handle. That return also
    // leaves the chest button as it was.
    g->treasureKey = nullptr;
    if (!key) return;
    // The tag sits on the pickup's body; the whole pickup shows or hides.
    if (SuckableItem* item = key->GetComponentInParent<SuckableItem>()) key = item->gameObject();
    g->treasureKey = key;
    // Key and tag start hidden, so each early return below leaves them that way.
    SetActive(g->treasureKey, false);
    SetActive(g->startScreen.chestRewardButtonNewTag, false);
    const int f = ABTest::Get().treasure_chest_key_frequency;
    SetActive(g->startScreen.chestRewardButton, f != 0);
    // Frequency 0 switches the feature off, button included, and must not reach OnFrequency. With
    // no chest button wired the key is not offered either.
    if (f == 0 || !g->startScreen.chestRewardButton) return;
    int stored = g->levelManager ? g->levelManager->level : 1;
    if (!OnFrequency(stored, f)) return;
    const int keyLevel = SaveManager::LoadInt(GameManager::KEY_CHESTKEYLEVEL, -1);
    ChestRewardHandler* chest = g->chestRewardHandler.get();
    const bool allKeys = chest && chest->AreAllKeysCollected();
    // A full chest gets the tag and no further key. With f = 2, stored level 4 and no key saved
    // yet, the key appears; at level 5 the check above has already returned.
    if (allKeys)
        SetActive(g->startScreen.chestRewardButtonNewTag, true);
    else if (keyLevel == -1)
        SetActive(g->treasureKey, true);
    // else: this level's key is already in the chest.
}

// ------------------------------------------------------- home-screen gems

void LevelOffers::HomescreenGemRVClicked() {
    AskVideo("HomescreenGemRV", &LevelOffers::HomescreenGemRVCallback);
}

void LevelOffers::HomescreenGemRVCallback() {
    const int value = ABTest::Get().homescreen_gems_rv_value;
    // Tested before anything else, so a negative setting cannot be passed on as a pay-out.
    if (value <= 0) {
        Log::Warning("homescreen_gems_rv_value is " + std::to_string(value) + "; the gem video pays nothing");
        return;
    }
    GameManager* g = gm.get();
    CurrencyManager* gems = g ? g->diamondManager.get() : nullptr;
    // Without a currency manager nothing is paid, and so nothing is reported below.
    if (!gems) return;
    gems->UpdateCurrency(value, true, false, false);
    GameAnalytics::Resource(true, GameManager::KEY_DIAMONDS, value, "Homescreen", "RV");
}

}  // namespace gp
