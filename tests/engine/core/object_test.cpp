// Deferred destroy, weak handles, hook errors and the frame order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/exception.h"
#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Handle;
using engine::LogType;

// The fixture adds nothing of its own; Step, StepSeconds, log and runtime all come from the engine
// fixture it derives from.
class ObjectTest : public testing_support::EngineTest {};

// Has no hooks or data, for tests that only need some component to hold by handle or to look up by
// type.
class Empty : public Component {};

TEST_F(ObjectTest, HandlesAnswerGoneOnlyAfterTheDeferredDestroy) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    auto* comp = child->AddComponent<Empty>();
    // Four handles to four kinds of object, though only the parent is destroyed below. The child,
    // its component and its transform must go with it, without a destroy call of their own.
    Handle<GameObject> hp(parent), hc(child);
    Handle<Empty> hcomp(comp);
    Handle<engine::Transform> ht(child->transform());

    engine::Object::Destroy(parent);
    EXPECT_TRUE(hp);  // still there until the end of the frame
    EXPECT_TRUE(parent->IsPendingDestroy());
    Step();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hcomp);
    EXPECT_FALSE(ht);
    EXPECT_EQ(hp.get(), nullptr);
    // The name search must have lost the child too, not only the handles to it.
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(ObjectTest, UsingAGoneHandleIsACheckedErrorNotACrash) {
    auto* go = GameObject::Create("a");
    Handle<GameObject> h(go);
    // The immediate form needs no Step: the handle already answers gone on the next line.
    engine::Object::DestroyImmediate(go);
    // Going through the arrow of a gone handle throws, while get() gives null without an error.
    // Code that may meet a gone object can therefore test get() first.
    EXPECT_THROW(h->SetActive(false), engine::Exception);
    EXPECT_EQ(h.get(), nullptr);
    // Destroying through a gone handle does nothing: no error, and the rest of the scene stays.
    auto* bystander = GameObject::Create("bystander");
    bystander->AddComponent<Empty>();
    Handle<GameObject> hb(bystander);
    // Emptied here so that any entry found at the end comes from the three destroys or the frames
    // after them.
    log().Clear();
    // get() is null by now, so this call and the two after it receive a null pointer, one for each
    // way of destroying.
    engine::Object::Destroy(h.get());
    engine::Object::Destroy(h.get(), 0.5f);
    engine::Object::DestroyImmediate(h.get());
    // A full second outlasts the 0.5 second delay above, so a destroy wrongly queued by that call
    // would have been carried out before the checks.
    StepSeconds(1);
    EXPECT_TRUE(hb);
    EXPECT_FALSE(hb->IsPendingDestroy());
    EXPECT_NE(hb->GetComponent<Empty>(), nullptr);
    EXPECT_EQ(GameObject::Find("bystander"), bystander);
    // The streamed message is evaluated only when the expectation fails, which means there is an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(log().entries().empty()) << log().entries().front().message;
}

TEST_F(ObjectTest, HandlesStayEqualAfterTheObjectIsGoneAndHashAlike) {
    auto* go = GameObject::Create("a");
    Handle<GameObject> a(go), b(go);
    // The entry goes in under one handle while the object lives and is looked up through the other
    // after it is gone. The hash must therefore not change when the object dies, or the entry
    // could no longer be found.
    std::unordered_map<Handle<GameObject>, int> map{{a, 1}};
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(map.count(b), 1u);
}

TEST_F(ObjectTest, DestroyRequestedFromDestroyHookIsCarriedOutInTheSameFrame) {
    // Passes the destroy on: when its own object goes, it requests the deferred destroy of the
    // next one, if there is one.
    struct Chain : Component {
        GameObject* next = nullptr;
        void OnDestroy() override {
            if (next) engine::Object::Destroy(next);
        }
    };
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->AddComponent<Chain>()->next = b;
    Handle<GameObject> hb(b);
    engine::Object::Destroy(a);
    // One Step has to cover both objects. The request for b is made only while a is being
    // destroyed, so a pass over just the requests present at its start would leave b alive.
    Step();
    EXPECT_FALSE(hb);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
    auto* go = GameObject::Create("a");
    Handle<GameObject> h(go);
    engine::Object::Destroy(go, 0.5f);
    // The two waits lie on either side of the 0.5 second delay: 0.45 is short of it, and 0.45 +
    // 0.1 = 0.55 is past it.
    StepSeconds(0.45);
    EXPECT_TRUE(h);
    StepSeconds(0.1);
    EXPECT_FALSE(h);
}

