/*
 * Owns the game objects of each scene and carries the program from one scene to the next. Load
 * requests queue in _pending; Process marks them loaded and finishes them in request order, and
 * Activate tears down the current scenes before it runs the new one's registered builder. The
 * persistent scene is kept outside _scenes, so activation does not unload it and only DestroyAll
 * empties it.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace gp {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
Scene::~Scene() = default;

// Filters the flat object list by missing parent. The result is a separate list of non-owning
// pointers, so callers can destroy the roots while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& g : _objects)
        if (!g->transform.parent()) out.push_back(g.get());
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->_scene = this;
    // The size before the push is the slot the object is about to take; Release relies on this
    // index to find it without a search.
    go->_sceneIndex = _objects.size();
    _objects.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    size_t i = go->_sceneIndex;
    GP_ASSERT(i < _objects.size() && _objects[i].get() == go, "the object is released by the scene that holds it");
    std::unique_ptr<GameObject> out = std::move(_objects[i]);
    // Swap-remove keeps removal O(1); object order in a scene carries no meaning.
    if (i + 1 != _objects.size()) {
        // With five objects, releasing slot 1 moves the object from slot 4 into it and leaves
        // four.
        _objects[i] = std::move(_objects.back());
        // The moved object must learn its new slot, or its own release would fail the assertion
        // above.
        _objects[i]->_sceneIndex = i;
    }
    _objects.pop_back();
    go->_scene = nullptr;
    return out;
}

SceneManager::SceneManager() {
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    _persistent->_loaded = true;
    // Objects created before any scene load live here, like an editor's untitled scene.
    _scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    _scenes.back()->_loaded = true;
    _active = _scenes.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
    for (auto& e : _registry)
        if (e.name == name) {
            // Replacing the builder in place keeps the scene's build index.
            e.builder = std::move(builder);
            return;
        }
    _registry.push_back({name, std::move(builder)});
}

bool SceneManager::Exists(const std::string& name) const { return BuildIndexOf(name) >= 0; }

int SceneManager::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < _registry.size(); ++i)
        if (_registry[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_registry.size())) return {};
    return _registry[static_cast<size_t>(index)].name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' is not registered and cannot be loaded");
        // An unknown name yields an operation that is already done and never queued, so Process
        // will not invoke its completed event.
        op->failed = true;
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    _pending.push_back({op, false, false});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name) { return LoadSceneAsync(name); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssetsAsync() {
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({op, false, true});
    return op;
}

// Finishes what it can of the queue. At most one scene activates per call: with scene A, an asset
// request and scene B queued, A activates, the asset request completes, and B waits for the next
// call.
void SceneManager::Process(Engine& engine) {
    // Everything requested so far has finished loading in the background.
    for (auto& p : _pending)
        if (!p.loaded) {
            p.loaded = true;
            p.op->progress = p.assetsOnly ? 1.0f : 0.9f;
        }
    // Activate in request order; a held activation holds the queue behind it.
    bool activatedScene = false;
    while (!_pending.empty()) {
        Pending& front = _pending.front();
        if (!front.assetsOnly) {
            if (!front.op->allowSceneActivation || activatedScene) break;
            // This copy keeps the operation alive once its queue entry is erased, which also ends
            // the use of front. Erasing before the callbacks run lets them queue new requests
            // without disturbing this entry.
            std::shared_ptr<AsyncOperation> op = front.op;
            _pending.erase(_pending.begin());
            Activate(engine, op->sceneName, *op);
            activatedScene = true;
        } else {
            std::shared_ptr<AsyncOperation> op = front.op;
            _pending.erase(_pending.begin());
            op->isDone = true;
            op->completed.Invoke();
        }
    }
}

void SceneManager::Activate(Engine& engine, const std::string& name, AsyncOperation& op) {
    engine.beforeSceneActivation.Invoke();
    // Unload every scene but the persistent one.
    std::vector<std::unique_ptr<Scene>> old;
    // The old scenes move to a local list, so _scenes is already empty while destroy hooks and
    // sceneUnloaded handlers run.
    old.swap(_scenes);
    for (auto& s : old) {
        for (GameObject* root : s->GetRootGameObjects()) engine.DestroyNow(root);
        engine.FlushDestroys();  // objects destroyed by OnDestroy hooks
        s->_loaded = false;
        sceneUnloaded.Invoke(*s);
    }
    // The scenes are freed only after the loop, so each sceneUnloaded handler received a scene
    // that still existed, though its roots had been destroyed.
    old.clear();
    int index = BuildIndexOf(name);
    _scenes.push_back(std::make_unique<Scene>(name, index));
    Scene& scene = *_scenes.back();
    _active = &scene;
    Time::MarkLevelLoad();
    try {
        Engine::ConstructionScope scope;
        _registry[static_cast<size_t>(index)].builder(scene);
    } catch (const std::exception& ex) {
        Log::Error("Scene '" + name + "' failed to build: " + ex.what());
        // A builder that throws does not bring the old scenes back: the new scene stays active
        // with whatever was built, and the operation ends both done and failed.
        op.failed = true;
    }
    scene._loaded = true;
    op.progress = 1;
    // Set before the events below, so their handlers see a finished operation.
    op.isDone = true;
    sceneLoaded.Invoke(scene);
    op.completed.Invoke();
}

void SceneManager::DestroyAll(Engine& engine) {
    // Requests still waiting are dropped without being marked done or invoking completed.
    _pending.clear();
    for (auto& s : _scenes)
        for (GameObject* root : s->GetRootGameObjects()) engine.DestroyNow(root);
    // Persistent roots go after those of the ordinary scenes. The persistent Scene itself and the
    // registry remain.
    for (GameObject* root : _persistent->GetRootGameObjects()) engine.DestroyNow(root);
    engine.FlushDestroys();
    _scenes.clear();
    _active = nullptr;
}

}  // namespace gp
