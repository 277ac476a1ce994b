/*
 * Changes scenes by way of the empty one, so the old scene's assets can be released before the
 * next scene is built. The work runs as a routine on an object kept across loads, because the
 * scene that asked for it goes away midway. A static flag admits one load at a time.
 */
#include "session/SceneLoadingController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"

namespace gp {

bool SceneLoadingController::m_isAlreadyLoading = false;
GP_ON_SHUTDOWN({ SceneLoadingController::m_isAlreadyLoading = false; });

void SceneLoadingController::LoadScene(const std::string& sceneName) {
    if (m_isAlreadyLoading) {
        Log::Error("[ERROR] A loading is already running");
        // The request is dropped, not queued.
        return;
    }
    GameObject* go = GameObject::Create("SceneLoadingController");
    GameObject::DontDestroyOnLoad(go);
    auto* loader = go->AddComponent<SceneLoadingController>();
    loader->StartRoutine(loader->LoadRoutine(sceneName));
}

// Takes the name by value: the routine outlives the caller's string.
Routine SceneLoadingController::LoadRoutine(std::string sceneName) {
    m_isAlreadyLoading = true;
    auto& scenes = Engine::current->scenes();
    // Every way out of the routine clears the flag: one failed load must not
    // block every later one.
    struct ClearFlag {
        ~ClearFlag() { SceneLoadingController::m_isAlreadyLoading = false; }
    } clearOnExit;

    auto empty = scenes.LoadSceneAsync(kEmptyScene);
    co_await Until([&empty] { return empty->isDone; });
    // Must follow the empty scene's load; until then the old scene still uses its assets.
    auto unload = scenes.UnloadUnusedAssetsAsync();
    co_await Until([&unload] { return unload->isDone; });
    // Garbage collection: nothing to collect with owned memory.
    auto target = scenes.LoadScene(sceneName);
    if (target->failed) Log::Error("Scene '" + sceneName + "' could not be loaded");
    m_isAlreadyLoading = false;
    GameObject::Destroy(gameObject());
}

}  // namespace gp
