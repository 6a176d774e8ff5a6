// The tree owner component: templates, the place in the frame, start, stop, pause, restart and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/bt/behavior_tree.h"
#include "engine/bt/variable.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "tests/engine/bt/bt_test_tasks.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using bt_tests::Journal;
using engine::Json;
using engine::bt::BehaviorTree;
using engine::bt::TaskStatus;

// Notes its Update and LateUpdate so the trees' place in the frame shows.
class FrameNotes : public engine::Component {
protected:
    // These lines go into the same journal the test tasks write to, so the order of entries shows
    // who ran first.
    void Update() override { Journal().push_back("component:update"); }
    void LateUpdate() override { Journal().push_back("component:late"); }
};

// The journal is one static list for the whole test program, so the constructor empties it;
// otherwise lines from an earlier test would show up in this one.
class BehaviorTreeTest : public testing_support::EngineTest {
protected:
    BehaviorTreeTest() { Journal().clear(); }

    engine::GameObject* Host() {
        auto* prefab = engine::Resources::Load<engine::Prefab>("BTTests/Host");
        EXPECT_NE(prefab, nullptr);
        return engine::Instantiate(*prefab);
    }
    // An owner on a new object whose tree is given as data.
    BehaviorTree* Owner(const std::string& data, bool start = true) {
        auto* go = engine::GameObject::Create("Owner");
        auto* bt = go->AddComponent<BehaviorTree>();
        EXPECT_TRUE(bt->LoadTree(Json::parse(data)));
        // The component is enabled when it is added, before it has a tree, so the start has to be
        // asked for here. Passing false leaves room to set its options first.
        if (start) bt->EnableBehavior();
        return bt;
    }
    // Only whole lines are counted, so "t:start" means that hook of the task named "t".
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(Journal().begin(), Journal().end(), line));
    }
};

TEST_F(BehaviorTreeTest, ATemplateTreeStartsWhenItsObjectIsSwitchedOn) {
    auto* host = Host();
    auto* first = host->transform()->Find("Guides/First")->gameObject();
    auto* bt = first->GetComponent<BehaviorTree>();
    ASSERT_NE(bt, nullptr);
    ASSERT_NE(bt->tree(), nullptr);
    // Two frames go by to show that the tree stays untouched, not merely late, while its object is
    // inactive.
    Step(2);
    EXPECT_EQ(bt->status(), TaskStatus::Inactive) << "an inactive object's tree waits";
    EXPECT_FALSE(engine::bt::GlobalVariables::GetValue<bool>("guideRunning"));

    first->SetActive(true);
    Step();
    EXPECT_EQ(bt->status(), TaskStatus::Running);
    EXPECT_TRUE(engine::bt::GlobalVariables::GetValue<bool>("guideRunning"));
    // References name objects of the template, in task fields and in variable values alike.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hold:awake",
                                                   "point:GuideHost(Clone)/Mask:GuideHost(Clone)/Mask/Frame",
                                                   "Hold:start", "Hold:update"}));
    EXPECT_EQ(bt->GetVariable<int>("Count"), 2);
    EXPECT_EQ(bt->tree()->name(), "First");
    EXPECT_EQ(bt->FindTaskWithName("Hold")->owner(), bt);
    EXPECT_EQ(bt->FindTaskWithName("Hold")->gameObject(), first);
}

TEST_F(BehaviorTreeTest, TreesTickOnceAFrameAfterTheComponentsUpdate) {
    auto* notes = engine::GameObject::Create("Notes");
    notes->AddComponent<FrameNotes>();
    auto* bt =
        Owner(R"({"root": {"type": "BTTests.Scripted", "name": "t", "fields": {"script": ["Running"]}}})");
    Step(2);
    // The awake line comes before any frame because EnableBehavior writes it. After that, each
    // frame runs the component's Update, then the tree, then LateUpdate, and start appears only in
    // the first.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"t:awake", "component:update", "t:start", "t:update",
                                        "component:late", "component:update", "t:update", "component:late"}));
    EXPECT_EQ(bt->tree()->ticks(), 2);
}

