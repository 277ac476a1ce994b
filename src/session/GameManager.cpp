#include "session/GameManager.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/storage/DateTime.h"
#include "platform/tween/TweenManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/SceneLoadingController.h"

namespace gp {

GameManager* GameManager::gm = nullptr;
GP_ON_SHUTDOWN({ GameManager::gm = nullptr; });

void GameManager::Awake() {
    if (!gm) gm = this;
    if (!SaveManager::KeyExists(KEY_GAMEFIRSTLAUNCHTIME))
        SaveManager::SaveString(KEY_GAMEFIRSTLAUNCHTIME, DateText::LocalNow());
    Application::targetFrameRate = 60;
    Application::vSyncCount = 0;
    Application::multiTouchEnabled = false;
    Application::neverSleep = true;
    Time::SetTimeScale(1);
    _totalTime = time;
}

void GameManager::OnDestroy() {
    if (gm == this) gm = nullptr;
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        GameAnalytics::Design("paused:True");
        SaveManager::SaveString(KEY_PAUSETIME, DateText::LocalNow());
        return;
    }
    if (!SaveManager::KeyExists(KEY_PAUSETIME)) return;
    auto pausedAt = DateText::ParseLocal(SaveManager::LoadString(KEY_PAUSETIME, ""));
    if (!pausedAt) return;
    double away = std::chrono::duration<double>(WallClock::UtcNow() - *pausedAt).count();
    if (away < 600) GameAnalytics::Design("paused:False");
}

void GameManager::OnApplicationQuit() { SaveManager::SaveString(KEY_LOGOUTTIME, DateText::LocalNow()); }

void GameManager::Play() { started = true; }

void GameManager::RestartGame() {
    if (TweenManager::current) TweenManager::current->KillAll();
    Scene* active = Engine::current->scenes().activeScene();
    SceneLoadingController::LoadScene(active ? active->name() : "");
}

}  // namespace gp
