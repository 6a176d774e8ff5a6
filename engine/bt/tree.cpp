/*
 * Runs a tree of tasks and converts it to and from JSON. Start() wakes the tasks once and marks
 * the tree as running, and each Tick() then runs the root until it answers something other than
 * Running. Stop, Pause and Restart requested during a tick are stored and carried out when it
 * ends. Reading goes from ReadTree to the recursive ReadNode, which makes tasks through the
 * factory table; a single bad node makes the whole read return null. Variables must be read before
 * the nodes.
 */
#include "engine/bt/tree.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine::bt {

// ---- Tree ---------------------------------------------------------------------------------------------

Tree::Tree() : vars_(std::make_unique<Blackboard>()) {}

Tree::~Tree() = default;

void Tree::SetRoot(std::unique_ptr<Task> root) {
    if (running()) Stop();
    root_ = std::move(root);
    // The new tasks have not been woken by this tree, so the next Start() calls Awake on them.
    woken_ = false;
    if (root_) root_->Attach(this);
}

// Write() saves this copy and Restart() can go back to it, so it must be taken before tasks change
// the variables.
void Tree::KeepInitialValues() {
    initial_ = vars_->Clone();
}

// Visits a parent before its children, and children in list order.
void Tree::ForEachTask(const std::function<void(Task&)>& fn) const {
    std::function<void(Task&)> walk = [&](Task& t) {
        fn(t);
        for (const auto& c : t.children())
            walk(*c);
    };
    if (root_) walk(*root_);
}

Task* Tree::FindTaskWithName(std::string_view name) const {
    Task* found = nullptr;
    ForEachTask([&](Task& t) {
        // The walk cannot be cut short, so the test on found keeps the first match when names
        // repeat.
        if (!found && t.name() == name) found = &t;
    });
    return found;
}

// Runs no task beyond OnAwake; the root is entered by the first Tick().
void Tree::Start() {
    if (running() || !root_) return;
    if (!woken_) {
        woken_ = true;
        ForEachTask([](Task& t) { t.Awake(); });
    }
    paused_ = false;
    ticks_ = 0;
    status_ = TaskStatus::Running;
}

void Tree::Tick() {
    // ticking_ turns away a Tick() called from inside a task's hook.
    if (!running() || paused_ || !root_ || ticking_) return;
    ticking_ = true;
    ++ticks_;
    TaskStatus s = root_->Run();
    ticking_ = false;
    // Set before ApplyDeferred(), so that a stop or restart requested during the tick has the last
    // word on the status.
    if (s != TaskStatus::Running) status_ = s;
    ApplyDeferred();
}

void Tree::Stop() {
    // Aborting now would end tasks whose OnUpdate is still on the call stack. There is one slot
    // for Stop and Restart, so the later request in a tick replaces the earlier.
    if (ticking_) {
        deferred_ = Deferred::Stop;
        return;
    }
    if (root_) root_->Abort();
    status_ = TaskStatus::Inactive;
    paused_ = false;
}

void Tree::Pause(bool paused) {
    if (ticking_) {
        // 1 asks for a pause and 0 for a resume; -1 means that nothing was asked.
        deferredPause_ = paused ? 1 : 0;
        return;
    }
    if (!running() || paused_ == paused) return;
    paused_ = paused;
    ForEachTask([paused](Task& t) { t.Pause(paused); });
}

void Tree::Restart(bool resetValues) {
    if (ticking_) {
        deferred_ = resetValues ? Deferred::RestartWithValues : Deferred::Restart;
        return;
    }
    // Running tasks get their OnEnd before any OnReset. A tree that was not running is started as
    // well.
    Stop();
    ForEachTask([](Task& t) { t.Reset(); });
    if (resetValues && initial_) vars_->AssignFrom(*initial_);
    Start();
}