TEST_F(BehaviorTreeTest, SwitchingTheObjectOffStopsOrPausesTheTree) {
    const char* data =
        R"({"root": {"type": "BTTests.Scripted", "name": "t", "fields": {"script": ["Running"]}}})";
    struct Case {
        bool pauseWhenDisabled;
        std::vector<std::string> off;  // journal lines written by switching off
        std::vector<std::string> on;   // and by switching on again and one frame
    };
    // Without the option the run ends and a later enable starts it over; with it the run is held
    // and goes on without a new start. Neither row expects a second awake.
    const Case cases[] = {
        {false, {"t:end"}, {"t:start", "t:update"}},
        {true, {"t:pause"}, {"t:resume", "t:update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseWhenDisabled ? "pauses" : "stops");
        auto* bt = Owner(data, false);
        bt->pauseWhenDisabled = c.pauseWhenDisabled;
        bt->EnableBehavior();
        Step();
        Journal().clear();
        bt->gameObject()->SetActive(false);
        // The frames spent switched off must add no lines, so more than one is stepped.
        Step(3);
        EXPECT_EQ(Journal(), c.off);
        EXPECT_EQ(bt->isPaused(), c.pauseWhenDisabled);
        Journal().clear();
        bt->gameObject()->SetActive(true);
        Step();
        EXPECT_EQ(Journal(), c.on);
        EXPECT_EQ(bt->status(), TaskStatus::Running);
        // Both rows name their task "t", so the first owner has to be gone before the next one
        // writes to the same journal.
        engine::Object::DestroyImmediate(bt->gameObject());
        Journal().clear();
    }
}

TEST_F(BehaviorTreeTest, StartStopPauseAndRestartByCall) {
    auto* bt = Owner(
        R"({"root": {"type": "BTTests.Scripted", "name": "t", "fields": {"script": ["Running"]}}})", false);
    Step();
    EXPECT_EQ(bt->status(), TaskStatus::Inactive) << "startWhenEnabled only starts it on enable";
    bt->EnableBehavior();
    Step();
    EXPECT_EQ(Count("t:update"), 1);
    bt->DisableBehavior(true);
    Step(2);
    EXPECT_EQ(Count("t:update"), 1);
    EXPECT_TRUE(bt->isPaused());
    // The same call that starts a tree resumes a paused one: the update count goes up while the
    // start count stays at 1.
    bt->EnableBehavior();  // resumes
    Step();
    EXPECT_EQ(Count("t:start"), 1);
    EXPECT_EQ(Count("t:update"), 2);
    // A restart resets the tasks and starts them again, so this frame brings the third update, the
    // last one counted below.
    bt->Restart();
    Step();
    EXPECT_EQ(Count("t:reset"), 1);
    EXPECT_EQ(Count("t:start"), 2);
    bt->DisableBehavior();
    EXPECT_EQ(bt->status(), TaskStatus::Inactive);
    Step(2);
    EXPECT_EQ(Count("t:update"), 3);
}

TEST_F(BehaviorTreeTest, AnEndedTreeReportsAndRestartsAtTheNextTickWhenAsked) {
    auto* bt = Owner(
        R"({"root": {"type": "BTTests.Scripted", "name": "t", "fields": {"script": ["Running", "Success"]}}})",
        false);
    std::vector<TaskStatus> ends;
    bt->onBehaviorEnd += engine::Delegate<TaskStatus>::Bind(this, [&](TaskStatus s) { ends.push_back(s); });
    bt->restartWhenComplete = true;
    bt->EnableBehavior();
    // The script answers Running in the first frame and Success in the second, so the run ends
    // exactly here.
    Step(2);
    EXPECT_EQ(ends, std::vector<TaskStatus>{TaskStatus::Success});
    EXPECT_EQ(Count("t:end"), 1);
    EXPECT_EQ(Count("t:start"), 1) << "the restart waits for the next tick";
    // The reset sets the task's script back to its first entry, so this frame answers Running.
    // Without it the last entry, Success, would repeat.
    Step();
    EXPECT_EQ(Count("t:reset"), 1);
    EXPECT_EQ(Count("t:start"), 2);
    EXPECT_EQ(bt->status(), TaskStatus::Running);

    // The second run is still going at this point. It ends in the next frame, and the frames after
    // that show that no third run starts.
    bt->restartWhenComplete = false;
    Step(3);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(bt->status(), TaskStatus::Success);
    EXPECT_EQ(Count("t:start"), 2);
}

TEST_F(BehaviorTreeTest, CallsFromInsideTheTickWaitForItsEnd) {
    struct Case {
        const char* call;
        TaskStatus after;
        int endsInTheTick;
    };
    // The task makes its call in its first update and still answers Running. Restart, stop and
    // deactivate end it once when the tick is over; a pause keeps the run and its status; a
    // replacement is refused, so the tree carries on.
    const Case cases[] = {
        {"restart", TaskStatus::Running, 1}, {"stop", TaskStatus::Inactive, 1},
        {"pause", TaskStatus::Running, 0},   {"deactivate", TaskStatus::Inactive, 1},
        {"replace", TaskStatus::Running, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Journal().clear();
        // The log is emptied for each row so that the error looked for below can only come from
        // this one.
        log().Clear();
        auto* bt = Owner(std::string(R"({"root": {"type": "Sequence", "children": [
            {"type": "BTTests.OwnerCall", "name": "caller", "fields": {"call": ")") +
                         c.call + R"("}},
            {"type": "Idle"}]}})");
        Step();
        ASSERT_NE(bt->tree(), nullptr);
        EXPECT_EQ(bt->status(), c.after);
        EXPECT_EQ(Count("caller:end"), c.endsInTheTick);
        if (std::string(c.call) == "replace") {
            EXPECT_TRUE(log().Contains(engine::LogType::Error, "cannot be replaced by one of its own tasks"));
        }
        Step();
        if (std::string(c.call) == "restart") {
            // The restarted task does not update again within the tick that asked for it; its
            // second update belongs to the second frame.
            EXPECT_EQ(Count("caller:update"), 2) << "runs again from the start";
        }
        engine::Object::DestroyImmediate(bt->gameObject());
    }
}

