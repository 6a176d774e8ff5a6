// The engine instance: scenes, the component lists, clocks and the frame loop.
//
// One Step(dt) runs, in this order:
//   1. clocks                (frame count, game and real time)
//   2. input                 (messages from other threads, queued input events, Phase::Input hooks)
//   3. timers                (Invoke / InvokeRepeating, delayed destroys, Phase::Timers hooks)
//   4. physics               (2D trigger enter and exit, Phase::Physics hooks)
//   5. per-frame hooks       (pending Start, then Update in component creation order, Phase::Update hooks:
//                             the behaviour trees tick here; only components whose class overrides the
//                             hook are called, component.h)
//   6. coroutines
//   7. animation and tweens  (Phase::Animation hooks)
//   8. after-update hooks    (LateUpdate in creation order, Phase::LateUpdate hooks)
//   9. cameras               (for each camera by depth: Camera::onPreCull, then its view rectangle and mask
//                             are recorded for the renderers' visibility)
//  10. end of frame          (WaitForEndOfFrame coroutines, Phase::EndOfFrame hooks: the levels of playing
//                             sounds, deferred destroy, scene loads and their sceneLoaded events,
//                             RuntimeService::FrameEnded: changed preferences go to the save writer)
// Core knows no module above it: physics, preferences and the simulated Android side install their
// services when a runtime is built (Runtime::AddModuleInstaller), so their frame steps are the first
// hooks of their phase (the physics step the first Phase::Physics hook, the simulated Android side's
// clock the first Phase::Input hook).
// The same order runs headless and in the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/coroutine/coroutine.h"

namespace engine {

class Resources;
class Input;
class WallClock;

enum class Phase { Input, Timers, Physics, Update, Animation, LateUpdate, EndOfFrame };

// A module's per-runtime state (the tween player, the interface's event system, ...): made on first use
// through Runtime::Service<T>(), destroyed with the runtime after its scenes, newest first. The runtime
// tells every service, in the order they were made, of the moments a module may need besides its phase
// hooks.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    // The end of every frame, after the deferred destroys and scene loads.
    virtual void FrameEnded() {}
    // After the components' OnApplicationQuit / OnApplicationPause hooks.
    virtual void ApplicationQuit() {}
    virtual void ApplicationPause(bool /*paused*/) {}
    // Shutdown: before the scenes are taken down, and once they are gone.
    virtual void ShutdownBegins() {}
    virtual void ShutdownEnded() {}
};

struct RuntimeOptions {
    // Resources are read from `assets`, with `overlay` (when set) laid over it; `generated` (the build's
    // output, such as the compiled tables) is searched last.
    std::filesystem::path assets = MINECASTLE_ASSETS_DIR;
    std::filesystem::path overlay;
    std::filesystem::path generated = MINECASTLE_GENERATED_ASSETS_DIR;
    // The application's persistent data folder (save file, preferences, logs).
    std::filesystem::path dataDir;
    std::string productName = "minecastle";
    std::string identifier = "com.minecastle.game";
    uint32_t seed = 0;
    // Logical screen size in pixels (portrait phone).
    int screenWidth = 720;
    int screenHeight = 1280;
    // Null: the real local clock.
    std::shared_ptr<WallClock> wallClock;
    // Off: the framework's bootstrap starts no debug command service, so runs side by side on one machine
    // do not compete for its port.
    bool debugCommandService = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; there is one at a time.
    static Runtime& Current();
    static bool Exists();

    // One frame of `dt` seconds of real time.
    void Step(double dt);
    // Application quit: the quit hooks run, the flag is set; the driver stops stepping.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    // Pause and resume, delivered to the pause hooks of every active component.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Runs the quit hooks, destroys every scene and stops coroutines (the destructor does it too).
    void Shutdown();

