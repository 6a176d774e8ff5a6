// Scenes: named lists of root objects, loaded alone or additively.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/delegate.h"

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool loaded_ = false;
    friend class Runtime;
    friend class GameObject;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Scenes come from a builder registered here, else from the resource "Scenes/" + name.
    static void RegisterScene(std::string name, Builder builder);
    // Loads at the end of the frame (a second request for a scene being loaded does nothing).
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once; for start-up and tests.
    static Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* GetSceneByName(std::string_view name);
    // Loaded, or requested and about to be.
    static bool IsLoaded(std::string_view name);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // Keeps a root object across single scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // Raised once per load, single or additive, from LoadScene or LoadSceneNow: after the scene is built
    // and its active objects are woken and enabled (before their Start). A load that fails raises nothing.
    // The handlers belong to the live runtime's objects: the list is emptied when a runtime ends.
    static inline Event<Scene*, LoadSceneMode> sceneLoaded;
};

}  // namespace engine
