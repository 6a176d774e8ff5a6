// The behaviour-tree types known to templates and tree data.
#include "engine/bt/basic_tasks.h"
#include "engine/bt/behavior_tree.h"
#include "engine/bt/composites.h"
#include "engine/core/registry.h"

namespace engine::bt {

// The strings are the keys by which data and calls by name reach the members. Renaming a C++
// member leaves existing data readable, while changing a string does not. The member tree_ goes
// under "tree", without its underscore.
void BehaviorTree::Register() {
    // The four methods are registered with 0 arguments, so their wrappers ignore the list they are
    // handed. "DisableBehavior" and "PauseBehavior" both end in t.DisableBehavior; only the flag
    // differs, false to stop and true to pause.
    TypeRegistry::Get()
        .Component<BehaviorTree>("BehaviorTree")
        .Field("behaviorName", &BehaviorTree::behaviorName)
        .Field("tree", &BehaviorTree::tree_)
        .Field("external", &BehaviorTree::external)
        .Field("startWhenEnabled", &BehaviorTree::startWhenEnabled)
        .Field("pauseWhenDisabled", &BehaviorTree::pauseWhenDisabled)
        .Field("restartWhenComplete", &BehaviorTree::restartWhenComplete)
        .Field("resetValuesOnRestart", &BehaviorTree::resetValuesOnRestart)
        .Method("EnableBehavior", 0,
                [](BehaviorTree& t, const std::vector<std::string>&) { t.EnableBehavior(); })
        .Method("DisableBehavior", 0,
                [](BehaviorTree& t, const std::vector<std::string>&) { t.DisableBehavior(false); })
        .Method("PauseBehavior", 0,
                [](BehaviorTree& t, const std::vector<std::string>&) { t.DisableBehavior(true); })
        .Method("Restart", 0, [](BehaviorTree& t, const std::vector<std::string>&) { t.Restart(); });
}

}  // namespace engine::bt

