#pragma once
// The offers and banners around a level: the boss battle for a video, the
// boss and bonus banners, the trial-skin pickup and its keep-it popup (which
// holds the round's result back until answered), the treasure key pickup
// and the start screen's gem video. Lives on the level session's object and
// is wired by it.
#include <string>

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"
#include "rewards/RoundResult.h"

namespace gp {

class GameManager;
class RectTransform;
struct BannerRefs;

class LevelOffers : public Component {
public:
    Ref<GameManager> gm;  // the session these offers belong to

    void ShowBossLevelClaimPanel();
    void BossLevelClaimClicked();
    void BossLevelNoThanksClicked();

    void AnimateBossLevelBanner();
    void AnimateBonusLevelBanner();

    void SetTrialSkin();
    void CheckTrialSkin();
    // Opens the result screen, or first the keep-it offer while a trial skin is worn.
    void ShowResultScreen(const RoundResult& result);
    void ShowTrialSkinClaimPopup(const RoundResult& result);
    void TrialSkinClaimClicked();
    void TrialSkinNoThanksClicked();

    void SetTreasureKey();
    void HomescreenGemRVClicked();

    // The result held back while the keep-it offer is open.
    RoundResult heldResult;

private:
    // Asks the session for a video at `placement`; `paid` runs when it was watched.
    void AskVideo(const std::string& placement, void (LevelOffers::*paid)());
    void BossLevelRVCallback();
    void TrialSkinRVCallback();
    void HomescreenGemRVCallback();
    Routine ShowTrialSkinOnceStartScreenIsSet(int check);
    void CloseTrialSkinPopup();
    void PlayBanner(Sequence& running, const BannerRefs& banner);
    Sequence _bossBanner, _bonusBanner;
    int _trialSkinCheck = 0;       // a newer SetTrialSkin call supersedes a waiting one
    bool _trialPopupOpen = false;  // the held result opens once, whichever answer comes first
};

}  // namespace gp