    // Hooks of later modules at fixed places of the frame; ids start at 1.
    int AddPhaseHook(Phase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    // A module whose service every runtime needs from the start registers an installer when its library
    // loads; each runtime runs the installers, in the order they were registered, at the end of its
    // construction (there a module makes its services and adds the first hooks of their phases).
    static void AddModuleInstaller(std::function<void(Runtime&)> install);

    // The runtime's instance of a module service; T is built from (Runtime&) on first use.
    template <class T>
    T& Service() {
        static_assert(std::is_base_of_v<RuntimeService, T>);
        for (auto& [type, service] : services_) {
            if (type == typeid(T)) return static_cast<T&>(*service);
        }
        // Built before it is listed, so a service that asks for another in its constructor gets it.
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        services_.emplace_back(typeid(T), std::move(made));
        return ref;
    }
    template <class T>
    T* FindService() const {
        for (auto& [type, service] : services_) {
            if (type == typeid(T)) return static_cast<T*>(service.get());
        }
        return nullptr;
    }

    // Work handed to the game thread from any thread; runs in the next frame's input step.
    void Post(std::function<void()> work);

    // Clocks.
    uint64_t frameCount() const { return frame_; }
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    WallClock& wallClock() const { return *wallClock_; }

    // Services.
    Resources& resources() const { return *resources_; }
    Input& input() const { return *input_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    const RuntimeOptions& options() const { return options_; }

    // Application settings, recorded.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // Scenes.
    Scene* activeScene() const { return activeScene_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    // Look-ups over the loaded scenes, in component creation order; "inactive" means the object is off
    // (a disabled component on an active object is found).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_.items) {
            if (!c || c->IsPendingDestroy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->gameObject()->activeInHierarchy()) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_.items) {
            if (!c || c->IsPendingDestroy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(t);
            }
        }
        return out;
    }
    size_t componentCount() const { return liveComponents_; }

    // While a tree is built (templates, scenes) no creation hook runs; the end wakes the whole tree.
    bool Constructing() const { return constructing_ > 0; }
    void BeginConstruct() { ++constructing_; }
    void EndConstruct(GameObject* root);

    // Calls a hook of a component, reporting an escaping error on the log stream.
    template <class F>
    void Guard(const Component* c, const char* hook, F&& f) {
        try {
            f();
        } catch (...) {
            ReportHookError(c, hook, std::current_exception());
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Object;
    friend class SceneManager;

    struct Invocation {
        int id;
        Handle<Component> owner;
        const Component* ownerRaw;
        std::function<void()> action;
        double due;
        double period;  // < 0: once
    };
    struct DelayedDestroy {
        Handle<Object> target;
        double due;
    };
    struct PhaseHook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };

    // Object model, called by GameObject and Component.
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void AttachRoot(Scene* scene, std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> DetachRoot(GameObject* go);
    void Activate(GameObject* go);    // wakes and enables a subtree that became active
    void Deactivate(GameObject* go);  // disables a subtree that stopped being active
    void Wake(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueDestroy(Object* o, float delay);
    void DestroyImmediate(Object* o);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);

    // Scenes.
    Scene* CreateScene(std::string name);
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode);
    void UnloadScene(Scene* scene);
    Scene* dontDestroyScene();
    Scene* sceneForNewRoots();

    // Frame parts.
    void RunPhase(Phase phase);
    void RunInvocations();
    void FlushStarts();
    void RunUpdates(bool late);
    void ProcessDestroyQueue();
    void ProcessSceneLoads();
    void Compact();
    // A list of components in creation order, null where removed; each component knows its place in it.
    struct SlotList {
        std::vector<Component*> items;
        size_t holes = 0;
        void Add(Component* c, size_t Component::*slot);
        // True when the component was in the list.
        bool Remove(Component* c, size_t Component::*slot);
        void Compact(size_t Component::*slot);
        void Clear();
    };
    void ReportHookError(const Component* c, const char* hook, std::exception_ptr error);
    void ForEachActiveComponent(const std::function<void(Component*)>& fn);
    // Tells every service, in the order they were made (a service made meanwhile is told too).
    template <class F>
    void TellServices(F&& tell) {
        for (size_t i = 0; i < services_.size(); ++i)
            tell(*services_[i].second);
    }

    RuntimeOptions options_;
    std::shared_ptr<WallClock> wallClock_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Input> input_;
    CoroutineScheduler coroutines_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    SlotList components_;   // every component
    SlotList updates_;      // those whose class overrides Update
    SlotList lateUpdates_;  // and LateUpdate
    size_t liveComponents_ = 0;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Invocation> invocations_;
    std::vector<PhaseHook> phaseHooks_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> services_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    int nextInvokeId_ = 1;
    int nextHookId_ = 1;
    int constructing_ = 0;
    int iterating_ = 0;

    uint64_t frame_ = 0;
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool shutDown_ = false;
    int targetFrameRate_ = -1;
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
    int sleepTimeout_ = -2;  // the system setting
};

// Clock values of the live runtime, in single precision where game code keeps them so.
struct Time {
    static float time() { return static_cast<float>(Runtime::Current().time()); }
    static double timeAsDouble() { return Runtime::Current().time(); }
    static float deltaTime() { return static_cast<float>(Runtime::Current().deltaTime()); }
    static float unscaledTime() { return static_cast<float>(Runtime::Current().unscaledTime()); }
    static float unscaledDeltaTime() { return static_cast<float>(Runtime::Current().unscaledDeltaTime()); }
    static float realtimeSinceStartup() {
        return static_cast<float>(Runtime::Current().realtimeSinceStartup());
    }
    static float timeScale() { return Runtime::Current().timeScale(); }
    static void SetTimeScale(float s) { Runtime::Current().SetTimeScale(s); }
    static int frameCount() { return static_cast<int>(Runtime::Current().frameCount()); }
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
