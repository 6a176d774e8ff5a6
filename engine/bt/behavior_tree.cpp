/*
 * Connects a component's behaviour tree to the frame loop. Starting, resuming or restarting a tree
 * schedules its component with a runtime service, which steps each listed component once per
 * Update phase and drops it when Step returns false and the tree needs no more ticks. A paused or
 * stopped tree therefore leaves the list, and has to go through EnableBehavior or Restart to be
 * ticked again.
 */
#include "engine/bt/behavior_tree.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::bt {

namespace {
// Ticks the running trees once a frame, after the components' Update.
class BehaviorManager : public RuntimeService {
public:
    explicit BehaviorManager(Runtime& rt) : rt_(rt) {
        hook_ = rt.AddPhaseHook(Phase::Update, [this] { Step(); });
    }
    ~BehaviorManager() override {
        if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
    }
    void Add(BehaviorTree* tree) {
        // A tree listed twice would tick twice a frame.
        for (const auto& h : list_) {
            if (h.get() == tree) return;
        }
        list_.emplace_back(tree);
    }

private:
    void Step() {
        // Ticks may start other trees, and Add would then grow list_ during the loop. The copy
        // keeps the iteration valid and leaves newly added trees for the next step.
        auto snapshot = list_;
        std::vector<BehaviorTree*> done;
        for (const auto& h : snapshot) {
            BehaviorTree* t = h.get();
            if (!t) continue;
            bool keep = false;
            rt_.Guard(t, "BehaviorTree", [&] { keep = t->Step(); });
            // The tick may have destroyed its own component, so the handle is asked again before
            // the pointer is kept.
            if (!keep && h.get()) done.push_back(t);
        }
        // A tree that was started again while the others ran stays.
        std::erase_if(list_, [&](const Handle<BehaviorTree>& h) {
            BehaviorTree* t = h.get();
            return !t || (std::find(done.begin(), done.end(), t) != done.end() && !NeedsTick(*t));
        });
    }
    static bool NeedsTick(const BehaviorTree& t) {
        return t.tree() && t.tree()->running() && !t.tree()->paused();
    }

    Runtime& rt_;
    int hook_ = 0;
    std::vector<Handle<BehaviorTree>> list_;
};
}  // namespace

BehaviorTree::BehaviorTree() = default;

BehaviorTree::~BehaviorTree() = default;

// The component's behaviorName wins over the tree's own name, and the object's name is used only
// when both are empty. Running this before each start picks up a changed behaviorName.
void BehaviorTree::Adopt() {
    if (!tree_) return;
    tree_->SetOwner(this);
    if (!behaviorName.empty()) {
        tree_->SetName(behaviorName);
    } else if (tree_->name().empty() && gameObject()) {
        tree_->SetName(gameObject()->name());
    }
}

void BehaviorTree::SetTree(std::unique_ptr<Tree> tree) {
    // Replacing the tree during its tick would destroy the tasks still on the call stack.
    if (tree_ && tree_->ticking()) {
        Debug::LogError(
            fmt::format("Behaviour tree \"{}\" cannot be replaced by one of its own tasks", tree_->name()));
        return;
    }
    if (tree_) tree_->Stop();
    restartPending_ = false;
    tree_ = std::move(tree);
    Adopt();
}

bool BehaviorTree::LoadTree(const Json& data, std::string_view source) {
    ReadContext ctx(std::string(source), gameObject());
    auto tree = ReadTree(data, ctx);
    if (!tree) return false;
    SetTree(std::move(tree));
    return true;
}

void BehaviorTree::Schedule() {
    Runtime::Current().Service<BehaviorManager>().Add(this);
}

void BehaviorTree::EnableBehavior() {
    if (!tree_) return;
    Adopt();
    if (tree_->paused()) {
        tree_->Pause(false);
    } else {
        tree_->Start();
    }
    // Needed after a resume too, since the manager drops a tree while it is paused.
    Schedule();
}

void BehaviorTree::DisableBehavior(bool pause) {
    if (!tree_) return;
    restartPending_ = false;
    if (pause) {
        tree_->Pause(true);
    } else {
        tree_->Stop();
    }
}

void BehaviorTree::Restart() {
    if (!tree_) return;
    Adopt();
    restartPending_ = false;
    tree_->Restart(resetValuesOnRestart);
    Schedule();
}

bool BehaviorTree::Step() {
    if (!tree_ || !isActiveAndEnabled()) return false;
    // A restart requested when the tree ended runs here, one step later, so a tree that finishes
    // at once restarts once a frame instead of looping within one.
    if (restartPending_) {
        restartPending_ = false;
        tree_->Restart(resetValuesOnRestart);
    }
    if (!tree_->running() || tree_->paused()) return false;
    tree_->Tick();
    TaskStatus s = tree_->status();
    if (s == TaskStatus::Success || s == TaskStatus::Failure) {
        // Listeners may destroy this component or change its tree, so the handle is checked before
        // any member is read again.
        Handle<BehaviorTree> self(this);
        onBehaviorEnd.Invoke(s);
        if (!self.get() || !tree_) return false;
        if (tree_->running()) return true;  // a listener started it again
        if (restartWhenComplete && isActiveAndEnabled()) {
            restartPending_ = true;
            // The tree is not running now; returning true is what keeps it listed until the
            // pending restart.
            return true;
        }
        return false;
    }
    return tree_->running() && !tree_->paused();
}

void BehaviorTree::Awake() {
    // A tree that was already set takes precedence over the external asset.
    if (!tree_ && external.get()) {
        tree_ = external->Build(gameObject());
        if (!tree_) {
            Debug::LogError(fmt::format("Behaviour tree \"{}\" on \"{}\" could not be built",
                                        external->path(), transform()->Path()));
        }
    }
    Adopt();
}

void BehaviorTree::OnEnable() {
    if (startWhenEnabled) EnableBehavior();
}

void BehaviorTree::OnDisable() {
    // A restart still pending from before must not fire once the component is enabled again.
    restartPending_ = false;
    if (!tree_) return;
    if (pauseWhenDisabled) {
        tree_->Pause(true);
    } else {
        tree_->Stop();
    }
}

void BehaviorTree::OnDestroy() {
    if (tree_) tree_->Stop();
}

}  // namespace engine::bt
