#pragma once
// Scenes are registered builders by name. Loading follows the background-load
// model: a load completes at the end of a frame, and when its activation is
// held it waits, loaded, until allowed. Activating a scene unloads the others
// (objects marked to survive loads live in the persistent scene).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace gp {

class GameObject;
class Engine;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t ObjectCount() const { return _objects.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _objects;  // every object of the scene, any depth
};

struct AsyncOperation {
    bool allowSceneActivation = true;
    float progress = 0;  // 0.9 once loaded and held, 1 when done
    bool isDone = false;
    bool failed = false;
    std::string sceneName;
    Event<> completed;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Build indices follow registration order.
    void Register(const std::string& name, Builder builder);
    bool Exists(const std::string& name) const;
    int BuildIndexOf(const std::string& name) const;
    std::string NameOfBuildIndex(int index) const;

    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Activates at the end of the current frame.
    std::shared_ptr<AsyncOperation> LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync();
    bool IsLoading() const { return !_pending.empty(); }

    Scene* activeScene() const { return _active; }
    Scene* persistentScene() const { return _persistent.get(); }
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return _scenes; }
    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    SceneManager();
    ~SceneManager();

private:
    friend class Engine;
    friend class GameObject;
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        bool loaded = false;
        bool assetsOnly = false;
    };
    // End of frame: finish loads, activate the first allowed one.
    void Process(Engine& engine);
    void Activate(Engine& engine, const std::string& name, AsyncOperation& op);
    void DestroyAll(Engine& engine);
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> _registry;
    std::vector<Pending> _pending;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
};

}  // namespace gp
