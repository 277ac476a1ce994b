// The offers and banners around a level: the boss and bonus banners, the
// trial-skin pickup and its keep-it popup, the treasure key pickup and the
// start screen's gem button. The boss claim panel lives in GameManager.cpp.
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

namespace gp {

namespace {
ABTest& Tuning() {
    static ABTest fallback;  // defaults when no settings object exists (unit tests)
    return ABTest::instance ? *ABTest::instance : fallback;
}

// Depth-first over one object and everything under it, inactive ones too.
template <class F>
bool Visit(GameObject* go, F& f) {
    if (!go || go->IsDestroyed()) return false;
    if (f(go)) return true;
    for (Transform* c : go->transform.children())
        if (Visit(c->gameObject(), f)) return true;
    return false;
}
// The first object of the scene for which `f` answers true.
template <class F>
GameObject* FindInScene(Scene* scene, F f) {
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
bool OnFrequency(int storedLevel, int f) { return f == -1 || storedLevel % f == 0; }
}  // namespace

// ----------------------------------------------------------------- banners

void GameManager::PlayBanner(Sequence& running, const BannerRefs& banner) {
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
    s.Append(DOAnchorPosY(*topBar, yTop, 0.2f).From(2 * yTop).SetEase(Ease::Linear));
    s.Join(DOAnchorPosY(*bottomBar, yBottom, 0.2f).From(2 * yBottom).SetEase(Ease::Linear));
    s.Append(DOAnchorPosX(*top, 0, 0.6f).SetEase(Ease::OutBack));
    s.Join(DOAnchorPosX(*bottom, 0, 0.6f).SetEase(Ease::OutBack));
    s.Append(DOScale(top->transform(), 1.0f, 0.5f));  // the hold
    s.Append(DOAnchorPosX(*top, 1000, 0.6f).SetEase(Ease::InBack));
    s.Join(DOAnchorPosX(*bottom, -1000, 0.6f).SetEase(Ease::InBack));
    s.Join(DOAnchorPosY(*bottomBar, 2 * yBottom, 0.2f).SetEase(Ease::Linear));
    s.Join(DOAnchorPosY(*topBar, 2 * yTop, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f));
    // Hidden at the end with its bars back at rest, ready to play again.
    Ref<GameObject> panelRef = mainPanel;
    Ref<RectTransform> topBarRef = topPanel, bottomBarRef = bottomPanel;
    s.OnKill([panelRef, topBarRef, bottomBarRef, yTop, yBottom] {
        SetActive(panelRef, false);
        if (RectTransform* t = topBarRef.get()) t->anchoredPosition.y = yTop;
        if (RectTransform* b = bottomBarRef.get()) b->anchoredPosition.y = yBottom;
    });
    running = s;
}

void GameManager::AnimateBossLevelBanner() {
    if (!Tuning().boss_battle_animate_banner) return;
    PlayBanner(_bossBanner, banners.boss);
}

void GameManager::AnimateBonusLevelBanner() {
    PlayBanner(_bonusBanner, banners.bonus);
}

// -------------------------------------------------------------- trial skin

void GameManager::SetTrialSkin() {
    GameObject* pickup = FindInScene(gameObject()->scene(), [](GameObject* g) { return g->GetComponent<TrialSkin>(); });
    trialSkin = pickup;
    SetActive(trialSkin, false);
    StartRoutine(ShowTrialSkinOnceStartScreenIsSet(++_trialSkinCheck));
}

// The start sequence settles whether the shop is on the start screen only in
// its closing steps, after this check is first asked for; the pickup waits
// for that, so it never shows on a start screen without the shop.
Routine GameManager::ShowTrialSkinOnceStartScreenIsSet(int check) {
    co_await Until([this] { return canStartGameplay; });
    if (check != _trialSkinCheck || !canShopShop) co_return;
    int f = Tuning().trial_skin_frequency;
    if (f == 0) f = 1;
    int stored = levelManager ? levelManager->level : 1;
    if (!OnFrequency(stored, f)) co_return;
    if (Tuning().trial_skin_once_per_level && SaveManager::LoadInt(KEY_TRIALSKINLEVEL, -1) != -1) co_return;
    if (GameObject* g = trialSkin.get())
        if (TrialSkin* t = g->GetComponent<TrialSkin>()) t->EnableTrialSkin();
}

void GameManager::CheckTrialSkin() {
    if (ShopManager* shop = shopManager.get()) shop->InitRVSkin();
    SetTrialSkin();
}

void GameManager::ShowResultScreen(int levelNumber, double coinsEarned, float multiplier, bool win, double gemsEarned) {
    if (isHoleSkinTrialActive && trialSkinOffer.trialHoleSkinClaimPanel) {
        ShowTrialSkinClaimPopup(levelNumber, coinsEarned, multiplier, win, gemsEarned);
        return;
    }
    if (WinPanel* w = winPanel.get()) w->ShowBanner(levelNumber, coinsEarned, multiplier, win, gemsEarned);
}

void GameManager::ShowTrialSkinClaimPopup(int levelNumber, double coinsEarned, float multiplier, bool win,
                                          double gemsEarned) {
    trial_levelNumber = levelNumber;
    trial_coinsEarned = coinsEarned;
    trial_multiplier = multiplier;
    trial_isWin = win;
    trial_gemsEarned = gemsEarned;
    _trialPopupOpen = true;
    ShopManager* shop = shopManager.get();
    if (const ShopItem* item = shop ? shop->TrialSkinItem() : nullptr)
        if (Image* img = trialSkinOffer.trialHoleSkinImage.get()) {
            img->sprite = item->itemSprite;
            img->color = item->itemColour;
        }
    SetActive(trialSkinOffer.trialHoleSkinNoThanksButton, false);
    if (UIScreen* screen = trialSkinOffer.screen.get()) screen->Open();
    else SetActive(trialSkinOffer.trialHoleSkinClaimPanel, true);
    GameAnalytics::RewardedVideoSuggested("MysteryBox");
    Invoke("EnableTrialSkinNoThanksButton", noThanksDelay, [this] { EnableTrialSkinNoThanksButton(); });
}

void GameManager::EnableTrialSkinNoThanksButton() { SetActive(trialSkinOffer.trialHoleSkinNoThanksButton, true); }

void GameManager::TrialSkinClaimClicked() { ShowRV([this] { TrialSkinRVCallback(); }, "MysteryBox"); }

void GameManager::TrialSkinRVCallback() {
    // The video was watched: the skin is the player's even if the popup already closed.
    if (ShopManager* shop = shopManager.get()) shop->TrialSkinClaimed();
    CloseTrialSkinPopup();
}

void GameManager::TrialSkinNoThanksClicked() { CloseTrialSkinPopup(); }

void GameManager::CloseTrialSkinPopup() {
    if (!_trialPopupOpen) return;
    _trialPopupOpen = false;
    CancelInvoke("EnableTrialSkinNoThanksButton");
    auto openResult = [this] {
        SetActive(trialSkinOffer.trialHoleSkinClaimPanel, false);
        isHoleSkinTrialActive = false;
        if (WinPanel* w = winPanel.get())
            w->ShowBanner(trial_levelNumber, trial_coinsEarned, trial_multiplier, trial_isWin, trial_gemsEarned);
    };
    if (UIScreen* screen = trialSkinOffer.screen.get()) screen->Close(openResult);
    else openResult();
}

// ------------------------------------------------------------ treasure key

void GameManager::SetTreasureKey() {
    GameObject* key = FindInScene(gameObject()->scene(), [](GameObject* g) { return g->CompareTag("Key"); });
    treasureKey = nullptr;
    if (!key) return;
    // The tag sits on the pickup's body; the whole pickup shows or hides.
    if (SuckableItem* item = key->GetComponentInParent<SuckableItem>()) key = item->gameObject();
    treasureKey = key;
    SetActive(treasureKey, false);
    SetActive(startScreen.chestRewardButtonNewTag, false);
    const int f = Tuning().treasure_chest_key_frequency;
    SetActive(startScreen.chestRewardButton, f != 0);
    if (f == 0 || !startScreen.chestRewardButton) return;
    int stored = levelManager ? levelManager->level : 1;
    if (!OnFrequency(stored, f)) return;
    const int keyLevel = SaveManager::LoadInt(KEY_CHESTKEYLEVEL, -1);
    ChestRewardHandler* chest = chestRewardHandler.get();
    const bool allKeys = chest && chest->AreAllKeysCollected();
    if (allKeys) SetActive(startScreen.chestRewardButtonNewTag, true);
    else if (keyLevel == -1) SetActive(treasureKey, true);
    // else: this level's key is already in the chest.
}

// ------------------------------------------------------- home-screen gems

void GameManager::HomescreenGemRVClicked() { ShowRV([this] { HomescreenGemRVCallback(); }, "HomescreenGemRV"); }

void GameManager::HomescreenGemRVCallback() {
    const int value = Tuning().homescreen_gems_rv_value;
    if (value <= 0) {
        Log::Warning("homescreen_gems_rv_value is " + std::to_string(value) + "; the gem video pays nothing");
        return;
    }
    CurrencyManager* gems = diamondManager.get();
    if (!gems) return;
    gems->UpdateCurrency(value, true, false, false);
    GameAnalytics::Resource(true, KEY_DIAMONDS, value, "Homescreen", "RV");
}

}  // namespace gp