void Tree::ApplyDeferred() {
    Deferred d = deferred_;
    int pause = deferredPause_;
    // Both requests are copied and cleared first, so they are carried out once. ticking_ is false
    // by now, so the calls below act directly instead of being stored again.
    deferred_ = Deferred::None;
    deferredPause_ = -1;
    switch (d) {
        case Deferred::None:
            break;
        case Deferred::Stop:
            Stop();
            break;
        case Deferred::Restart:
        case Deferred::RestartWithValues:
            Restart(d == Deferred::RestartWithValues);
            break;
    }
    // Comes last because Start() clears paused_: a restart and a pause asked for in the same tick
    // leave a restarted tree that is paused.
    if (pause >= 0) Pause(pause == 1);
}

namespace {
Json WriteNode(const Task& task, WriteContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(task)));
    if (!info) throw Exception("task type " + TypeNameOf(typeid(task)) + " is not registered");
    Json node{{"type", info->fullName}};
    // A name equal to the type's short name is left out, as ReadNode falls back to that same name.
    if (task.name() != info->name) node["name"] = task.name();
    // The most-derived address, as the most-derived type found above.
    node["fields"] = WriteFields(*info, dynamic_cast<const void*>(&task), ctx);
    if (!task.children().empty()) {
        Json kids = Json::array();
        for (const auto& c : task.children())
            kids.push_back(WriteNode(*c, ctx));
        node["children"] = std::move(kids);
    }
    return node;
}
}  // namespace

Json Tree::Write(WriteContext& ctx) const {
    Json out{{"name", name_}};
    // Prefers the kept initial values, so saving a tree that has run does not store what its tasks
    // changed.
    out["variables"] = (initial_ ? *initial_ : *vars_).WriteDeclarations(ctx);
    out["root"] = root_ ? WriteNode(*root_, ctx) : Json(nullptr);
    return out;
}

// ---- task types ---------------------------------------------------------------------------------------

namespace {
std::map<std::type_index, TaskFactory>& Factories() {
    // Built at the first call, so factories can be added during static initialization whatever the
    // order of the source files.
    static std::map<std::type_index, TaskFactory> factories;
    return factories;
}

bool IsTaskType(const TypeInfo* info) {
    return info && Factories().contains(info->type);
}
}  // namespace

void AddTaskFactory(std::type_index type, TaskFactory factory) {
    Factories()[type] = std::move(factory);
}

const TypeInfo* FindTaskType(std::string_view name) {
    auto& reg = TypeRegistry::Get();
    // A type found under the name but without a factory does not count, and the search goes on
    // with the prefixed name.
    if (const TypeInfo* info = reg.Find(name); IsTaskType(info)) return info;
    // Short names of the built-in tasks stay usable when another type took the short name.
    if (const TypeInfo* info = reg.Find("BehaviorTree." + std::string(name)); IsTaskType(info)) return info;
    return nullptr;
}

// ---- reading ------------------------------------------------------------------------------------------

namespace {
// Makes a blackboard the current one while a tree is being read and puts back the previous one on
// every way out, so one read may happen inside another.
class BuildScope {
public:
    explicit BuildScope(Blackboard* board) : previous_(detail::BuildingTreeVariables()) {
        detail::SetBuildingTreeVariables(board);
    }
    ~BuildScope() { detail::SetBuildingTreeVariables(previous_); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Blackboard* previous_;
};

// The argument where is the path of names down to this node, such as "root/Sequence/Wait", and
// serves the error messages.
std::unique_ptr<Task> ReadNode(const Json& j, ReadContext& ctx, const std::string& where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error(fmt::format("behaviour tree node {} needs a \"type\"", where));
        return nullptr;
    }
    std::string type = j["type"].get<std::string>();
    const TypeInfo* info = FindTaskType(type);
    if (!info) {
        ctx.Error(fmt::format("behaviour tree node {}: unknown task type '{}'", where, type));
        return nullptr;
    }
    // at() finds an entry because FindTaskType returns only types that have a factory.
    std::unique_ptr<Task> task = Factories().at(info->type)();
    std::string name = info->name;
    if (auto n = j.find("name"); n != j.end() && n->is_string() && !n->get<std::string>().empty())
        name = n->get<std::string>();
    task->SetName(name);
    std::string here = fmt::format("{}/{}", where, name);

