// The component lifecycle rules, as one table of scripts and the hook calls they must produce.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Component;
using engine::GameObject;

// Points at the running test's list and is null outside SetUp and TearDown, so a Probe hook that
// runs then records nothing instead of writing to a list that is gone.
std::vector<std::string>* g_calls = nullptr;

// Logs each hook as "label.hook". The label is read when the hook runs, so hooks that come before
// the label is set show up under the default "p".
class Probe : public Component {
public:
    std::string label = "p";

protected:
    void Record(const char* hook) {
        if (g_calls) g_calls->push_back(label + "." + hook);
    }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Record("Quit"); }
};

// Registered by name so that templates can create a Probe and fill in its label. A template's
// label is in place before Awake, which is why the template case expects "root.Awake" and not
// "p.Awake".
ENGINE_REGISTRATION(LifecycleProbe) {
    engine::TypeRegistry::Get().Component<Probe>("Tests.Probe").Field("label", &Probe::label);
}

class LifecycleTest : public testing_support::EngineTest {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

// What a table entry gets to work with: it steps the current runtime, and writes its marks to the
// same list as the hooks, so that marks and hook calls interleave in the order they happened.
struct Script {
    LifecycleTest* test;
    std::vector<std::string>& calls;
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine::Runtime::Current().Step(1.0 / 60.0);
    }
    // The leading bar keeps a mark from being mistaken for a hook call. Marks show on which side
    // of an action a hook ran.
    void Mark(const std::string& m) { calls.push_back("|" + m); }
    // On an active object Awake and OnEnable run inside AddComponent, before the label is set.
    // Scripts that want their own label on those two hooks switch the object off before calling
    // this and on afterwards.
    Probe* Add(GameObject* go, const std::string& label) {
        auto* p = go->AddComponent<Probe>();
        p->label = label;
        return p;
    }
};

struct Case {
    const char* name;
    std::function<void(Script&)> run;
    std::vector<std::string> expected;
};

const Case kCases[] = {
    {"AddComponent on an active object wakes and enables at once; Start comes with the first frame",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         // The label is set after AddComponent, so the first two hooks carry the default label.
         s.Add(go, "a");
         s.Mark("added");
         s.Step();
     },
     {"p.Awake", "p.OnEnable", "|added", "a.Start", "a.Update", "a.LateUpdate"}},

    {"An inactive object does not wake its components until it is switched on",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         s.Add(go, "a");
         // A whole frame passes while the object is off; it must leave nothing in the list ahead
         // of the "|on" mark.
         s.Step();
         s.Mark("on");
         go->SetActive(true);
         s.Step();
     },
     {"|on", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

    {"A disabled component wakes with its object but neither enables nor starts",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         auto* p = s.Add(go, "a");
         // Switched off before it ever woke, so no OnDisable is expected here: that hook only
         // answers an earlier OnEnable.
         p->SetEnabled(false);
         go->SetActive(true);
         s.Step();
         s.Mark("enable");
         p->SetEnabled(true);
         s.Step();
     },
     {"a.Awake", "|enable", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

    {"Switching off and on again disables and enables; Start runs once",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         s.Add(go, "a");
         go->SetActive(true);
         s.Step();
         go->SetActive(false);
         // A frame with the object off adds nothing, so OnDisable and the second OnEnable stand
         // next to each other in the expected list.
         s.Step();
         go->SetActive(true);
         s.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.Update",
      "a.LateUpdate"}},

    {"A parent switched off disables its children's components too",
     [](Script& s) {
         auto* parent = GameObject::Create("parent");
         auto* child = GameObject::Create("child", parent->transform());
         child->SetActive(false);
         s.Add(child, "c");
         child->SetActive(true);
         parent->SetActive(false);
         s.Mark("off");
         child->SetActive(false);
         child->SetActive(true);  // still off in the hierarchy: nothing
         s.Mark("parent on");
         // The child's own switch is on again by now, so the parent was all that held it back.
         // OnEnable follows without a second Awake, as waking happens once.
         parent->SetActive(true);
     },
     {"c.Awake", "c.OnEnable", "c.OnDisable", "|off", "|parent on", "c.OnEnable"}},

    {"Destroy is carried out at the end of the frame: disable first, then destroy",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         s.Add(go, "a");
         go->SetActive(true);
         s.Step();
         // Only a request: the next frame still runs Update and LateUpdate, and OnDisable and
         // OnDestroy come after them. The second step shows that nothing is left to call.
         engine::Object::Destroy(go);
         s.Mark("destroy requested");
         s.Step();
         s.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|destroy requested", "a.Update",
      "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},

    {"Destroying an object that never woke runs no hooks",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         s.Add(go, "a");
         // The component never had Awake, so it gets no OnDestroy either and the expected list is
         // empty.
         engine::Object::Destroy(go);
         s.Step();
     },
     {}},

    {"A disabled component is destroyed without OnDisable",
     [](Script& s) {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         auto* p = s.Add(go, "a");
         go->SetActive(true);
         // The single OnDisable in the expected list comes from this call; the destruction below
         // must not add another.
         p->SetEnabled(false);
         engine::Object::Destroy(p);
         s.Step();
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},

    {"Start runs in the order of first enabling; Update and LateUpdate follow component creation order",
     [](Script& s) {
         auto* first = GameObject::Create("first");
         auto* second = GameObject::Create("second");
         second->SetActive(false);
         first->SetActive(false);
         // b is created first but a is enabled first, which tells the two orders apart: Start
         // gives a then b, Update and LateUpdate give b then a.
         s.Add(second, "b");
         s.Add(first, "a");
         first->SetActive(true);
         second->SetActive(true);
         s.Mark("frame");
         s.Step();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "|frame", "a.Start", "b.Start", "b.Update",
      "a.Update", "b.LateUpdate", "a.LateUpdate"}},

    {"Pause and quit reach active, enabled components only",
     [](Script& s) {
         auto* on = GameObject::Create("on");
         on->SetActive(false);
         s.Add(on, "on");
         on->SetActive(true);
         auto* off = GameObject::Create("off");
         // This object is active when the component is added, so its first two hooks are logged as
         // "p"; only the OnDisable that follows carries "off".
         s.Add(off, "off");
         off->SetActive(false);
         s.Mark("pause");
         engine::Runtime::Current().SetPaused(true);
         engine::Runtime::Current().SetPaused(true);  // no change, no call
         engine::Runtime::Current().SetPaused(false);
         engine::Runtime::Current().Quit();
     },
     {"on.Awake", "on.OnEnable", "p.Awake", "p.OnEnable", "off.OnDisable", "|pause", "on.Pause", "on.Resume",
      "on.Quit"}},

    {"A template's objects all exist before the first creation hook; hooks run parent first",
     [](Script& s) {
         engine::TemplateNode root;
         root.name = "root";
         root.components.push_back({"Tests.Probe", true, {{"label", "root"}}});
         engine::TemplateNode child;
         child.name = "child";
         child.components.push_back({"Tests.Probe", true, {{"label", "child"}}});
         // Stores a copy of the child, so its name and components have to be filled in before this
         // line.
         root.children.push_back(child);
         s.Mark("instantiate");
         // The root finishes both Awake and OnEnable before the child's Awake; the hooks aren't
         // run as one pass of Awake followed by one of OnEnable.
         engine::Instantiate(root, "test");
     },
     {"|instantiate", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}},
};

TEST_F(LifecycleTest, RulesTable) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Comes after Restart, so that any hook calls made while the last case's objects are
        // cleared away don't end up in this case's list.
        calls.clear();
        Script s{this, calls};
        c.run(s);
        EXPECT_EQ(calls, c.expected);
    }
}

