// The tree runner on its own: composites, decorators, hooks, errors, structure checks and variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bt/basic_tasks.h"
#include "engine/bt/composites.h"
#include "engine/bt/tree.h"
#include "engine/core/registry.h"
#include "tests/engine/bt/bt_test_tasks.h"
#include "tests/support/engine_fixture.h"

// Registers scripted test tasks, then checks the behaviour tree by building small trees, ticking
// them and comparing the answer with what the tasks wrote into a shared journal. Trees mostly come
// from JSON text through the fixture's Read and are driven by RunToEnd; others are built from task
// objects and handed over with SetRoot. The journal is shared between tests, so it is emptied when
// a fixture is constructed and again where a test compares just the lines that follow. The types
// must be registered before a tree naming them is read, because task and variable types are looked
// up by name.
ENGINE_REGISTRATION(BTTestTasks) {
    using namespace bt_tests;
    // The strings are the keys the JSON of the tests uses. "script" lists the answers of
    // successive updates, such as ["Running", "Success"], and "throwIn" names the hook that
    // throws, such as "start" or "update". A renamed key still compiles, but the data no longer
    // matches it.
    engine::bt::RegisterTask<Scripted>("BTTests.Scripted")
        .Base<engine::bt::Action>()
        .Field("script", &Scripted::script)
        .Field("throwIn", &Scripted::throwIn);
    // With Scripted as the base, "script" and "throwIn" are taken over from its registration and
    // just "extra" is added here.
    engine::bt::RegisterTask<PaddedScripted>("BTTests.PaddedScripted")
        .Base<Scripted>()
        .Field("extra", &PaddedScripted::extra);
    engine::bt::RegisterTask<Point>("BTTests.Point")
        .Base<engine::bt::Action>()
        .Field("target", &Point::target)
        .Field("node", &Point::node);
    // A run takes one off the counter. Bound to a variable, the parameter passes this on to it:
    // "Left" goes from 2 to 1 to 0 in the restart test.
    engine::bt::RegisterTask<CountDown>("BTTests.CountDown")
        .Base<engine::bt::Action>()
        .Field("counter", &CountDown::counter);
    engine::TypeRegistry::Get()
        .Component<ProbeComponent>("BTTests.ProbeComponent")
        .Field("touched", &ProbeComponent::touched);
    // Makes "SharedProbe" a name that the "variables" list of a tree may use, with a handle to a
    // ProbeComponent as the value. Unregistered, it would be reported as an unknown type and the
    // tree would not be built.
    engine::bt::RegisterVariableType<engine::Handle<ProbeComponent>>("SharedProbe");
    // Fails while the handle in "probe" is empty; with a component in it, the run counts up
    // touched and succeeds.
    engine::bt::RegisterTask<UseProbe>("BTTests.UseProbe")
        .Base<engine::bt::Action>()
        .Field("probe", &UseProbe::probe);
    engine::bt::RegisterTask<OwnerCall>("BTTests.OwnerCall")
        .Base<engine::bt::Action>()
        .Field("call", &OwnerCall::call);
}

namespace {

using bt_tests::Journal;
using engine::Json;
using engine::bt::TaskStatus;
using engine::bt::Tree;

// Adds reading from text and running to an answer to EngineTest, which supplies log(), runtime()
// and the stepping of time.
class TreeTest : public testing_support::EngineTest {
protected:
    // The journal outlives a single test, so lines left by an earlier one would otherwise spoil
    // the exact comparisons.
    TreeTest() { Journal().clear(); }

