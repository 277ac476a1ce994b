#pragma once
// The controller of one level, from scene load to reload; the hub through
// which the level's managers reach each other.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class MenuManager;

class GameManager : public Component {
public:
    static GameManager* gm;

    static constexpr const char* KEY_GAMEFIRSTLAUNCHTIME = "FirstLaunchTime";
    static constexpr const char* KEY_LOGOUTTIME = "LogoutTime";
    static constexpr const char* KEY_PAUSETIME = "PauseTime";

    MenuManager* ui = nullptr;  // registered by MenuManager; lives as long as this scene

    bool started = false;
    bool gameOver = false;
    bool canStartGameplay = false;
    float time = 30;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void Play();
    void RestartGame();

private:
    float _totalTime = 30;
};

}  // namespace gp