// Singletons look themselves up from other creation hooks: a component must be findable before its own
// creation hook has run.
class Target : public Component {
public:
    bool awoke = false;

protected:
    void Awake() override { awoke = true; }
};
// Looks for the Target from its own Awake and notes whether that Target had already woken.
class Finder : public Component {
public:
    Target* found = nullptr;
    // Starts as true so that the test's EXPECT_FALSE also proves that Awake ran; a hook that was
    // never called would leave it true.
    bool targetAwokeFirst = true;

protected:
    void Awake() override {
        found = engine::FindObjectOfType<Target>();
        targetAwokeFirst = found && found->awoke;
    }
};
ENGINE_REGISTRATION(LifecycleFinder) {
    engine::TypeRegistry::Get().Component<Target>("Tests.Target");
    engine::TypeRegistry::Get().Component<Finder>("Tests.Finder");
}

TEST_F(LifecycleTest, ComponentIsFindableBeforeItsCreationHook) {
    engine::TemplateNode scene;
    engine::TemplateNode a;
    a.name = "finder";
    a.components.push_back({"Tests.Finder", true, {}});
    engine::TemplateNode b;
    b.name = "target";
    b.components.push_back({"Tests.Target", true, {}});
    // The finder comes first, so that its Awake runs while the target hasn't woken yet.
    scene.children = {a, b};
    // The two objects are made by separate Instantiate calls, so the finder can see the target
    // only if creation hooks wait until this callback has built both. The callback holds the local
    // scene by reference, so it must be run before the test returns.
    engine::SceneManager::RegisterScene("FindScene", [&](engine::Scene&) {
        for (const auto& n : scene.children)
            engine::Instantiate(n, "FindScene");
    });
    engine::SceneManager::LoadSceneNow("FindScene");
    auto* finder = engine::FindObjectOfType<Finder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_NE(finder->found, nullptr);
    EXPECT_FALSE(finder->targetAwokeFirst);
    // The pointer was found before the target woke; by the end of the load the same component must
    // have had its Awake.
    EXPECT_TRUE(finder->found->awoke);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    class Spawner : public Probe {
    protected:
        // Adds one component, in the first frame only; without the flag each later frame would add
        // another and the expected list would not hold.
        void Update() override {
            Probe::Update();
            if (!spawned) {
                spawned = true;
                auto* p = gameObject()->AddComponent<Probe>();
                p->label = "late";
            }
        }
        bool spawned = false;
    };
    auto* go = GameObject::Create("s");
    go->SetActive(false);
    go->AddComponent<Spawner>()->label = "s";
    go->SetActive(true);
    Step();
    // Drops the first frame, in which the new Probe woke under the default label. Its Start must
    // turn up in the second frame, ahead of that frame's first Update.
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "s.Update", "late.Update", "s.LateUpdate",
                                               "late.LateUpdate"}));
}