    // Gives null when the structure of the data is broken, with the reason in the log. A wrong
    // field is logged too but still leaves a tree, so a non-null result does not mean that the
    // data was free of errors.
    std::unique_ptr<Tree> Read(const std::string& text) {
        engine::ReadContext ctx("tree test", nullptr);
        return engine::bt::ReadTree(Json::parse(text), ctx);
    }
    // Starts the tree and ticks it until it answers (at most `limit` ticks).
    TaskStatus RunToEnd(Tree& tree, int limit = 20) {
        // Has to come before the loop, whose condition is running(): a tree that was not started
        // would leave it without a tick. It also makes a finished tree run once more, which
        // several tests use to run one tree twice.
        tree.Start();
        for (int i = 0; i < limit && tree.running(); ++i)
            tree.Tick();
        // A tree that gives no answer within the limit returns the status it has then, so the
        // caller's comparison fails instead of the test hanging.
        return tree.status();
    }
};

// A node of the scripted test action: {"type": "BTTests.Scripted", "name": id, "fields": {"script": [...]}}.
std::string S(const std::string& id, const std::string& script) {
    // The script goes in as raw JSON, brackets included, and the id without escaping. For id a and
    // script ["Success"] the result is {"type": "BTTests.Scripted", "name": "a", "fields":
    // {"script": ["Success"]}}. The id is also what the journal lines of the task begin with, as
    // in "a:start".
    return R"({"type": "BTTests.Scripted", "name": ")" + id + R"(", "fields": {"script": )" + script + "}}";
}

// Compares the ticks as well as the answer, which tells a chain that runs on at once from one that
// loses a tick between children. With ["Running", "Running", "Success"] followed by an instant b,
// the sequence needs 3 ticks and not 4, because b runs in the same tick in which a succeeds.
TEST_F(TreeTest, CompositesAndDecoratorsAnswerAsDocumented) {
    struct Case {
        const char* what;
        std::string root;
        TaskStatus result;
        int ticks;
        std::vector<std::string> started;  // tasks that ran at all, in order of their first start
    };
    // Children behind a deciding one are in the data but left out of the started list: a sequence
    // of a, b and c with b failing expects {"a", "b"}, so c must not even start. The empty
    // composites answer in one tick, Sequence and ParallelComplete with success and Selector with
    // failure.
    const std::vector<Case> cases = {
        {"sequence of successes",
         R"({"type": "Sequence", "children": [)" + S("a", R"(["Success"])") + "," + S("b", R"(["Success"])") +
             "]}",
         TaskStatus::Success,
         1,
         {"a", "b"}},
        {"sequence stops at a failure",
         R"({"type": "Sequence", "children": [)" + S("a", R"(["Success"])") + "," + S("b", R"(["Failure"])") +
             "," + S("c", R"(["Success"])") + "]}",
         TaskStatus::Failure,
         1,
         {"a", "b"}},
        {"sequence waits on a running child",
         R"({"type": "Sequence", "children": [)" + S("a", R"(["Running", "Running", "Success"])") + "," +
             S("b", R"(["Success"])") + "]}",
         TaskStatus::Success,
         3,
         {"a", "b"}},
        {"empty sequence succeeds", R"({"type": "Sequence"})", TaskStatus::Success, 1, {}},
        {"selector stops at a success",
         R"({"type": "Selector", "children": [)" + S("a", R"(["Failure"])") + "," + S("b", R"(["Success"])") +
             "," + S("c", R"(["Success"])") + "]}",
         TaskStatus::Success,
         1,
         {"a", "b"}},
        {"selector fails when all fail",
         R"({"type": "Selector", "children": [)" + S("a", R"(["Failure"])") + "," + S("b", R"(["Failure"])") +
             "]}",
         TaskStatus::Failure,
         1,
         {"a", "b"}},
        {"empty selector fails", R"({"type": "Selector"})", TaskStatus::Failure, 1, {}},
        {"parallel succeeds when all did",
         R"({"type": "Parallel", "children": [)" + S("a", R"(["Running", "Success"])") + "," +
             S("b", R"(["Success"])") + "]}",
         TaskStatus::Success,
         2,
         {"a", "b"}},
        {"parallel fails at the first failure",
         R"({"type": "Parallel", "children": [)" + S("a", R"(["Running"])") + "," +
             S("b", R"(["Running", "Failure"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a", "b"}},
        {"parallel selector succeeds at the first success",
         R"({"type": "ParallelSelector", "children": [)" + S("a", R"(["Running"])") + "," +
             S("b", R"(["Running", "Success"])") + "]}",
         TaskStatus::Success,
         2,
         {"a", "b"}},
        {"parallel selector fails when all failed",
         R"({"type": "ParallelSelector", "children": [)" + S("a", R"(["Failure"])") + "," +
             S("b", R"(["Running", "Failure"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a", "b"}},
        {"parallel complete ends with the first success",
         R"({"type": "ParallelComplete", "children": [)" + S("a", R"(["Running"])") + "," +
             S("b", R"(["Running", "Success"])") + "," + S("c", R"(["Running", "Running", "Failure"])") +
             "]}",
         TaskStatus::Success,
         2,
         {"a", "b", "c"}},
        {"parallel complete ends with the first failure",
         R"({"type": "ParallelComplete", "children": [)" + S("a", R"(["Running", "Running", "Success"])") +
             "," + S("b", R"(["Running", "Failure"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a", "b"}},
        // The first child to answer decides even when a later one answers in the same tick.
        {"parallel complete takes the earlier child of one tick",
         R"({"type": "ParallelComplete", "children": [)" + S("a", R"(["Running", "Failure"])") + "," +
             S("b", R"(["Running", "Success"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a", "b"}},
        {"empty parallel complete succeeds", R"({"type": "ParallelComplete"})", TaskStatus::Success, 1, {}},
        {"inverter",
         R"({"type": "Inverter", "children": [)" + S("a", R"(["Running", "Success"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a"}},
        {"return failure",
         R"({"type": "ReturnFailure", "children": [)" + S("a", R"(["Success"])") + "]}",
         TaskStatus::Failure,
         1,
         {"a"}},
        {"return success",
         R"({"type": "ReturnSuccess", "children": [)" + S("a", R"(["Failure"])") + "]}",
         TaskStatus::Success,
         1,
         {"a"}},
        // One round a tick: three rounds of an instant child take three ticks.
        {"repeater",
         R"({"type": "Repeater", "fields": {"count": 3}, "children": [)" + S("a", R"(["Success"])") + "]}",
         TaskStatus::Success,
         3,
         {"a"}},
        {"repeater of no rounds never runs its child",
         R"({"type": "Repeater", "fields": {"count": 0}, "children": [)" + S("a", R"(["Success"])") + "]}",
         TaskStatus::Success,
         1,
         {}},
        {"repeater ends on a failure when asked",
         R"({"type": "Repeater", "fields": {"count": 5, "endOnFailure": true}, "children": [)" +
             S("a", R"(["Success", "Failure"])") + "]}",
         TaskStatus::Failure,
         2,
         {"a"}},
        {"until success",
         R"({"type": "UntilSuccess", "children": [)" + S("a", R"(["Failure", "Running", "Success"])") + "]}",
         TaskStatus::Success,
         3,
         {"a"}},
        {"until failure",
         R"({"type": "UntilFailure", "children": [)" + S("a", R"(["Success", "Success", "Failure"])") + "]}",
         TaskStatus::Failure,
         3,
         {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture empties the journal once per test, not once per case, and the cases reuse
        // the ids a, b and c.
        Journal().clear();
        auto tree = Read(R"({"root": )" + c.root + "}");
        // ASSERT_TRUE returns from the test function, so data that builds no tree ends the whole
        // table here instead of reaching the null pointer below.
        ASSERT_TRUE(tree);
        tree->Start();
        int ticks = 0;
        // Ticked by hand rather than with RunToEnd because the number of ticks is compared. The
        // bound of 20 lies well above the largest expected count, 3, so a tree that hangs shows up
        // as a wrong count.
        while (tree->running() && ticks < 20) {
            tree->Tick();
            ++ticks;
        }
        EXPECT_EQ(tree->status(), c.result);
        EXPECT_EQ(ticks, c.ticks);
        std::vector<std::string> started;
        // Journal lines have the form id:event. "a:start" is cut at the colon into "a" and
        // "start"; later starts of the same id are passed over, so the three rounds of the
        // repeater still leave {"a"}.
        for (const auto& line : Journal()) {
            auto colon = line.find(':');
            // A line without a colon would be compared whole, since find then gives npos and npos
            // + 1 wraps round to 0.
            if (line.substr(colon + 1) == "start" &&
                std::find(started.begin(), started.end(), line.substr(0, colon)) == started.end()) {
                started.push_back(line.substr(0, colon));
            }
        }
        EXPECT_EQ(started, c.started);
    }
}

// The script of "slow" holds nothing but "Running", so its end has to come from the Parallel, in
// the second tick when "fails" answers.
TEST_F(TreeTest, ParallelInterruptsTheBranchesStillRunning) {
    auto tree = Read(R"({"root": {"type": "Parallel", "children": [)" + S("slow", R"(["Running"])") + "," +
                     S("fails", R"(["Running", "Failure"])") + "]}}");
    ASSERT_TRUE(tree);
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Failure);
    // The unchecked cast holds because S makes the node named "slow" a Scripted.
    auto* slow = static_cast<bt_tests::Scripted*>(tree->FindTaskWithName("slow"));
    EXPECT_FALSE(slow->running());
    // An interrupted task goes back to Inactive; it neither stays Running nor takes over the
    // failure of its sibling.
    EXPECT_EQ(slow->status(), TaskStatus::Inactive);
    // "slow" is the first child and yet has the last line: it is ended after the failing sibling
    // has had its update and its own end.
    EXPECT_EQ(Journal().back(), "slow:end");
}

TEST_F(TreeTest, ParallelCompleteEndsTheOthersWithTheirEndHook) {
    // A click raced by a timeout: the timeout answers first; the click and the later branch are ended.
    auto tree =
        Read(R"({"root": {"type": "ParallelComplete", "children": [)" + S("click", R"(["Running"])") + "," +
             S("timeout", R"(["Running", "Failure"])") + "," + S("late", R"(["Running"])") + "]}}");
    ASSERT_TRUE(tree);
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Failure);
    // One of the two stands before the deciding child and one behind it, so the interruption has
    // to reach both ways through the list.
    for (const char* name : {"click", "late"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree->FindTaskWithName(name)->running());
        EXPECT_EQ(tree->FindTaskWithName(name)->status(), TaskStatus::Inactive);
        // Exactly one: 0 would mean that the end hook was left out, 2 that the interruption and
        // the end of the tree both ran it.
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), std::string(name) + ":end"), 1);
    }
    // The deciding child ends once, by its own answer.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "timeout:end"), 1);
    // The return to Inactive is for the interrupted children; the one that decided keeps its
    // answer readable after the tree has ended.
    EXPECT_EQ(tree->FindTaskWithName("timeout")->status(), TaskStatus::Failure);
}