TEST_F(BehaviorTreeTest, ATreeAssetGivesEachOwnerItsOwnTree) {
    auto* prefab = engine::Resources::Load<engine::Prefab>("BTTests/WithOwner");
    ASSERT_NE(prefab, nullptr);
    auto* a = engine::Instantiate(*prefab)->GetComponent<BehaviorTree>();
    auto* b = engine::Instantiate(*prefab)->GetComponent<BehaviorTree>();
    ASSERT_NE(a->tree(), nullptr);
    ASSERT_NE(b->tree(), nullptr);
    EXPECT_NE(a->tree(), b->tree());
    EXPECT_EQ(a->tree()->name(), "Countdown");
    a->EnableBehavior();
    // Only the first owner is started. It counts its own variable from 3 down to 0, while the
    // second keeps 3, so the two share neither tasks nor variables.
    Step(5);
    EXPECT_EQ(a->status(), TaskStatus::Success);
    EXPECT_EQ(a->GetVariable<int>("Left"), 0);
    EXPECT_EQ(b->GetVariable<int>("Left"), 3);
    EXPECT_EQ(b->status(), TaskStatus::Inactive);
}

TEST_F(BehaviorTreeTest, ACopyOfTheObjectGetsATreeThatPointsIntoTheCopy) {
    auto* host = Host();
    auto* copy = engine::Instantiate(*host);
    auto* first = copy->transform()->Find("Guides/First")->gameObject();
    auto* bt = first->GetComponent<BehaviorTree>();
    ASSERT_NE(bt->tree(), nullptr);
    auto* point = bt->tree()->FindTask<bt_tests::Point>();
    ASSERT_NE(point, nullptr);
    // References are moved over to the copy: a handle left on the original would make the copied
    // tree act on the first object. This holds for task fields and for variable values.
    EXPECT_EQ(point->target.get(), copy->transform()->Find("Mask")->gameObject());
    EXPECT_TRUE(point->node.IsBound());
    EXPECT_EQ(bt->GetVariable<engine::Handle<engine::Transform>>("Node").get(),
              copy->transform()->Find("Mask/Frame"));
    EXPECT_EQ(bt->GetVariable<int>("Count"), 2);
    first->SetActive(true);
    Step();
    // The host was itself an instance, so copying it adds a second "(Clone)" to the paths, which
    // tells them from the original's.
    EXPECT_EQ(Count("point:GuideHost(Clone)(Clone)/Mask:GuideHost(Clone)(Clone)/Mask/Frame"), 1);
    EXPECT_EQ(host->transform()->Find("Guides/First")->gameObject()->GetComponent<BehaviorTree>()->status(),
              TaskStatus::Inactive);
}

TEST_F(BehaviorTreeTest, TemplateCallsReachTheOwner) {
    auto* bt = Owner(R"({"root": {"type": "Idle"}})", false);
    const auto* info = engine::TypeRegistry::Get().Find<BehaviorTree>();
    ASSERT_NE(info, nullptr);
    // The methods are looked up by name in the type registry and called with an empty argument
    // list. No frame is stepped, so the status changes within the calls themselves.
    info->FindMethod("EnableBehavior")->Invoke(*info, bt, {});
    EXPECT_EQ(bt->status(), TaskStatus::Running);
    info->FindMethod("PauseBehavior")->Invoke(*info, bt, {});
    EXPECT_TRUE(bt->isPaused());
    info->FindMethod("DisableBehavior")->Invoke(*info, bt, {});
    EXPECT_EQ(bt->status(), TaskStatus::Inactive);
}

// This test does not use the fixture because it needs a runtime of its own, built on a folder it
// fills itself.
TEST(GlobalVariablesTest, DeclarationsComeFromTheResource) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.path() / "BehaviorTree");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the runtime is created below. The folder is declared before the runtime and so
    // outlives it.
    std::ofstream(assets.path() / "BehaviorTree/GlobalVariables.json")
        << R"({"variables": [{"name": "guideRunning", "type": "SharedBool", "value": true},
                             {"name": "lives", "type": "SharedInt", "value": 3}]})";
    testing_support::TempDir data;
    engine::RuntimeOptions options;
    options.assets = assets.path();
    options.dataDir = data.path();
    engine::Runtime rt(options);
    auto& globals = engine::bt::GlobalVariables::Get().variables();
    EXPECT_EQ(globals.size(), 2u);
    EXPECT_TRUE(globals.GetValue<bool>("guideRunning"));
    EXPECT_EQ(globals.GetValue<int>("lives"), 3);
    // A variable is found only under its own type: "lives" is an int, so asking for it as a bool
    // gives null.
    EXPECT_NE(globals.Find<int>("lives"), nullptr);
    EXPECT_EQ(globals.Find<bool>("lives"), nullptr);
}

}  // namespace