ENGINE_REGISTRATION(BehaviorTrees) {
    using namespace engine::bt;
    auto& reg = engine::TypeRegistry::Get();
    // Bases first: the kinds below name them. They are no node types of their own.
    reg.Record<Task>("BehaviorTree.Task");
    // A tree node cannot be of one of these types: FindTaskType accepts only types with a factory,
    // so ReadNode reports "BehaviorTree.Action" as an unknown task type.
    reg.Record<Action>("BehaviorTree.Action").Base<Task>();
    reg.Record<Conditional>("BehaviorTree.Conditional").Base<Task>();
    reg.Record<Composite>("BehaviorTree.Composite").Base<Task>();
    reg.Record<Decorator>("BehaviorTree.Decorator").Base<Task>();

    // Composites take any number of children, none included. Tree data may also use the short
    // name, since FindTaskType tries "Sequence" again as "BehaviorTree.Sequence"; that only works
    // while the built-in kinds keep this exact prefix.
    RegisterTask<Sequence>("BehaviorTree.Sequence").Base<Composite>();
    RegisterTask<Selector>("BehaviorTree.Selector").Base<Composite>();
    RegisterTask<Parallel>("BehaviorTree.Parallel").Base<Composite>();
    RegisterTask<ParallelSelector>("BehaviorTree.ParallelSelector").Base<Composite>();
    RegisterTask<ParallelComplete>("BehaviorTree.ParallelComplete").Base<Composite>();
    // A decorator node needs exactly one child. ReadNode refuses the whole tree when it finds none
    // or two.
    RegisterTask<Inverter>("BehaviorTree.Inverter").Base<Decorator>();
    RegisterTask<ReturnSuccess>("BehaviorTree.ReturnSuccess").Base<Decorator>();
    RegisterTask<ReturnFailure>("BehaviorTree.ReturnFailure").Base<Decorator>();
    // With count 3 the child runs to its end three times: the Repeater answers Running after the
    // first two rounds and Success after the third. With repeatForever the count is not looked at,
    // and endOnFailure ends either form at the first failed round.
    RegisterTask<Repeater>("BehaviorTree.Repeater")
        .Base<Decorator>()
        .Field("count", &Repeater::count)
        .Field("repeatForever", &Repeater::repeatForever)
        .Field("endOnFailure", &Repeater::endOnFailure);
    RegisterTask<UntilSuccess>("BehaviorTree.UntilSuccess").Base<Decorator>();
    RegisterTask<UntilFailure>("BehaviorTree.UntilFailure").Base<Decorator>();

    // Actions and conditions take no children, so ReadNode refuses a node of such a kind that has
    // a non-empty "children" list.
    RegisterTask<Wait>("BehaviorTree.Wait")
        .Base<Action>()
        .Field("duration", &Wait::duration)
        .Field("realTime", &Wait::realTime);
    RegisterTask<Idle>("BehaviorTree.Idle").Base<Action>();
    RegisterTask<Log>("BehaviorTree.Log")
        .Base<Action>()
        .Field("text", &Log::text)
        .Field("logError", &Log::logError);
    // The four Set kinds for variables share the keys "variable" and "value", so their nodes
    // differ only in the type name and in the kind of value given.
    RegisterTask<SetBool>("BehaviorTree.SetBool")
        .Base<Action>()
        .Field("variable", &SetBool::variable)
        .Field("value", &SetBool::value);
    RegisterTask<SetInt>("BehaviorTree.SetInt")
        .Base<Action>()
        .Field("variable", &SetInt::variable)
        .Field("value", &SetInt::value);
    RegisterTask<SetFloat>("BehaviorTree.SetFloat")
        .Base<Action>()
        .Field("variable", &SetFloat::variable)
        .Field("value", &SetFloat::value);
    RegisterTask<SetString>("BehaviorTree.SetString")
        .Base<Action>()
        .Field("variable", &SetString::variable)
        .Field("value", &SetString::value);
    // The Compare kinds pair "variable" with "compareTo", not with the "value" of the Set kinds.
    RegisterTask<CompareBool>("BehaviorTree.CompareBool")
        .Base<Conditional>()
        .Field("variable", &CompareBool::variable)
        .Field("compareTo", &CompareBool::compareTo);
    RegisterTask<CompareInt>("BehaviorTree.CompareInt")
        .Base<Conditional>()
        .Field("variable", &CompareInt::variable)
        .Field("compareTo", &CompareInt::compareTo);
    RegisterTask<CompareFloat>("BehaviorTree.CompareFloat")
        .Base<Conditional>()
        .Field("variable", &CompareFloat::variable)
        .Field("compareTo", &CompareFloat::compareTo);
    RegisterTask<CompareString>("BehaviorTree.CompareString")
        .Base<Conditional>()
        .Field("variable", &CompareString::variable)
        .Field("compareTo", &CompareString::compareTo);

    // The key stands for this kind's own gameObject field, not for Task::gameObject(), which looks
    // up the object of the tree's owner.
    RegisterTask<SetActive>("BehaviorTree.SetActive")
        .Base<Action>()
        .Field("gameObject", &SetActive::gameObject)
        .Field("active", &SetActive::active);
    RegisterTask<IsActive>("BehaviorTree.IsActive")
        .Base<Conditional>()
        .Field("gameObject", &IsActive::gameObject);
    // All four members, result included, are read from and written to the node's "fields" object.
    RegisterTask<FindChild>("BehaviorTree.FindChild")
        .Base<Action>()
        .Field("parent", &FindChild::parent)
        .Field("path", &FindChild::path)
        .Field("activeOnly", &FindChild::activeOnly)
        .Field("result", &FindChild::result);

    // Tree data knows a variable's type by this name, so a new value type needs a line here before
    // trees can declare it. The Set and Compare kinds above cover the first four types only.
    RegisterVariableType<bool>("SharedBool");
    RegisterVariableType<int>("SharedInt");
    RegisterVariableType<float>("SharedFloat");
    RegisterVariableType<std::string>("SharedString");
    RegisterVariableType<engine::Vector2>("SharedVector2");
    RegisterVariableType<engine::Vector3>("SharedVector3");
    RegisterVariableType<engine::Handle<engine::GameObject>>("SharedGameObject");
    RegisterVariableType<engine::Handle<engine::Transform>>("SharedTransform");

    // This makes the asset type known by name; the loader that turns a path into such an asset is
    // registered separately, in tree.cpp.
    reg.AssetType<BehaviorTreeAsset>("BehaviorTreeAsset");
    BehaviorTree::Register();
}