// Compares the whole journal, so an extra hook or a changed order fails just as a missing hook
// does.
TEST_F(TreeTest, HooksRunAtTheirMoments) {
    auto tree = Read(R"({"root": {"type": "Sequence", "children": [)" + S("a", R"(["Running", "Success"])") +
                     "," + S("b", R"(["Running"])") + "]}}");
    ASSERT_TRUE(tree);
    tree->Start();
    tree->Tick();
    tree->Pause(true);
    tree->Tick();  // paused: nothing runs
    tree->Pause(false);
    tree->Tick();
    // Both tasks wake before the first start, b too, although its turn comes later. The pause and
    // the resume reach a alone, since b is not running yet. The tick after the resume ends a and
    // starts b at once, which is why "b:update" is already there.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:awake", "b:awake", "a:start", "a:update", "a:pause",
                                                   "a:resume", "a:update", "a:end", "b:start", "b:update"}));
    Journal().clear();
    // At this point b is running and a has ended, so b alone gets an end, while the reset goes to
    // both. Reset also puts the script of a back to its first answer, "Running", and therefore b
    // does not start in the tick below.
    tree->Restart();
    tree->Tick();
    // A restart interrupts, resets every task and starts again; tasks wake only once.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b:end", "a:reset", "b:reset", "a:start", "a:update"}));
    Journal().clear();
    // After one update a is still running and gets its end from Stop; b has not started since the
    // restart and gets none.
    tree->Stop();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:end"}));
    EXPECT_EQ(tree->status(), TaskStatus::Inactive);
    tree->Tick();
    // The journal was not cleared after Stop, so the one line is still "a:end".
    EXPECT_TRUE(Journal().size() == 1) << "a stopped tree does not tick";
}