TEST_F(ObjectTest, AnErrorEscapingAHookIsLoggedAndTheFrameGoesOn) {
    // Throws a standard exception rather than the engine's own, so the guard around hooks must
    // catch more than engine::Exception.
    struct Throws : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counts : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    GameObject::Create("bad")->AddComponent<Throws>();
    auto* counter = GameObject::Create("good")->AddComponent<Counts>();
    // Three frames show that the error neither stops the other component nor switches off the
    // failing one: both are updated each time, which gives three counts and three log entries.
    Step(3);
    EXPECT_EQ(counter->updates, 3);
    auto entries = log().entries();
    int exceptions = 0;
    for (const auto& e : entries) {
        // Entries of other types are skipped, so unrelated log output cannot upset the count.
        if (e.type != LogType::Exception) continue;
        ++exceptions;
        EXPECT_EQ(e.message, "boom");
        // The message holds only the thrown text, so the trace has to name the hook and the object
        // for the failure to be found.
        EXPECT_NE(e.stackTrace.find("Update"), std::string::npos);
        EXPECT_NE(e.stackTrace.find("bad"), std::string::npos);
    }
    EXPECT_EQ(exceptions, 3);
}

TEST_F(ObjectTest, FrameRunsItsStepsInTheFixedOrder) {
    std::vector<std::string> order;
    // Writes one word into the shared list for each callback a component can get in a frame:
    // timer, coroutines, updates and destroy.
    struct Recorder : Component {
        std::vector<std::string>* order = nullptr;
        void Start() override {
            StartCoroutine(Loop());
            StartCoroutine(EndOfFrames());
            // With a delay and an interval of 0 the callback comes once in a frame and does not
            // loop within it: the expected order holds a single "timer".
            InvokeRepeating([this] { order->push_back("timer"); }, 0, 0);
        }
        engine::Coroutine Loop() {
            for (;;) {
                // Waits before it records, so each entry stands for a resumption by the frame loop
                // and not for the first run out of Start.
                co_await engine::NextFrame();
                order->push_back("coroutine");
            }
        }
        engine::Coroutine EndOfFrames() {
            for (;;) {
                // Resumes after the late updates and their phase hook but before the EndOfFrame
                // hooks, as the expected order shows.
                co_await engine::WaitForEndOfFrame();
                order->push_back("end of frame");
            }
        }
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late update"); }
        void OnDestroy() override { order->push_back("destroyed"); }
    };
    auto& rt = runtime();
    // A phase hook runs after the phase's own work. That is why "timer" comes before "timers",
    // "update" before "after updates", and "end of frame" before "end hooks".
    rt.AddPhaseHook(engine::Phase::Input, [&] { order.push_back("input"); });
    rt.AddPhaseHook(engine::Phase::Timers, [&] { order.push_back("timers"); });
    rt.AddPhaseHook(engine::Phase::Physics, [&] { order.push_back("physics"); });
    rt.AddPhaseHook(engine::Phase::Update, [&] { order.push_back("after updates"); });
    rt.AddPhaseHook(engine::Phase::Animation, [&] { order.push_back("animation"); });
    rt.AddPhaseHook(engine::Phase::LateUpdate, [&] { order.push_back("after late updates"); });
    rt.AddPhaseHook(engine::Phase::EndOfFrame, [&] { order.push_back("end hooks"); });
    auto* go = GameObject::Create("r");
    // The list is set only after AddComponent returns. That is early enough, because Start and the
    // updates that use it first run in the Step below.
    go->AddComponent<Recorder>()->order = &order;
    Step();  // Start runs here; its timer and coroutines begin
    // Drops what the first frame recorded, so the comparison covers exactly one frame with
    // everything already running.
    order.clear();
    // Work posted between frames runs at the head of the next one, ahead of input.
    rt.Post([&] { order.push_back("posted"); });
    // Requested before the frame, yet the object still gets its timer, update, coroutines and late
    // update; "destroyed" comes last of all.
    engine::Object::Destroy(go);
    Step();
    EXPECT_EQ(order,
              (std::vector<std::string>{"posted", "input", "timer", "timers", "physics", "update",
                                        "after updates", "coroutine", "animation", "late update",
                                        "after late updates", "end of frame", "end hooks", "destroyed"}));
}