    const Json* kids = nullptr;
    if (auto c = j.find("children"); c != j.end() && !c->is_null()) {
        if (!c->is_array()) {
            ctx.Error(fmt::format("behaviour tree node {}: \"children\" must be a list", here));
            return nullptr;
        }
        kids = &*c;
    }
    size_t count = kids ? kids->size() : 0;
    int max = task->MaxChildren();
    // A max of -1 passes all three tests. Checking here gives a readable error and keeps AddChild
    // below from throwing over the limit.
    if ((max == 0 && count > 0) || (max == 1 && count != 1) || (max > 1 && static_cast<int>(count) > max)) {
        ctx.Error(fmt::format("behaviour tree node {}: a {} takes {} {}, found {}", here, info->fullName,
                              max == 0 ? "no" : std::to_string(max), max == 1 ? "child" : "children", count));
        return nullptr;
    }

    // The factory makes exactly `info`'s type: its most-derived address is its address as that type.
    ApplyFields(*info, dynamic_cast<void*>(task.get()), j.value("fields", Json(nullptr)), ctx);

    for (size_t i = 0; i < count; ++i) {
        auto child = ReadNode((*kids)[i], ctx, here);
        // The child has reported its own error already, so null is just handed up and the partly
        // built task is freed.
        if (!child) return nullptr;
        task->AddChild(std::move(child));
    }
    return task;
}
}  // namespace

std::unique_ptr<Tree> ReadTree(const Json& data, ReadContext& ctx) {
    if (!data.is_object()) {
        ctx.Error("a behaviour tree must be a JSON object");
        return nullptr;
    }
    auto tree = std::make_unique<Tree>();
    if (auto n = data.find("name"); n != data.end() && n->is_string()) tree->SetName(n->get<std::string>());
    // Declared after tree and so destroyed before it: the current blackboard never points into a
    // freed tree, even on an early return.
    BuildScope scope(&tree->variables());
    if (auto v = data.find("variables"); v != data.end()) {
        if (!tree->variables().ReadDeclarations(*v, ctx)) return nullptr;
    }
    // A missing or null root is no error; it gives a tree without tasks, on which Start() does
    // nothing.
    if (auto r = data.find("root"); r != data.end() && !r->is_null()) {
        auto root = ReadNode(*r, ctx, "root");
        if (!root) return nullptr;
        tree->SetRoot(std::move(root));
    }
    // Parameters may have added variables of their own; those belong to the initial values too.
    tree->KeepInitialValues();
    return tree;
}

// ---- tree resources -----------------------------------------------------------------------------------

std::unique_ptr<Tree> BehaviorTreeAsset::Build(GameObject* root) const {
    ReadContext ctx(path(), root);
    // Each call reads the stored data again, so trees built from one asset share no tasks or
    // variables.
    return ReadTree(data_, ctx);
}

namespace {
std::unique_ptr<Asset> LoadTreeAsset(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".tree.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    // The last argument turns exceptions off: bad text gives a discarded value, tested below. A
    // file that cannot be read is parsed as empty text and ends in the same error.
    auto j = Json::parse(text ? *text : std::string(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError(fmt::format("Behaviour tree '{}' is not a JSON object", path));
        return nullptr;
    }
    auto asset = std::make_unique<BehaviorTreeAsset>();
    asset->SetData(std::move(j));
    return asset;
}

// Exists for its initializer, which registers the loader during static initialization; the comma
// expression gives the constant its value.
const bool kTreeLoader = (Resources::RegisterDefaultLoader(typeid(BehaviorTreeAsset), LoadTreeAsset), true);
}  // namespace

}  // namespace engine::bt

namespace engine {

void FieldCodec<std::unique_ptr<bt::Tree>>::Read(std::unique_ptr<bt::Tree>& out, const Json& v,
                                                 ReadContext& ctx) {
    // The field also becomes null when ReadTree fails, so an earlier tree is not kept.
    out = v.is_null() ? nullptr : bt::ReadTree(v, ctx);
}

Json FieldCodec<std::unique_ptr<bt::Tree>>::Write(const std::unique_ptr<bt::Tree>& v, WriteContext& ctx) {
    return v ? v->Write(ctx) : Json(nullptr);
}

}  // namespace engine