TEST_F(TreeTest, AnErrorInATaskIsReportedAndCountsAsFailure) {
    auto tree = Read(R"({"name": "Brittle", "root": {"type": "Selector", "children": [
        {"type": "BTTests.Scripted", "name": "thrower", "fields": {"script": ["Success"], "throwIn": "update"}},
        {"type": "BTTests.Scripted", "name": "fallback", "fields": {"script": ["Success"]}}]}})");
    ASSERT_TRUE(tree);
    // The throw counts as a failure of "thrower", whose script says "Success", so the selector
    // goes on to "fallback" and takes its success.
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Success);
    // Reported like a hook error: the error's message, and where it happened in the trace.
    bool reported = false;
    // The three conditions are tested on one entry at a time and joined with |=. Checked
    // separately over the whole log, they could be met by three different entries.
    for (const auto& e : log().entries()) {
        reported |= e.type == engine::LogType::Exception && e.message == "broken update" &&
                    e.stackTrace.find("in task \"thrower\" (OnUpdate) of the behaviour tree \"Brittle\"") !=
                        std::string::npos;
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(tree->FindTaskWithName("thrower")->status(), TaskStatus::Failure);
    // The end hook still runs after an update that threw, so a task can release there what it took
    // in its start.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "thrower:end"), Journal().end());
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "fallback:update"), Journal().end());

    // The journal of the second tree is compared line by line, so the lines of the first have to
    // go.
    Journal().clear();
    auto starter = Read(
        R"({"root": {"type": "BTTests.Scripted", "name": "s", "fields": {"script": ["Success"], "throwIn": "start"}}})");
    // As the root, the task has no sibling to fall back on, so its failed start becomes the answer
    // of the tree.
    EXPECT_EQ(RunToEnd(*starter), TaskStatus::Failure);
    // A task whose start failed is not updated.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s:awake", "s:start", "s:end"}));
}

