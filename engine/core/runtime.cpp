/*
 * Runs the game: one Runtime at a time owns the clocks, scenes, component lists and services, and
 * Step moves them all forward by a frame in a fixed order. Objects come alive through Activate,
 * which wakes and enables components, and get Start from a queue flushed just before the updates.
 * Destroy requests and scene loads are queued too and carried out at the end of the frame. Because
 * hooks may change the tree or the lists at any moment, loops work on handles, on swapped-out
 * batches or on slots that are blanked rather than erased. SceneManager and the static Object
 * calls reach all this through Runtime::Current().
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <map>

#include <fmt/format.h>

#include "engine/core/camera.h"
#include "engine/core/exception.h"
#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"
#include "engine/time/wall_clock.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
// Atomic, so objects constructed on different threads still get different ids; the first id is 1.
std::atomic<int64_t> g_nextInstanceId{1};

// Built on first use, so a registration that runs while the library's statics are initialised
// finds a constructed map. std::less<> lets it be searched with a string_view.
std::map<std::string, SceneManager::Builder, std::less<>>& SceneBuilders() {
    static std::map<std::string, SceneManager::Builder, std::less<>> builders;
    return builders;
}

// Built on first use, for the same reason as the scene builders.
std::vector<std::function<void(Runtime&)>>& ModuleInstallers() {
    static std::vector<std::function<void(Runtime&)>> installers;
    return installers;
}

constexpr const char* kDontDestroyOnLoad = "DontDestroyOnLoad";

// Objects of a subtree, parents before children, as handles (hooks may change the tree meanwhile).
void CollectSubtree(GameObject* go, std::vector<Handle<GameObject>>& out) {
    // The parent goes in before the recursion; Activate relies on this to wake parents before
    // their children.
    out.emplace_back(go);
    for (const auto& child : go->children())
        CollectSubtree(child.get(), out);
}

// A copy of the component list, so a hook may add or remove components while the caller loops.
std::vector<Handle<Component>> ComponentHandles(const GameObject* go) {
    std::vector<Handle<Component>> out;
    out.reserve(go->components().size());
    for (const auto& c : go->components())
        out.emplace_back(c.get());
    return out;
}
}  // namespace

// ---- Object ----------------------------------------------------------------------------------------

Object::Object()
    : id_(g_nextInstanceId.fetch_add(1)), life_(std::make_shared<detail::Life>(detail::Life{this})) {}

// The life record is shared and can outlive the object. Clearing its pointer here is how the
// holders of the record learn that the object is gone.
Object::~Object() {
    life_->object = nullptr;
}

const std::string& Object::name() const {
    static const std::string empty;
    return empty;
}

// Does nothing for null or when no runtime exists, so it may be called late in the teardown. The
// object stays usable until the queue is processed at the end of the frame.
void Object::Destroy(Object* object, float delay) {
    if (!object || !Runtime::Exists()) return;
    Runtime::Current().QueueDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !Runtime::Exists()) return;
    Runtime::Current().DestroyImmediate(object);
}

void Object::DestroyNow() {}

void ThrowGoneHandle() {
    throw Exception("The object behind this handle has been destroyed");
}

// ---- Runtime ---------------------------------------------------------------------------------------

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    // Throws before g_current is touched. The destructor does not run for a constructor that
    // threw, so the runtime already living stays the current one.
    if (g_current) throw Exception("Only one engine runtime can live at a time");
    // Set early, so that whatever is constructed or installed below can already call Current().
    g_current = this;
    LogStream::SetGameThread();
    Random::InitState(options_.seed);
    wallClock_ = options_.wallClock ? options_.wallClock : std::make_shared<SystemWallClock>();
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir(options_.productName);
    resources_ = std::make_unique<Resources>(options_.assets, options_.overlay, options_.generated);
    input_ = std::make_unique<Input>();
    screenWidth_ = options_.screenWidth;
    screenHeight_ = options_.screenHeight;
    // The sequences' clock is shared by the process: a new runtime starts it at frame 0 again.
    coroutines_.SetClock(0, 0, 0);
    // Installers come last because they may use the clocks, resources and input set up above.
    for (const auto& install : ModuleInstallers())
        install(*this);
}

Runtime::~Runtime() {
    Shutdown();
    // Services go in reverse order of their addition, so a later one can still use an earlier one
    // while it is destroyed. g_current is cleared after them, which keeps Current() working in
    // their destructors.
    while (!services_.empty())
        services_.pop_back();
    // The event is static and outlives the runtime; its handlers must not carry over to the next
    // one.
    SceneManager::sceneLoaded.Clear();
    g_current = nullptr;
}

// The list belongs to the process: each runtime constructed later runs the installer, but one
// already running does not.
void Runtime::AddModuleInstaller(std::function<void(Runtime&)> install) {
    ModuleInstallers().push_back(std::move(install));
}

Runtime& Runtime::Current() {
    if (!g_current) throw Exception("No engine runtime is running");
    return *g_current;
}

bool Runtime::Exists() {
    return g_current != nullptr;
}

void Runtime::Step(double dt) {
    if (dt < 0) dt = 0;
    // 1. clocks
    ++frame_;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    unscaledTime_ += dt;
    time_ += deltaTime_;
    wallClock_->Tick(dt);
    coroutines_.SetClock(frame_, time_, unscaledTime_);

    // 2. input and work from other threads
    LogStream::DeliverQueued();
    std::vector<std::function<void()>> posted;
    {
        // The lock is held only for the swap. Work that itself calls Post would otherwise block on
        // the mutex; what it posts runs in the next frame.
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& work : posted)
        Guard(nullptr, "posted work", work);
    input_->BeginFrame();
    RunPhase(Phase::Input);

    // 3. timers
    RunInvocations();
    RunPhase(Phase::Timers);

    // 4. physics (the physics module's step is the first hook)
    RunPhase(Phase::Physics);

    // 5. per-frame hooks
    FlushStarts();
    // The starts flushed just above give a component enabled earlier in this frame its Start
    // before its first Update.
    RunUpdates(false);
    RunPhase(Phase::Update);

    // 6. coroutines
    coroutines_.Step(frame_, time_, unscaledTime_);

    // 7. animation and tweens
    RunPhase(Phase::Animation);

    // 8. after-update hooks
    RunUpdates(true);
    RunPhase(Phase::LateUpdate);

    // 9. cameras: pre-cull callbacks, then each view recorded
    Camera::RunCameraStep();

    // 10. end of frame
    coroutines_.StepEndOfFrame(frame_);
    RunPhase(Phase::EndOfFrame);
    // Destroyed objects go before new scenes are built, so a scene load does not meet objects
    // already queued for destruction. Compaction comes last, when the frame's loops over the slot
    // lists are over.
    ProcessDestroyQueue();
    ProcessSceneLoads();
    TellServices([](RuntimeService& s) { s.FrameEnded(); });
    Compact();
}

void Runtime::Quit() {
    // The flag is set before the hooks run, so a hook that calls Quit returns at once, and
    // Shutdown does not repeat the quit hooks after an earlier Quit.
    if (quitRequested_) return;
    quitRequested_ = true;
    ForEachActiveComponent(
        [this](Component* c) { Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
    // The save module puts what the quit hooks saved on disk before the driver stops.
    TellServices([](RuntimeService& s) { s.ApplicationQuit(); });
}

void Runtime::SetPaused(bool paused) {
    // Hooks and services hear of changes only; repeating the current state does nothing.
    if (paused_ == paused) return;
    paused_ = paused;
    ForEachActiveComponent([this, paused](Component* c) {
        Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    });
    // A paused application may be killed without another word: the save module finishes the saves.
    TellServices([paused](RuntimeService& s) { s.ApplicationPause(paused); });
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    Quit();
    shutDown_ = true;
    // No Android callback may arrive while the scenes are taken down.
    TellServices([](RuntimeService& s) { s.ShutdownBegins(); });
    // Destroy hooks may make new objects (a manager found missing); a few passes settle it.
    for (int pass = 0; pass < 8; ++pass) {
        // Tells whether this pass found a root to destroy. If a destroy hook makes one new root in
        // the first pass, the second destroys it, and the third finds none and ends the loop.
        bool any = false;
        for (auto& scene : scenes_) {
            std::vector<Handle<GameObject>> roots;
            for (const auto& r : scene->roots_)
                roots.emplace_back(r.get());
            for (auto& h : roots) {
                if (GameObject* go = h.get()) {
                    DestroyGameObject(go);
                    any = true;
                }
            }
        }
        ProcessDestroyQueue();
        if (!any) break;
    }
    coroutines_.Clear();
    invocations_.clear();
    delayedDestroys_.clear();
    pendingStart_.clear();
    // Whatever outlasted the passes is freed here with its scene, without destroy hooks. The
    // component lists hold raw pointers, so they are emptied right after.
    scenes_.clear();
    activeScene_ = nullptr;
    components_.Clear();
    updates_.Clear();
    lateUpdates_.Clear();
    liveComponents_ = 0;
    TellServices([](RuntimeService& s) { s.ShutdownEnded(); });
}

int Runtime::AddPhaseHook(Phase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    phaseHooks_.push_back({id, phase, std::move(hook)});
    return id;
}

// Only blanks the function, so a hook may remove itself or another while RunPhase is looping;
// RunPhase erases the blank entries at its end.
void Runtime::RemovePhaseHook(int id) {
    for (auto& h : phaseHooks_) {
        if (h.id == id) h.fn = nullptr;
    }
}

void Runtime::Post(std::function<void()> work) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
}

void Runtime::RunPhase(Phase phase) {
    // The count is fixed up front: a hook added by a hook of this phase first runs the next time
    // the phase does.
    size_t n = phaseHooks_.size();
    for (size_t i = 0; i < n; ++i) {
        if (phaseHooks_[i].phase != phase || !phaseHooks_[i].fn) continue;
        // A copy, because a hook that adds another can make the vector reallocate and move the
        // function being run.
        auto fn = phaseHooks_[i].fn;
        Guard(nullptr, "frame hook", fn);
    }
    std::erase_if(phaseHooks_, [](const PhaseHook& h) { return !h.fn; });
}

void Runtime::RunInvocations() {
    // Due times are on the scaled clock, so a time scale of 0 holds them back. A due object only
    // enters the destroy queue here and dies at the end of the frame; one already gone is dropped.
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (d.due > time_) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due) {
            if (Object* o = d.target.get()) QueueDestroy(o, 0);
        }
    }
    // Invocations added by the actions below lie past this count and wait for the next frame.
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.id == 0 || inv.due > time_) continue;
        // ownerRaw tells an invocation that had an owner from one that never did. When the owner
        // is gone the invocation is cancelled; without an owner it keeps running.
        if (inv.ownerRaw && !inv.owner) {
            inv.id = 0;
            continue;
        }
        Component* owner = inv.owner.get();
        // Everything needed from `inv` is copied or updated before the call: the action may add
        // invocations, and the reference would dangle if the vector grew.
        auto action = inv.action;
        // A negative period means a single call. For a repeating one with period 0.5 and due 1.0,
        // a frame at 1.02 sets the next due to 1.5, not 1.52, so lateness does not add up. A frame
        // at 3.0 sets it just past 3.0, so missed calls are not made up one by one.
        if (inv.period < 0) {
            inv.id = 0;
        } else {
            // Keeps the schedule, but never fires twice in one frame.
            inv.due = std::max(inv.due + inv.period, time_ + 1e-9);
        }
        Guard(owner, "Invoke", action);
    }
    std::erase_if(invocations_, [](const Invocation& i) { return i.id == 0; });
}

void Runtime::FlushStarts() {
    // The size is read anew each turn, so components enabled by a Start hook get their own Start
    // in this same flush.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c) continue;
        // Cleared even when Start is skipped: a component disabled before its Start must be able
        // to queue again when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
    pendingStart_.clear();
}

void Runtime::RunUpdates(bool late) {
    // Keeps Compact from moving slots while this loop walks them by index; a counter, because such
    // loops can nest.
    ++iterating_;
    const std::vector<Component*>& list = late ? lateUpdates_.items : updates_.items;
    // Components registered during the loop are left for the next one.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Null entries are removed components. One enabled by an Update hook has not started yet,
        // so its LateUpdate also waits until the next frame.
        if (!c || !c->started_ || !c->live_) continue;
        if (late) {
            Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
        } else {
            Guard(c, "Update", [c] { c->Update(); });
        }
    }
    --iterating_;
}

void Runtime::ForEachActiveComponent(const std::function<void(Component*)>& fn) {
    // Guarded like RunUpdates: removals leave null entries, and components added by `fn` are not
    // visited.
    ++iterating_;
    const size_t n = components_.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_.items[i];
        if (c && c->live_) fn(c);
    }
    --iterating_;
}

void Runtime::ReportHookError(const Component* c, const char* hook, std::exception_ptr error) {
    std::string where;
    // Without a component on an object, as for frame hooks and posted work, only the hook's name
    // is reported.
    if (c && c->gameObject()) {
        where = fmt::format("in {}.{} of \"{}\"", c->TypeName(), hook, c->gameObject()->transform()->Path());
    } else {
        where = fmt::format("in {}", hook);
    }
    Debug::LogException(error, where);
}

// ---- object model ----------------------------------------------------------------------------------

void Runtime::SlotList::Add(Component* c, size_t Component::*slot) {
    // The index member is passed in because a component can sit in three lists at once and needs a
    // separate index for each.
    c->*slot = items.size();
    items.push_back(c);
}

bool Runtime::SlotList::Remove(Component* c, size_t Component::*slot) {
    // The index gives removal without a search. The identity check turns a second removal into
    // false, since the entry is null by then.
    const size_t at = c->*slot;
    if (at >= items.size() || items[at] != c) return false;
    // Left as a hole rather than erased, so the indices of the others and of running loops stay
    // right.
    items[at] = nullptr;
    ++holes;
    return true;
}

void Runtime::SlotList::Compact(size_t Component::*slot) {
    // Waits for at least 64 holes that make up a quarter of the list: 100 holes among 500 entries
    // stay, 100 among 400 are squeezed out.
    if (holes < 64 || holes * 4 < items.size()) return;
    size_t w = 0;
    // Keeps the order, and with it the order of the updates, and rewrites each component's index
    // to match its new place.
    for (Component* c : items) {
        if (!c) continue;
        c->*slot = w;
        items[w++] = c;
    }
    items.resize(w);
    holes = 0;
}

void Runtime::SlotList::Clear() {
    items.clear();
    holes = 0;
}

void Runtime::RegisterComponent(Component* c) {
    components_.Add(c, &Component::slot_);
    // Only components whose type carries the hook's mark enter the update lists, so the frame
    // loops do not visit the rest.
    if (c->frameHooks_ & FrameHooks::kUpdate) updates_.Add(c, &Component::updateSlot_);
    if (c->frameHooks_ & FrameHooks::kLateUpdate) lateUpdates_.Add(c, &Component::lateUpdateSlot_);
    ++liveComponents_;
}

void Runtime::UnregisterComponent(Component* c) {
    // Stops a repeated call here, so liveComponents_ is lowered once per component.
    if (!components_.Remove(c, &Component::slot_)) return;
    if (c->frameHooks_ & FrameHooks::kUpdate) updates_.Remove(c, &Component::updateSlot_);
    if (c->frameHooks_ & FrameHooks::kLateUpdate) lateUpdates_.Remove(c, &Component::lateUpdateSlot_);
    --liveComponents_;
}

void Runtime::Compact() {
    if (iterating_ > 0) return;
    components_.Compact(&Component::slot_);
    updates_.Compact(&Component::updateSlot_);
    lateUpdates_.Compact(&Component::lateUpdateSlot_);
}

void Runtime::Wake(Component* c) {
    if (c->awake_) return;
    // Set before the hook, so an Awake that activates its own object again does not run twice.
    c->awake_ = true;
    Guard(c, "Awake", [c] { c->Awake(); });
}

void Runtime::EnableComponent(Component* c) {
    if (c->live_) return;
    c->live_ = true;
    // Queued at most once and only until Start has run. OnEnable runs now, Start at the next
    // flush, and a component disabled in between is skipped there.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Runtime::DisableComponent(Component* c) {
    if (!c->live_) return;
    // Cleared before the hook, so an OnDisable that leads back here does not run again.
    c->live_ = false;
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Runtime::Activate(GameObject* go) {
    // Nothing wakes while a tree is being built; the end of the construction activates it, so
    // Awake sees the finished tree.
    if (Constructing()) return;
    std::vector<Handle<GameObject>> objects;
    CollectSubtree(go, objects);
    for (auto& h : objects) {
        GameObject* g = h.get();
        // Asked again for each object, as an earlier hook may have destroyed it or switched it
        // off.
        if (!g || !g->activeInHierarchy()) continue;
        for (auto& ch : ComponentHandles(g)) {
            Component* c = ch.get();
            if (!c || c->IsPendingDestroy() || !g->activeInHierarchy()) continue;
            // A disabled component is woken too; only an enabled one goes on to OnEnable, and only
            // if its Awake left the object active.
            Wake(c);
            if (c->enabled_ && g->activeInHierarchy() && ch.get()) EnableComponent(c);
        }
    }
}

void Runtime::Deactivate(GameObject* go) {
    std::vector<Handle<GameObject>> objects;
    CollectSubtree(go, objects);
    for (auto& h : objects) {
        GameObject* g = h.get();
        // Expects the active flags to have been changed already; objects that a hook has switched
        // on again are passed over.
        if (!g || g->activeInHierarchy()) continue;
        for (auto& ch : ComponentHandles(g)) {
            if (Component* c = ch.get()) {
                DisableComponent(c);
                // DisableComponent does not end coroutines itself, so an object going inactive
                // ends them here.
                coroutines_.StopAll(c);
            }
        }
    }
}

void Runtime::EndConstruct(GameObject* root) {
    --constructing_;
    // Constructions nest: going from 2 to 1 wakes nothing, and only the outermost end activates
    // its root. A null root just lowers the count.
    if (constructing_ == 0 && root && root->activeInHierarchy()) Activate(root);
}

void Runtime::QueueDestroy(Object* o, float delay) {
    // Not marked as pending yet: the request waits on the scaled clock and comes back through here
    // with no delay once due.
    if (delay > 0) {
        delayedDestroys_.push_back({Handle<Object>(o), time_ + delay});
        return;
    }
    // A second request for the same object is dropped. Objects that are neither game objects nor
    // components are ignored below.
    if (o->pendingDestroy_) return;
    if (!dynamic_cast<GameObject*>(o) && !dynamic_cast<Component*>(o)) return;
    o->pendingDestroy_ = true;
    destroyQueue_.emplace_back(o);
}

void Runtime::DestroyImmediate(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObject(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponent(c);
    }
}

void Runtime::ProcessDestroyQueue() {
    while (!destroyQueue_.empty()) {
        std::vector<Handle<Object>> batch;
        // Destroy hooks may queue more objects; these form the next batch and die in the same
        // call. Objects already freed with their parent read as null.
        batch.swap(destroyQueue_);
        for (auto& h : batch) {
            if (Object* o = h.get()) DestroyImmediate(o);
        }
    }
}

// Goes in stages over the whole subtree: mark, disable, run the destroy hooks, unregister, then
// detach and free. Each OnDestroy therefore runs while the other objects of the subtree still
// exist.
void Runtime::DestroyGameObject(GameObject* go) {
    std::vector<Handle<GameObject>> objects;
    CollectSubtree(go, objects);
    for (auto& h : objects) {
        // Marked before any hook runs, so a hook calling Destroy on one of these objects does not
        // queue it again.
        if (GameObject* g = h.get()) g->pendingDestroy_ = true;
    }
    // Disable everything first, then the destroy hooks.
    for (auto& h : objects) {
        GameObject* g = h.get();
        if (!g) continue;
        for (auto& ch : ComponentHandles(g)) {
            if (Component* c = ch.get()) {
                DisableComponent(c);
                coroutines_.StopAll(c);
            }
        }
    }
    for (auto& h : objects) {
        GameObject* g = h.get();
        if (!g) continue;
        for (auto& ch : ComponentHandles(g)) {
            Component* c = ch.get();
            // Components that were never woken get no OnDestroy, and clearing the flag first keeps
            // the hook from running twice.
            if (c && c->awake_) {
                c->awake_ = false;
                Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
    }
    GameObject* root = go;  // the hooks cannot have destroyed it: it is pending already
    root->MarkTreeChanged();
    for (auto& h : objects) {
        if (GameObject* g = h.get()) {
            // The slot lists hold raw pointers, so the components must leave them before the
            // subtree is freed.
            for (const auto& c : g->components())
                UnregisterComponent(c.get());
        }
    }
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = root->parent_) {
        auto& kids = parent->children_;
        auto it = std::find_if(kids.begin(), kids.end(), [root](const auto& p) { return p.get() == root; });
        if (it != kids.end()) {
            owned = std::move(*it);
            kids.erase(it);
        }
    } else {
        owned = DetachRoot(root);
    }
    // `owned` goes out of scope here: the whole subtree is freed and every handle to it answers null.
}

void Runtime::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    c->pendingDestroy_ = true;
    DisableComponent(c);
    coroutines_.StopAll(c);
    if (c->awake_) {
        c->awake_ = false;
        Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    UnregisterComponent(c);
    if (!go) return;
    go->MarkTreeChanged();
    auto& list = go->components_;
    // Looked up only now, since the hooks above may have changed the list. Erasing the entry frees
    // the component, so `c` must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

// ---- scenes ----------------------------------------------------------------------------------------

Scene* Runtime::CreateScene(std::string name) {
    // Scenes are held by pointer, so a Scene* stays valid when the list grows.
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene* s = scenes_.back().get();
    s->loaded_ = true;
    return s;
}

Scene* Runtime::dontDestroyScene() {
    // Found by its name, which is also what spares it when a Single load unloads the others.
    for (auto& s : scenes_) {
        if (s->name() == kDontDestroyOnLoad) return s.get();
    }
    return CreateScene(kDontDestroyOnLoad);
}

Scene* Runtime::sceneForNewRoots() {
    // A scene being built takes new roots before the active one does; with neither, an empty scene
    // is made and becomes active.
    if (buildingScene_) return buildingScene_;
    if (!activeScene_) activeScene_ = CreateScene("Untitled");
    return activeScene_;
}

void Runtime::AttachRoot(Scene* scene, std::unique_ptr<GameObject> go) {
    go->parent_ = nullptr;
    go->treeStamp_ = detail::NextChangeStamp();
    // Each object stores its scene, so moving a root means rewriting it through the whole subtree.
    std::vector<GameObject*> stack{go.get()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = scene;
        for (const auto& c : g->children_)
            stack.push_back(c.get());
    }
    scene->roots_.push_back(std::move(go));
}

// Hands ownership to the caller, or null when the object has no scene or is not one of its roots.
// No hooks run, so a tree can be moved between scenes while live.
std::unique_ptr<GameObject> Runtime::DetachRoot(GameObject* go) {
    Scene* s = go->scene_;
    if (!s) return nullptr;
    auto& roots = s->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [go](const auto& p) { return p.get() == go; });
    if (it == roots.end()) return nullptr;
    auto owned = std::move(*it);
    roots.erase(it);
    return owned;
}

void Runtime::UnloadScene(Scene* scene) {
    std::vector<Handle<GameObject>> roots;
    for (const auto& r : scene->roots_)
        roots.emplace_back(r.get());
    for (auto& h : roots) {
        if (GameObject* go = h.get()) DestroyGameObject(go);
    }
    ProcessDestroyQueue();
    // Objects made by destroy hooks in this scene go with it.
    scene->roots_.clear();
    // Frees the scene; below, the pointer is only compared, not followed.
    std::erase_if(scenes_, [scene](const auto& s) { return s.get() == scene; });
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        // The first remaining ordinary scene takes over; if there is none, the active scene stays
        // null.
        for (auto& s : scenes_) {
            if (s->name() != kDontDestroyOnLoad) {
                activeScene_ = s.get();
                break;
            }
        }
    }
}

Scene* Runtime::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Collected first, because UnloadScene erases from scenes_.
        std::vector<Scene*> old;
        for (auto& s : scenes_) {
            if (s->name() != kDontDestroyOnLoad) old.push_back(s.get());
        }
        for (Scene* s : old)
            UnloadScene(s);
    }
    auto& builders = SceneBuilders();
    auto builder = builders.find(name);
    Prefab* sceneAsset = nullptr;
    // A registered builder wins over a scene resource of the same name.
    if (builder == builders.end()) {
        sceneAsset = resources_->Load<Prefab>("Scenes/" + std::string(name));
        if (!sceneAsset) {
            Debug::LogError(fmt::format(
                "Scene '{}' couldn't be loaded: no builder and no resource \"Scenes/{}\"", name, name));
            return nullptr;
        }
    }
    Scene* scene = CreateScene(std::string(name));
    // Hides the half-built scene from GetSceneByName until its objects are in place.
    scene->loaded_ = false;
    // Saved, because a builder may itself load a scene; new roots must return to the outer one
    // afterwards.
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    BeginConstruct();
    try {
        if (sceneAsset) {
            // A scene resource is a template whose root's children are the scene's roots.
            for (const auto& node : sceneAsset->root().children) {
                Instantiate(node, sceneAsset->path(), nullptr);
            }
        } else {
            builder->second(*scene);
        }
    } catch (...) {
        // A failed build is logged, and what was made so far is kept and activated.
        Debug::LogException(std::current_exception(), fmt::format("while building scene '{}'", name));
    }
    // Lowered directly rather than by EndConstruct, which activates one root; a scene can have
    // many, woken below.
    --constructing_;
    buildingScene_ = previousBuilding;
    scene->loaded_ = true;
    // Set before the roots wake, so objects made in Awake land in the new scene.
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = scene;
    std::vector<Handle<GameObject>> roots;
    for (const auto& r : scene->roots_)
        roots.emplace_back(r.get());
    for (auto& h : roots) {
        if (GameObject* go = h.get(); go && go->activeInHierarchy()) Activate(go);
    }
    try {
        // Handlers run after Awake and OnEnable of the scene's active objects, while their Start
        // still waits for the next flush.
        SceneManager::sceneLoaded.Invoke(scene, mode);
    } catch (...) {
        Debug::LogException(std::current_exception(), fmt::format("in a sceneLoaded handler of '{}'", name));
    }
    return scene;
}

void Runtime::ProcessSceneLoads() {
    while (!pendingLoads_.empty()) {
        // Taken out first, since waking a scene may request further loads; those are handled by
        // the next turn of the loop.
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (auto& l : loads)
            LoadSceneNow(l.name, l.mode);
    }
}

// ---- SceneManager ----------------------------------------------------------------------------------

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    // Registering a name again replaces its earlier builder.
    SceneBuilders()[std::move(name)] = std::move(builder);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto& rt = Runtime::Current();
    // An additive load of a scene already present or queued is ignored, while a Single load of a
    // present scene reloads it. If the name is already queued, the first request and its mode
    // stand.
    if (IsLoaded(name) && mode == LoadSceneMode::Additive) return;
    for (auto& l : rt.pendingLoads_) {
        if (l.name == name) return;
    }
    rt.pendingLoads_.push_back({std::string(name), mode});
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    return Runtime::Current().LoadSceneNow(name, mode);
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : Runtime::Current().scenes_) {
        if (s->name() == name && s->isLoaded()) return s.get();
    }
    return nullptr;
}

bool SceneManager::IsLoaded(std::string_view name) {
    if (GetSceneByName(name)) return true;
    // A scene still waiting to be loaded counts as loaded here, unlike in GetSceneByName.
    for (auto& l : Runtime::Current().pendingLoads_) {
        if (l.name == name) return true;
    }
    return false;
}

Scene* SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene_;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (scene) Runtime::Current().activeScene_ = scene;
}

int SceneManager::sceneCount() {
    return static_cast<int>(Runtime::Current().scenes_.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = Runtime::Current().scenes_;
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[static_cast<size_t>(index)].get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    auto& rt = Runtime::Current();
    // Scenes own roots only, so the whole tree that holds the object moves, not just the object.
    GameObject* root = object;
    while (root->parent())
        root = root->parent();
    Scene* target = rt.dontDestroyScene();
    if (root->scene() == target) return;
    auto owned = rt.DetachRoot(root);
    if (owned) rt.AttachRoot(target, std::move(owned));
}

}  // namespace engine
