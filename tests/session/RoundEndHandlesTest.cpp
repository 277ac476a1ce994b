// The round's end runs over several seconds of waits; the objects it reads
// may be gone by the time each wait ends, and it carries on without them.
#include <gtest/gtest.h>

#include "hole/HoleFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {
struct RoundEnd : HoleFixture {};
}  // namespace

TEST_F(RoundEnd, TheTimeUpBannerGoneDuringTheWaitIsLeftAlone) {
    RectTransform* canvas = UI::CreateCanvas("canvas");
    gm->hud.timeUpText = UI::CreateElement("timeUpText", canvas);
    StartPlaying();
    gm->GameOver(true);
    Frames(1);  // the banner slides in, then the sequence waits a second
    GameObject::Destroy(canvas->gameObject());
    Frames(100);  // two seconds: past the wait, where the banner would slide out
    EXPECT_TRUE(gm->run.gameOver);
    EXPECT_FALSE(gm->run.canCollectWeapons) << "the sequence ran on past the wait";
}