// A broken structure refuses the whole tree, while a wrong field, tested next, is reported and the
// tree is still built.
TEST_F(TreeTest, DataWithABrokenStructureBuildsNoTree) {
    struct Case {
        const char* what;
        const char* data;
        const char* error;
    };
    // The third member is the part of the message looked for, which ties the refusal to its
    // reason. That matters for the cases that declare variables and no root: the text shows that
    // it was the variable that was objected to. The two decorator cases differ in "found 0" and
    // "found 2", so the count has to be the real one.
    const Case cases[] = {
        {"not an object", R"([1, 2])", "must be a JSON object"},
        {"unknown task", R"({"root": {"type": "Sequence", "children": [{"type": "Nope"}]}})",
         "unknown task type 'Nope'"},
        {"no type", R"({"root": {"name": "x"}})", "needs a \"type\""},
        {"a registered type that is no task", R"({"root": {"type": "BehaviorTree"}})", "unknown task type"},
        {"a base kind", R"({"root": {"type": "Composite"}})", "unknown task type"},
        {"leaf with children", R"({"root": {"type": "Wait", "children": [{"type": "Idle"}]}})",
         "takes no children"},
        {"decorator without child", R"({"root": {"type": "Inverter"}})", "takes 1 child, found 0"},
        {"decorator with two",
         R"({"root": {"type": "Inverter", "children": [{"type": "Idle"}, {"type": "Idle"}]}})",
         "takes 1 child, found 2"},
        {"children not a list", R"({"root": {"type": "Sequence", "children": {"type": "Idle"}}})",
         "must be a list"},
        {"variable of unknown type",
         R"({"variables": [{"name": "a", "type": "SharedThing"}], "root": {"type": "Idle"}})",
         "unknown type \"SharedThing\""},
        {"variable twice",
         R"({"variables": [{"name": "a", "type": "SharedInt"}, {"name": "a", "type": "SharedInt"}]})",
         "declared twice"},
        {"variable with a bad value", R"({"variables": [{"name": "a", "type": "SharedInt", "value": "x"}]})",
         "variable \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message of an earlier case could satisfy a later one: three cases look
        // for "unknown task type".
        log().Clear();
        EXPECT_FALSE(Read(c.data));
        EXPECT_TRUE(log().Contains(engine::LogType::Error, c.error));
    }
}

TEST_F(TreeTest, FieldErrorsAreReportedLikeTemplateFields) {
    auto tree = Read(R"({"root": {"type": "Wait", "fields": {"duration": "long", "colour": 3}}})");
    ASSERT_TRUE(tree);
    // The data says "Wait", but the message gives the type as BehaviorTree.Wait.
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "field 'duration' of BehaviorTree.Wait"));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "unknown field 'colour' of BehaviorTree.Wait"));
    // The rejected "long" leaves the duration at 1 second, so the task stays usable.
    EXPECT_FLOAT_EQ(static_cast<engine::bt::Wait*>(tree->root())->duration.Value(), 1.0f);
}

// The Scripted part of this task does not start where the whole object starts, so a pointer to the
// one has to be adjusted to reach the other. A field written without that adjustment would land in
// the memory of the other base.
TEST_F(TreeTest, ABaseTasksFieldsAreReachedBehindAnotherBase) {
    auto tree = Read(R"({"root": {"type": "BTTests.PaddedScripted", "name": "p",
                                  "fields": {"script": ["Failure"], "extra": 3}}})");
    ASSERT_TRUE(tree);
    // A checked cast, unlike those in the other tests: it proves that the type itself was made and
    // not just its base.
    auto* task = dynamic_cast<bt_tests::PaddedScripted*>(tree->root());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->script, (std::vector<std::string>{"Failure"}));
    EXPECT_EQ(task->extra, 3);
    // The padding is where a misplaced write of "script" would show, so each word must still hold
    // its 7.
    EXPECT_TRUE(std::all_of(std::begin(task->words), std::end(task->words), [](int w) { return w == 7; }));
    // Running the tree shows that the task itself finds the script: with "Failure" in it, the tree
    // has to fail.
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Failure);
    engine::WriteContext w(nullptr);
    // Writing takes the fields out through the registration again, so the way out is checked for
    // the same adjustment as the way in.
    Json fields = tree->Write(w)["root"]["fields"];
    EXPECT_EQ(fields["script"], Json::array({"Failure"}));
    EXPECT_EQ(fields["extra"], 3);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

