/*
 * Runs the boot sequence as a coroutine: it sets frame and input options, starts loading the next
 * scene but holds it back, waits for the publisher's services or the time-out, then lets the scene
 * in.
 */
#include "session/BootGame.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/publisher/PublisherServices.h"
#include "platform/tween/TweenManager.h"
#include "services/GameAnalytics.h"

namespace gp {

void BootGame::Start() { StartRoutine(BootRoutine()); }

Routine BootGame::BootRoutine() {
    Application::targetFrameRate = 60;
    Application::vSyncCount = 0;
    Application::multiTouchEnabled = false;
    float elapsed = 0;
    GameAnalytics::Design("FTUE:BeforeLoading");

    auto& scenes = Engine::current->scenes();
    // Scene 0 leads to scene 1, which is also the choice when no scene is active.
    int next = scenes.activeScene() ? scenes.activeScene()->buildIndex() + 1 : 1;
    auto op = scenes.LoadSceneAsync(scenes.NameOfBuildIndex(next));
    op->allowSceneActivation = false;

    if (TweenManager::current) TweenManager::current->SetCapacity(2000, 50);

    auto ready = [] {
        PublisherServices* s = PublisherServices::current;
        return s && s->IsReady() && s->IsRemoteConfigReady();
    };
    // The services are tested before each wait, so if they are ready already no frame is spent
    // here.
    while (elapsed < timeout && !ready()) {
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    GameAnalytics::Design("FTUE:AfterLoading");
    op->allowSceneActivation = true;
    co_await Until([&op] { return op->isDone; });
}

}  // namespace gp