// Classes overriding some of the per-frame hooks: the runtime calls only overridden hooks, so each way of
// overriding must be seen as one.
class UpdateOnly : public Component {
public:
    std::string label;
    void Update() override { g_calls->push_back(label + ".Update"); }
};
class LateOnlyPrivate : public Component {
public:
    std::string label;

private:
    // Private on purpose: the check for overridden hooks has to see an override that it could not
    // call by name from outside.
    void LateUpdate() override { g_calls->push_back(label + ".LateUpdate"); }
};
// Declares nothing itself; its Update comes from the base class and must still count.
class InheritsUpdate : public UpdateOnly {};
class NoFrameHooks : public Component {};
class HidesUpdate : public Component {
public:
    // Not an override, as the parameter differs, but it hides the base's Update under the same
    // name.
    void Update(int /*unused*/) {}
};
// The using-declaration makes the name appear in this class while it still means Component's own
// function, so it counts as no override.
class NamesTheBase : public Component {
public:
    using Component::Update;
};
ENGINE_REGISTRATION(LifecycleFrameHooks) {
    engine::TypeRegistry::Get()
        .Component<LateOnlyPrivate>("Tests.LateOnlyPrivate")
        .Field("label", &LateOnlyPrivate::label);
    // The label is declared in UpdateOnly, so &InheritsUpdate::label has the type of a pointer to
    // a member of UpdateOnly; Field must accept a member of a base class.
    engine::TypeRegistry::Get()
        .Component<InheritsUpdate>("Tests.InheritsUpdate")
        .Field("label", &InheritsUpdate::label);
}

// The checks are static_asserts, so a wrong answer stops the build and the body does nothing at
// run time.
TEST(FrameHooksTest, AClassCountsAsOverridingEveryHookItOrABaseOverridesOrHides) {
    using engine::FrameHooks;
    constexpr uint8_t kBoth = FrameHooks::kUpdate | FrameHooks::kLateUpdate;
    static_assert(FrameHooks::Of<Component>() == 0);
    static_assert(FrameHooks::Of<NoFrameHooks>() == 0);
    static_assert(FrameHooks::Of<NamesTheBase>() == 0);
    static_assert(FrameHooks::Of<UpdateOnly>() == FrameHooks::kUpdate);
    static_assert(FrameHooks::Of<InheritsUpdate>() == FrameHooks::kUpdate);
    static_assert(FrameHooks::Of<LateOnlyPrivate>() == FrameHooks::kLateUpdate);
    // A hiding overload may be meant as the hook: it is called, to be safe.
    static_assert(FrameHooks::Of<HidesUpdate>() == FrameHooks::kUpdate);
    static_assert(FrameHooks::Of<Probe>() == kBoth);
}

// Components of classes with and without hooks, made by AddComponent and from a template, some destroyed
// (enough for the lists to close their gaps): the hooks still run in creation order.
TEST_F(LifecycleTest, PerFrameHooksRunInCreationOrderWhateverHooksTheOthersHave) {
    auto* go = GameObject::Create("mixed");
    // Generic over the component type, since the classes used here share a label member but no
    // base class that declares it.
    auto add = [&](auto* c, const char* label) {
        c->label = label;
        return c;
    };
    add(go->AddComponent<Probe>(), "a");
    std::vector<Component*> doomed;
    for (int i = 0; i < 100; ++i)
        doomed.push_back(go->AddComponent<NoFrameHooks>());
    add(go->AddComponent<UpdateOnly>(), "u");
    // These have no label and log ".Update" for as long as they live, so one that outlasted its
    // destruction would show up in the lists compared below.
    for (int i = 0; i < 100; ++i)
        doomed.push_back(go->AddComponent<UpdateOnly>());
    engine::TemplateNode node;
    node.name = "made";
    node.components.push_back({"Tests.LateOnlyPrivate", true, {{"label", "l"}}});
    node.components.push_back({"Tests.InheritsUpdate", true, {{"label", "i"}}});
    engine::Instantiate(node, "test");
    add(go->AddComponent<Probe>(), "b");
    for (Component* c : doomed)
        engine::Object::Destroy(c);
    Step();  // the doomed ones still run in this frame
    calls.clear();
    Step();
    // Creation order is a, u, l, i, b. Leaving out those without the hook gives a, u, i, b for
    // Update and a, l, b for LateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "u.Update", "i.Update", "b.Update", "a.LateUpdate",
                                               "l.LateUpdate", "b.LateUpdate"}));
    // A component added after the lists closed their gaps joins at the end.
    add(GameObject::Create("late")->AddComponent<UpdateOnly>(), "n");
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "u.Update", "i.Update", "b.Update", "n.Update",
                                               "a.LateUpdate", "l.LateUpdate", "b.LateUpdate"}));
}

}  // namespace