// A parameter in the data is a plain value, {"var": name} for a variable of the tree or {"global":
// name} for one shared outside it. "Made" is not in the list of variables. The 7 goes from "Seen"
// into "Made" and is compared there, so the sequence succeeds only if the bindings work.
TEST_F(TreeTest, ParametersStandForVariablesOrHoldTheirOwnValue) {
    auto tree = Read(R"({
        "variables": [{"name": "Seen", "type": "SharedInt", "value": 7}, {"name": "Label", "type": "SharedString"}],
        "root": {"type": "Sequence", "children": [
            {"type": "SetInt", "fields": {"variable": {"var": "Made"}, "value": {"var": "Seen"}}},
            {"type": "SetString", "fields": {"variable": {"var": "Label"}, "value": "hello"}},
            {"type": "SetBool", "fields": {"variable": {"global": "Flag"}, "value": true}},
            {"type": "CompareInt", "name": "check", "fields": {"variable": {"var": "Made"}, "compareTo": 7}}]}})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Success);
    auto& vars = tree->variables();
    EXPECT_EQ(vars.GetValue<int>("Made"), 7);  // made by the parameter that named it
    EXPECT_EQ(vars.GetValue<std::string>("Label"), "hello");
    EXPECT_TRUE(engine::bt::GlobalVariables::GetValue<bool>("Flag"));
    EXPECT_EQ(vars.Find("Flag"), nullptr) << "a global is not one of the tree's variables";

    // Typed access by name: a wrong type reads the default and refuses the write.
    EXPECT_EQ(vars.GetValue<float>("Seen", -1.0f), -1.0f);
    // A write of another type is refused, not converted, so "Seen" still holds 7 below. The
    // default of -1 in the read above can be told from both 7 and a plain zero.
    EXPECT_FALSE(vars.SetValue<float>("Seen", 2.0f));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "Variable \"Seen\" is SharedInt, not SharedFloat"));
    EXPECT_EQ(vars.GetValue<int>("Seen"), 7);

    // A parameter bound to a variable reads and writes through it.
    auto* check = static_cast<engine::bt::CompareInt*>(tree->FindTaskWithName("check"));
    EXPECT_TRUE(check->variable.IsBound());
    EXPECT_EQ(check->variable.variableName(), "Made");
    // Changed through the tree's variables and read through the parameter, without reading the
    // tree again: both see the same value.
    vars.SetValue<int>("Made", 1);
    EXPECT_EQ(check->variable.Value(), 1);
    // "Seen" has to change as well. The first task copies it into "Made" on every run, so with
    // "Seen" still at 7 the run below would put 7 back into "Made" and succeed.
    vars.SetValue<int>("Seen", 1);
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Failure) << "copies the changed value and compares it with 7";
    EXPECT_EQ(vars.GetValue<int>("Made"), 1);
}

// A mismatch of types is a field error: it is logged and the tree is still built, with the
// parameter on its own value instead of the variable.
TEST_F(TreeTest, AParameterOfTheWrongTypeStaysUnbound) {
    auto tree = Read(R"({"variables": [{"name": "N", "type": "SharedString", "value": "x"}],
        "root": {"type": "CompareInt", "fields": {"variable": {"var": "N"}, "compareTo": 0}}})");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "the variable \"N\" is SharedString, not SharedInt"));
    auto* task = static_cast<engine::bt::CompareInt*>(tree->root());
    EXPECT_FALSE(task->variable.IsBound());
    // The string variable is left as declared, neither converted nor replaced by an integer one.
    EXPECT_EQ(tree->variables().GetValue<std::string>("N"), "x");
}

TEST_F(TreeTest, RestartCanPutTheVariablesBack) {
    auto tree = Read(R"({"variables": [{"name": "Left", "type": "SharedInt", "value": 2}],
        "root": {"type": "BTTests.CountDown", "fields": {"counter": {"var": "Left"}}}})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Success);
    EXPECT_EQ(tree->variables().GetValue<int>("Left"), 1);
    // Without the reset the variable keeps the 1 of the first run, so the next tick takes it to 0.
    tree->Restart(false);
    tree->Tick();
    EXPECT_EQ(tree->variables().GetValue<int>("Left"), 0);
    tree->Restart(true);
    // Read before another tick, so the 2 is the declared value put back by the restart; one run of
    // the task would already make it 1.
    EXPECT_EQ(tree->variables().GetValue<int>("Left"), 2);
}

TEST_F(TreeTest, ATaskTypeOfTheGameCanShareItsVariableType) {
    auto* probeObject = engine::GameObject::Create("Probe");
    auto* probe = probeObject->AddComponent<bt_tests::ProbeComponent>();
    auto tree = Read(R"({"variables": [{"name": "Who", "type": "SharedProbe"}],
        "root": {"type": "BTTests.UseProbe", "fields": {"probe": {"var": "Who"}}}})");
    ASSERT_TRUE(tree);
    // "Who" is declared without a value, so the first run meets an empty handle. The same tree is
    // run again once the variable is filled, which shows that the task looks at the variable on
    // each run.
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Failure) << "no probe yet";
    // The handle type is spelled out because access goes by the exact type of the variable; the
    // plain pointer is converted to it.
    EXPECT_TRUE(tree->variables().SetValue<engine::Handle<bt_tests::ProbeComponent>>("Who", probe));
    EXPECT_EQ(RunToEnd(*tree), TaskStatus::Success);
    EXPECT_EQ(probe->touched, 1);
    // The game's shared type wraps a plain value.
    bt_tests::SharedProbe plain = probe;
    EXPECT_FALSE(plain.IsBound());
    EXPECT_EQ(plain.Value().get(), probe);
}

