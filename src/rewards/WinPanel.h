#pragma once
// The result screen, for wins, losses and the bonus reward alike: a timed
// presentation of the banner, the base reward, stars, the progress toward
// the next skin that unlocks by plays (with an offer to claim it when this
// win completes it), the multiplier count and the earnings, ending on the
// reward multiplier bar, which pays.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "rewards/RoundResult.h"

namespace gp {

class Text;
class Image;
class RectTransform;
class CanvasGroup;
class RewardMultiplier;

class WinPanel : public Component {
public:
    static constexpr const char* KEY_UNLOCKPLAYS = "UnlockPlays";

    bool isWinScreen = true;
    Ref<RewardMultiplier> rewardMultiplier;
    Ref<GameObject> panel, interactionButton;
    Ref<CanvasGroup> rootCanvasGroup;
    Ref<Text> bannerText, levelBonusText, moneyEarnedText, gemsEarnedText, multiplierText, bossDamageText;
    Ref<RectTransform> levelBonusTransform, moneyEarnedTransform, earningsBg, multiplierParent, bossDamageParent;
    Ref<GameObject> _coinsHolder, _starsHolder;
    std::vector<Ref<GameObject>> _stars;

    // The skin-progress card: the skin's picture, its fill over it, the
    // percentage and a caption.
    Ref<GameObject> skinUnlockPanel, skinUnlockGlow;
    Ref<Image> currentSkinImage, currentSkinFill;
    Ref<Text> currentSkinFillLabel, skinUnlockText;
    // The claim offer shown when this win completes the skin.
    Ref<GameObject> claimPanel, skinClaimButton, skinNoThanksButton;
    Ref<CanvasGroup> claimPanelCanvasGroup;
    Ref<Image> claimSkinIcon;
    // The picture that flies into the shop button once the offer is answered.
    Ref<RectTransform> skinContainer, skinContainerTarget, shopButton;
    // Used instead while the footer menu is on; none until it exists.
    Ref<RectTransform> shopButton_footer, skinContainerTarget_footer;
    std::vector<Ref<Image>> footerMenuIcons, fakeFooterMenuIcons;

    // The presentation waits while this is cleared: the claim offer is open.
    bool canShowReward = false;
    // Catalogue index of the plays skin whose progress is shown; -1 for none.
    int skinIndex = -1;

    // Shown arguments, for the bot and tests.
    bool shown = false;
    RoundResult result;  // what the screen shows and pays
    bool presentationDone = false;

    void ShowBanner(const RoundResult& round);
    // The loss screen's continue path (lose mode) and the bot's fallback.
    void ClaimClicked();
    // The skin claim offer: a video claims the skin; no thanks passes it up.
    void Skin_ClaimClicked();
    void SkinClaimRVCallback();
    void Skin_NoThanksClicked();
    void EnableNoThanksButton();
    // The claim offer is open and not yet answered.
    bool SkinOfferOpen() const { return _offerOpen; }
    // Base reward of the level: the tutorial's, else the table entry at the
    // pattern index, clamped to the table.
    static int BaseReward();
    // Steps of the multiplier count-up: round(multiplier × 10 − 10), halves to even.
    static int Crossed(float multiplier);

private:
    Routine Presentation();
    Routine LosePresentation();
    void ShowSkinProgress();
    Routine ShowUnlockedItem();
    Routine HideUnlockedItem(bool claimClicked);
    bool _granted = false;
    bool _offerOpen = false;  // shown and not yet answered; the first answer wins
};

}  // namespace gp