TEST_F(ObjectTest, InvokeRepeatingKeepsItsScheduleAndStopsWithItsOwner) {
    struct Ticker : Component {
        std::vector<double> times;
        void Start() override {
            // The first call is due after 1.0 second and later ones every 0.5, so at 1.0, 1.5 and
            // 2.0.
            InvokeRepeating([this] { times.push_back(engine::Time::timeAsDouble()); }, 1.0f, 0.5f);
        }
    };
    auto* go = GameObject::Create("t");
    auto* t = go->AddComponent<Ticker>();
    // 2.05 seconds reach the third due time at 2.0 but not the fourth at 2.5, hence exactly three
    // calls.
    StepSeconds(2.05, 0.05);
    ASSERT_EQ(t->times.size(), 3u);
    // The tolerance is the same for all three times, so a late call must not push back the ones
    // after it.
    EXPECT_NEAR(t->times[0], 1.0, 0.051);
    EXPECT_NEAR(t->times[1], 1.5, 0.051);
    EXPECT_NEAR(t->times[2], 2.0, 0.051);
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(ObjectTest, FindsByNamePathAndType) {
    auto* root = GameObject::Create("ui");
    auto* panel = GameObject::Create("panel", root->transform());
    auto* button = GameObject::Create("button", panel->transform());
    // Only the panel is switched off; the button is inactive merely because its parent is.
    panel->SetActive(false);
    EXPECT_EQ(root->transform()->Find("panel/button"), button->transform());  // inactive included
    EXPECT_EQ(GameObject::Find("button"), nullptr);                           // scene search: active only
    panel->SetActive(true);
    EXPECT_EQ(GameObject::Find("button"), button);
    EXPECT_EQ(GameObject::Find("ui/panel/button"), button);
    // A path that matches only in part gives null, not the deepest transform it reached.
    EXPECT_EQ(root->transform()->Find("panel/missing"), nullptr);
    button->AddComponent<Empty>();
    // The search from the root has to go down two levels, through the panel, to reach the button's
    // component.
    EXPECT_EQ(root->GetComponentInChildren<Empty>(), button->GetComponent<Empty>());
    EXPECT_EQ(engine::FindObjectsOfType<Empty>().size(), 1u);
}

TEST_F(ObjectTest, TransformsComposeThroughTheHierarchy) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    child->transform()->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then position: (1, 0) doubles to (2, 0), a quarter turn
    // about z makes it (0, 2), and adding the parent's (10, 0) gives (10, 2).
    auto p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    // The same steps backwards: (10, -4) less the parent's (10, 0) is (0, -4), turned back a
    // quarter it is (-4, 0), and halved it is (-2, 0).
    child->transform()->SetPosition({10, -4, 0});
    EXPECT_NEAR(child->transform()->localPosition().x, -2, 1e-5);
    EXPECT_NEAR(child->transform()->localPosition().y, 0, 1e-5);

    // Re-parenting keeps the world position unless asked otherwise.
    auto* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 5, 0});
    child->transform()->SetParent(other->transform());
    EXPECT_NEAR(child->transform()->position().x, 10, 1e-4);
    EXPECT_NEAR(child->transform()->position().y, -4, 1e-4);
    // With false the local position is kept instead. Under the other parent at (0, 5) the world
    // position (10, -4) had become the local (10, -9), and that -9 must now survive the move.
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(child->transform()->localPosition().y, -9, 1e-4);

    // Facing left turns half way round the up axis, as 2D sprites expect.
    child->transform()->SetRight({-1, 0, 0});
    EXPECT_NEAR(child->transform()->right().x, -1, 1e-5);
}

TEST_F(ObjectTest, SiblingIndexOrdersChildren) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* c = GameObject::Create("c", root->transform());
    // The order goes from a, b, c to b, c, a.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
    // Moving c to the front gives c, b, a: the siblings it passes shift by one and keep their
    // order.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(root->transform()->GetChild(1), b->transform());
}

TEST_F(ObjectTest, ReparentingUnderAnInactiveParentDisables) {
    // Counts the enable and disable hooks, so a missing call and a doubled one both show.
    struct Flag : Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* go = GameObject::Create("go");
    // The object is active here, so adding the component already accounts for the first enable.
    auto* f = go->AddComponent<Flag>();
    // The object's own active flag is never touched; the inactive parent alone takes it out of the
    // active hierarchy and triggers the disable hook at once, without a Step.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(f->disables, 1);
    go->transform()->SetParent(nullptr);
    // Two in all: one from AddComponent and one from becoming a root again, away from the inactive
    // parent.
    EXPECT_EQ(f->enables, 2);
}

}  // namespace