TEST_F(TreeTest, WaitCountsGameOrRealTimeAndNotPausedTime) {
    auto tree = Read(R"({"root": {"type": "Parallel", "children": [
        {"type": "Wait", "name": "game", "fields": {"duration": 0.5}},
        {"type": "Wait", "name": "real", "fields": {"duration": 0.5, "realTime": true}}]}})");
    ASSERT_TRUE(tree);
    // Half speed makes the two clocks drift apart: 0.55 s of real time is 0.275 s of game time.
    runtime().SetTimeScale(0.5f);
    tree->Start();
    // Starts both waits, so their time counts from here. The tree is ticked by hand in this test:
    // stepping moves the clocks, and the waits notice it at the next Tick.
    tree->Tick();
    auto* game = tree->FindTaskWithName("game");
    auto* real = tree->FindTaskWithName("real");
    StepSeconds(0.55, 0.05);
    tree->Tick();
    EXPECT_EQ(real->status(), TaskStatus::Success);
    EXPECT_EQ(game->status(), TaskStatus::Running) << "0.275 s of game time";
    tree->Pause(true);
    // At half speed this is 1 s of game time, twice the duration, so counting it would end the
    // wait at the tick after the pause.
    StepSeconds(2.0, 0.05);
    tree->Pause(false);
    tree->Tick();
    EXPECT_EQ(game->status(), TaskStatus::Running) << "paused time does not count";
    // Adds 0.25 s of game time to the 0.275 s from before the pause. The 0.525 s is just past the
    // duration of 0.5, and the parallel, whose other child has succeeded already, can end.
    StepSeconds(0.5, 0.05);
    tree->Tick();
    EXPECT_EQ(tree->status(), TaskStatus::Success);
}

TEST_F(TreeTest, TreesBuiltInCodeRunTheSame) {
    Tree tree;
    auto root = std::make_unique<engine::bt::Sequence>();
    // AddChild takes the task over and gives back a plain pointer. It stays valid when the root
    // moves into the tree, since the move passes on ownership and leaves the task where it is.
    auto* wait = root->AddChild(std::make_unique<engine::bt::Wait>());
    // With no time to wait, the task ends in the tick in which it starts, which the single tick
    // expected at the end relies on.
    static_cast<engine::bt::Wait*>(wait)->duration = 0.0f;
    root->AddChild(std::make_unique<engine::bt::Log>());
    auto inverter = std::make_unique<engine::bt::Inverter>();
    inverter->AddChild(std::make_unique<engine::bt::Idle>());
    // A decorator takes one child and a leaf none. In code a child too many throws, where the same
    // mistake in data is logged and gives no tree.
    EXPECT_THROW(inverter->AddChild(std::make_unique<engine::bt::Idle>()), engine::Exception);
    EXPECT_THROW(engine::bt::Idle().AddChild(std::make_unique<engine::bt::Idle>()), engine::Exception);
    tree.SetRoot(std::move(root));
    // The wait was added before its parent belonged to a tree, so SetRoot has to pass the tree
    // down to the children.
    EXPECT_EQ(wait->tree(), &tree);
    EXPECT_EQ(RunToEnd(tree), TaskStatus::Success);
    EXPECT_EQ(tree.ticks(), 1);
}

}  // namespace

namespace {

// Panel
//   hidden (off) / btn
//   row (off) / icon
//   row / icon
//   spare / icon (off)
TEST_F(TreeTest, ObjectTasksSeeWhatIsOnScreen) {
    auto* panel = engine::GameObject::Create("Panel");
    // Sets the object's own switch. Whether it is on screen also depends on its parents: btn is
    // switched on but lies under hidden, so it counts as inactive in its hierarchy.
    auto child = [](engine::GameObject* parent, const char* name, bool active) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->SetActive(active);
        return go;
    };
    auto* hidden = child(panel, "hidden", false);
    auto* btn = child(hidden, "btn", true);
    // Made before the active row of the same name, so a plain search comes to this one first and
    // activeOnly has to go on to the second.
    auto* offRow = child(panel, "row", false);
    auto* offIcon = child(offRow, "icon", true);
    auto* onRow = child(panel, "row", true);
    auto* onIcon = child(onRow, "icon", true);
    auto* spare = child(panel, "spare", true);
    child(spare, "icon", false);

