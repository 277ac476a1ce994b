/*
 * Picks one entry of the environment list for the level and publishes its sky material and fog
 * colour as fields. InitEnvironment has to run first: both prop methods go through current(),
 * which gives null while the index is -1, so without a chosen entry they do nothing.
 */
#include "session/EnvironmentHandler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

const EnvironmentData* EnvironmentHandler::current() const {
    if (_currentEnvironmentIndex < 0 || _currentEnvironmentIndex >= static_cast<int>(_environmentOptions.size()))
        return nullptr;
    return &_environmentOptions[static_cast<size_t>(_currentEnvironmentIndex)];
}

void EnvironmentHandler::InitEnvironment() {
    int count = static_cast<int>(_environmentOptions.size());
    if (count == 0) {
        Log::Warning("No environment options in the level scene; the default sky is kept");
        _currentEnvironmentIndex = -1;
        return;
    }
    GameManager* gm = GameManager::gm;
    int level = gm && gm->levelManager ? gm->levelManager->level : 1;
    int n = LevelManager::GetLevelNumberExcludingBonus(level) % count;
    // With 3 options, number 7 gives 7 % 3 = 1, so the options repeat in a cycle. The clamp lifts
    // a negative remainder to 0.
    _currentEnvironmentIndex = (gm && gm->run.isLevel0) ? 0 : std::clamp(n, 0, count - 1);
    const EnvironmentData* e = current();
    skyMaterial = e->material;
    fogColor = e->fogColor;
}

void EnvironmentHandler::EnableEnvironmentForBoss() {
    if (const EnvironmentData* e = current())
        for (auto& p : e->props)
            if (GameObject* g = p.get()) g->SetActive(true);
}

void EnvironmentHandler::SeparateEnvironment() {
    if (const EnvironmentData* e = current())
        for (auto& p : e->props)
            if (GameObject* g = p.get()) g->transform.SetParent(nullptr, true);
}

}  // namespace gp