    enum class Kind { Find, IsActive, SetActive };
    struct Case {
        const char* what;
        Kind kind;
        engine::GameObject* target;  // FindChild's parent, else the object
        std::string path;
        bool flag;  // activeOnly, or the value SetActive sets
        TaskStatus result;
        engine::GameObject* found;  // FindChild's result
    };
    // A null target means a search from the roots of the scene for Find and a missing object for
    // the other kinds. "row/icon" below the panel gives offIcon, the first match, and onIcon with
    // activeOnly. "row" without a parent fails, because row is not a root, while "Panel/row/icon"
    // starts at one.
    const std::vector<Case> cases = {
        {"a path through an inactive child", Kind::Find, panel, "hidden/btn", false, TaskStatus::Success,
         btn},
        {"... not with activeOnly", Kind::Find, panel, "hidden/btn", true, TaskStatus::Failure, nullptr},
        {"a bare name", Kind::Find, panel, "hidden", false, TaskStatus::Success, hidden},
        {"the first of two names", Kind::Find, panel, "row/icon", false, TaskStatus::Success, offIcon},
        {"activeOnly passes an inactive namesake", Kind::Find, panel, "row/icon", true, TaskStatus::Success,
         onIcon},
        {"activeOnly with only inactive matches", Kind::Find, panel, "spare/icon", true, TaskStatus::Failure,
         nullptr},
        {"a missing path", Kind::Find, panel, "row/nothing", false, TaskStatus::Failure, nullptr},
        {"an empty path", Kind::Find, panel, "", false, TaskStatus::Failure, nullptr},
        {"no parent", Kind::Find, nullptr, "row", false, TaskStatus::Failure, nullptr},
        {"no parent: a path from a root of the scene", Kind::Find, nullptr, "Panel/row/icon", true,
         TaskStatus::Success, onIcon},
        {"no parent: the root alone", Kind::Find, nullptr, "Panel", true, TaskStatus::Success, panel},
        {"no parent: activeOnly from the root", Kind::Find, nullptr, "Panel/hidden/btn", true,
         TaskStatus::Failure, nullptr},
        {"active in its hierarchy", Kind::IsActive, onIcon, "", false, TaskStatus::Success, nullptr},
        {"active itself under an inactive parent", Kind::IsActive, btn, "", false, TaskStatus::Failure,
         nullptr},
        {"no object is not active", Kind::IsActive, nullptr, "", false, TaskStatus::Failure, nullptr},
        {"switch on", Kind::SetActive, hidden, "", true, TaskStatus::Success, nullptr},
        {"switch off", Kind::SetActive, onRow, "", false, TaskStatus::Success, nullptr},
        {"no object to switch", Kind::SetActive, nullptr, "", true, TaskStatus::Failure, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The SetActive cases switch these two objects. Putting both back first keeps each case
        // independent of its place in the table; otherwise "switch on" would leave hidden active
        // for the cases after it.
        hidden->SetActive(false);
        onRow->SetActive(true);
        Tree tree;
        engine::bt::Task* task = nullptr;
        engine::Handle<engine::GameObject> target(c.target);
        if (c.kind == Kind::Find) {
            auto find = std::make_unique<engine::bt::FindChild>();
            // The search works on transforms, and the test for null is needed before transform()
            // may be called on the target.
            find->parent = engine::Handle<engine::Transform>(c.target ? c.target->transform() : nullptr);
            find->path = c.path;
            find->activeOnly = c.flag;
            // Filled with the panel beforehand so that an expected null proves something: a failed
            // search has to empty the result and not just leave it alone.
            find->result = engine::Handle<engine::Transform>(panel->transform());  // emptied on a failure
            // Taken before the move below, which leaves the unique_ptr empty. The tree lives until
            // the end of this pass, so the pointer is good for the checks after the run.
            task = find.get();
            tree.SetRoot(std::move(find));
        } else if (c.kind == Kind::IsActive) {
            auto is = std::make_unique<engine::bt::IsActive>();
            is->gameObject = target;
            task = is.get();
            tree.SetRoot(std::move(is));
        } else {
            auto set = std::make_unique<engine::bt::SetActive>();
            set->gameObject = target;
            set->active = c.flag;
            task = set.get();
            tree.SetRoot(std::move(set));
        }
        EXPECT_EQ(RunToEnd(tree), c.result);
        if (c.kind == Kind::Find) {
            engine::Transform* got = static_cast<engine::bt::FindChild*>(task)->result.Value().get();
            EXPECT_EQ(got ? got->gameObject() : nullptr, c.found);
        }
        // Compares the object's own switch, and just where there is an object; the case without
        // one is covered by its Failure.
        if (c.kind == Kind::SetActive && c.target) {
            EXPECT_EQ(c.target->activeSelf(), c.flag);
        }
    }
    // A parent variable left empty (a panel that was not found) fails rather than look from the roots.
    engine::bt::TypedVariable<engine::Handle<engine::Transform>> empty("parent");
    auto find = std::make_unique<engine::bt::FindChild>();
    find->parent.Bind(&empty, "parent", false);
    // "Panel" does exist as a root, so falling back to the roots would succeed here and be
    // noticed.
    find->path = std::string("Panel");
    Tree tree;
    tree.SetRoot(std::move(find));
    EXPECT_EQ(RunToEnd(tree), TaskStatus::Failure);
}

}  // namespace
