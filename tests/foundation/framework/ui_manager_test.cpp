/*
 * Tests how UIManager creates, stacks, masks, animates and destroys panels. Show finds a panel by
 * class name or makes it from its template, puts it at the end of its layer and runs its hooks,
 * which the test panels write to a shared journal. One mask object moves behind the latest masked
 * panel still shown. Hiding keeps a panel for reuse; destroying drops its records at once and the
 * object later.
 */
#include "foundation/framework/ui_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/exception.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_single_ui.h"
#include "tests/support/game_fixture.h"

using namespace Vessmark;
using engine::GameObject;
using testing::ElementsAre;

namespace {

// Global because the manager creates the panels itself, which leaves no chance to hand them a
// journal. The order of its entries is the order of the hooks.
std::vector<std::string> g_journal;

// Only std::string and int are recognised, so tests must pass std::string("first"): a bare literal
// would be stored as a pointer and noted as "?".
std::string ArgText(const std::any& a) {
    if (!a.has_value()) return "-";
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
    return "?";
}

// Writes every hook it sees to the journal.
class TestPanel : public BaseUI {
public:
    void OnCreate(const std::any& a) override {
        // Noted before the base call, so the entry comes ahead of whatever the base hook causes.
        Note("create:" + ArgText(a));
        BaseUI::OnCreate(a);
    }
    void OnShow(const std::any& a) override {
        Note("show:" + ArgText(a));
        BaseUI::OnShow(a);
    }
    void OnHide() override {
        Note("hide");
        BaseUI::OnHide();
    }
    void OnDestroySelf() override { Note("destroy-self"); }

protected:
    void Awake() override {
        BaseUI::Awake();
        Note("awake");
    }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override {
        Note("destroy");
        BaseUI::OnDestroy();
    }
    void Note(const std::string& what) { g_journal.push_back(UIName() + "." + what); }
};
// A type of its own, so lookups by exact type can be told apart from lookups that would accept a
// TestPanel.
class TestDialog : public TestPanel {};
class TestSingle : public BaseSingleUI<TestSingle> {};

// Show is given these names as strings, so the panel classes are registered under them together
// with their base.
ENGINE_REGISTRATION(UIManagerTestPanels) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<TestPanel>("TestPanel").Base<BaseUI>();
    r.Component<TestDialog>("TestDialog").Base<TestPanel>();
    r.Component<TestSingle>("TestSingle").Base<BaseUI>();
}

class UIManagerTest : public testing_support::GameTest {
protected:
    // The journal outlives a test, so the entries of the previous one are removed here.
    UIManagerTest() { g_journal.clear(); }
    UIManager* ui = UIManager::Instance();

    GameObject* Mask() { return ui->mask(); }
    // The mask sits directly behind the panel, in its layer canvas.
    void ExpectMaskBehind(BaseUI* panel) {
        // The mask may keep its old place while switched off, so its position is only compared
        // when it is active.
        ASSERT_TRUE(Mask()->activeSelf());
        EXPECT_EQ(Mask()->transform()->parent(), panel->transform()->parent());
        EXPECT_EQ(Mask()->transform()->GetSiblingIndex() + 1, panel->transform()->GetSiblingIndex());
    }
};

// The first show runs creation and show with the same argument; a reused panel gets only the show
// hook. Reuse also reorders: the dialog was last at index 1, and showing the first panel again
// moves that one to index 1.
TEST_F(UIManagerTest, ShowByNameRunsTheHooksInOrderAndReusesThePanel) {
    BaseUI* p = ui->Show("TestPanel", 3, false, true, std::string("first"));
    ASSERT_NE(p, nullptr);
    EXPECT_THAT(g_journal, ElementsAre("TestPanel.awake", "TestPanel.enable", "TestPanel.create:first",
                                       "TestPanel.show:first"));
    EXPECT_EQ(p->transform()->parent()->name(), "layer-3");
    EXPECT_TRUE(p->IsInitialize());
    EXPECT_NE(p->RectTrans(), nullptr);

    BaseUI* other = ui->Show("TestDialog", 3, false);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    g_journal.clear();
    BaseUI* again = ui->Show("TestPanel", 3, false, true, 7);
    EXPECT_EQ(again, p);
    EXPECT_THAT(g_journal, ElementsAre("TestPanel.show:7"));  // no second creation
    EXPECT_EQ(p->transform()->GetSiblingIndex(), 1);          // moved to the end of its layer
    EXPECT_EQ(ui->FindUIs("TestPanel").size(), 1u);
    // The panel is already initialised, so this adds no entry and the journal keeps its single
    // "show:7".
    p->Initialize(std::string("ignored"));
    EXPECT_EQ(g_journal.size(), 1u);

    // Without reuse a second panel of the class is made.
    BaseUI* second = ui->Show("TestPanel", 3, false, false);
    EXPECT_NE(second, p);
    EXPECT_EQ(ui->FindUIs("TestPanel").size(), 2u);
    EXPECT_EQ(ui->FindUI("TestPanel"), p);  // the first in creation order
}

// The layer number decides what is on top, not the order of showing: the dialog on layer 8 is hit
// at the screen centre although the panel on layer 2 came later. Moving that panel to layer 9
// turns this round.
TEST_F(UIManagerTest, LayersAreMadeOnFirstUseAndDrawnInAscendingOrder) {
    engine::RectTransform* l11 = ui->FindLayer(11);
    EXPECT_EQ(l11->name(), "layer-11");
    EXPECT_EQ(l11->gameObject()->GetComponent<engine::Canvas>()->sortingOrder, 11);
    EXPECT_TRUE(l11->gameObject()->GetComponent<engine::Canvas>()->overrideSorting);
    EXPECT_EQ(ui->FindLayer(11), l11);
    // Full-screen layers.
    EXPECT_EQ(engine::ScreenRectOf(l11, nullptr), (engine::Rect{0, 0, 720, 1280}));

    BaseUI* high = ui->Show("TestDialog", 8, false);
    BaseUI* low = ui->Show("TestPanel", 2, false);
    auto* hit = engine::EventSystem::Get().ObjectAt({360, 640});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform()->IsChildOf(high->transform()));
    EXPECT_EQ(ui->FindUILayerInfo(low), 2);

    ui->ChangeLayer(low, 9);
    EXPECT_EQ(low->transform()->parent()->name(), "layer-9");
    EXPECT_EQ(ui->FindUILayerInfo(low), 9);
    hit = engine::EventSystem::Get().ObjectAt({360, 640});
    EXPECT_TRUE(hit->transform()->IsChildOf(low->transform()));
    ui->SetLayerInfo(low, 1);  // the record only
    EXPECT_EQ(ui->FindUILayerInfo(low), 1);
    EXPECT_EQ(low->transform()->parent()->name(), "layer-9");
}

// Two attempts throw the same error but load only once, so the failed lookup is remembered. The
// layer is made before the template is looked up and therefore remains, while no panel is
// recorded.
TEST_F(UIManagerTest, AMissingTemplateThrowsEveryTimeWithoutLoadingAgain) {
    int loads = 0;
    engine::Resources::Get().SetLoadObserver([&](std::string_view path, std::string_view) {
        if (path == "UI/NoSuchPanel") ++loads;
    });
    for (int i = 0; i < 2; ++i) {
        try {
            ui->Show("NoSuchPanel", 6);
            FAIL() << "no error";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "UI创建失败:NoSuchPanel");
        }
    }
    EXPECT_EQ(loads, 1);
    EXPECT_NE(ui->transform()->Find("layer-6"), nullptr);
    EXPECT_TRUE(ui->LivePanels().empty());
    // A template whose root carries no panel fails the same way.
    EXPECT_THROW(ui->Show("NotAPanel"), engine::Exception);
    // The observer refers to the local counter, so it is removed before the test returns.
    engine::Resources::Get().SetLoadObserver(nullptr);
}

// The latest masked panel still shown gets the mask, whatever its layer. With a and then b shown,
// hiding b hands the mask back to a, and showing b without the flag leaves it there.
TEST_F(UIManagerTest, TheMaskFollowsTheTopmostMaskedPanel) {
    BaseUI* a = ui->Show("TestPanel", 4);
    ExpectMaskBehind(a);
    BaseUI* b = ui->Show("TestDialog", 4);
    ExpectMaskBehind(b);
    b->Hide();
    ExpectMaskBehind(a);
    EXPECT_THAT(ui->MaskedPanels(), ElementsAre(a));
    // Shown again without the mask flag: no mask for it.
    b->Show();
    ExpectMaskBehind(a);
    ui->Show("TestDialog", 4);
    ExpectMaskBehind(b);
    a->Hide();
    b->Hide();
    EXPECT_FALSE(Mask()->activeSelf());

    // A masked panel on layer 8, then a later one on layer 4: the mask goes behind the later one.
    BaseUI* top = ui->Show("TestPanel", 8);
    ExpectMaskBehind(top);
    BaseUI* later = ui->Show("TestDialog", 4);
    ExpectMaskBehind(later);
    EXPECT_EQ(Mask()->transform()->parent()->name(), "layer-4");
    // Destroying it moves the mask behind the one before, at once.
    ui->DestroyUI(later);
    ExpectMaskBehind(top);
    EXPECT_EQ(ui->FindUILayerInfo(later), UIManager::kNoLayer);
    EXPECT_EQ(ui->FindUI("TestDialog"), nullptr);
    // Runs a frame so that the destroyed dialog is really gone before another one is shown.
    Step(1);
    // A masked panel moved to another layer keeps the mask behind it.
    BaseUI* c = ui->Show("TestDialog", 2);
    ExpectMaskBehind(c);
    ui->ChangeLayer(c, 10);
    ExpectMaskBehind(c);
    // An empty list spares no panel, so no masked one is left and the mask goes off.
    ui->HideAllExcept({});
    EXPECT_FALSE(Mask()->activeSelf());
}

// The mask lies in the dialog's layer 4 and covers the button on layer 3, so a click there hits
// the mask and the count stays at 1. Once the dialog is hidden the same click reaches the button
// again.
TEST_F(UIManagerTest, AClickBehindTheMaskReachesTheMask) {
    BaseUI* hud = ui->Show("TestPanel", 3, false);
    int clicks = 0;
    auto* ok = hud->transform()->Find("Window/Ok")->gameObject();
    // Below the window, where a dialog's window will not cover it.
    static_cast<engine::RectTransform*>(ok->transform())->SetAnchoredPosition({0, -400});
    ok->GetComponent<engine::Button>()->onClick.AddListener(this, [&] { ++clicks; });
    auto& events = engine::EventSystem::Get();
    EXPECT_EQ(events.Click(ok), ok);
    EXPECT_EQ(clicks, 1);

    ui->Show("TestDialog", 4);
    EXPECT_EQ(events.Click(ok), Mask());
    EXPECT_EQ(clicks, 1);
    ui->Hide("TestDialog");
    EXPECT_EQ(events.Click(ok), ok);
    EXPECT_EQ(clicks, 2);
}

// Hiding switches the object off first and then runs the hide hook, hence "disable" before "hide".
// The panel stays recorded and can still be found.
TEST_F(UIManagerTest, HideFindAndDestroy) {
    BaseUI* hud = ui->Show("TestPanel", 3, false);
    BaseUI* dialog = ui->Show("TestDialog", 4);
    std::vector<std::string> shown;
    ui->GetCurrentShowPanel(shown);
    EXPECT_THAT(shown, ElementsAre("TestPanel", "TestDialog"));
    EXPECT_TRUE(ui->HasShow("TestDialog"));
    ui->Hide(nullptr);  // nothing happens
    ui->Hide("NothingOfThatName");
    g_journal.clear();
    ui->HideAllExcept({"TestPanel", "GuidePanel"});
    EXPECT_THAT(g_journal, ElementsAre("TestDialog.disable", "TestDialog.hide"));
    EXPECT_FALSE(ui->HasShow("TestDialog"));
    EXPECT_EQ(ui->FindUI("TestDialog"), dialog);  // hidden panels are still found
    EXPECT_EQ(ui->FindUI<TestDialog>(), dialog);
    EXPECT_EQ(ui->FindUI<TestDialog>(), ui->FindUI("TestDialog"));
    EXPECT_EQ(ui->FindUIs<TestPanel>().size(), 1u);  // exactly that type
    ui->Hide("TestPanel");
    EXPECT_FALSE(hud->gameObject()->activeSelf());

    g_journal.clear();
    // Works from the newest panel to the oldest. The records vanish here, but the objects live
    // until the end of the frame, so "destroy" is journalled only after the Step.
    ui->DestroyAllUI();
    EXPECT_THAT(g_journal, ElementsAre("TestDialog.destroy-self", "TestPanel.destroy-self"));
    EXPECT_TRUE(ui->LivePanels().empty());
    // The pointer serves only as a key for the lookup; after the Step below its object no longer
    // exists.
    EXPECT_EQ(ui->FindUILayerInfo(hud), UIManager::kNoLayer);
    EXPECT_EQ(ui->FindUIInfo(hud), nullptr);
    g_journal.clear();
    Step(1);  // destroyed at the end of the frame
    EXPECT_THAT(g_journal, ElementsAre("TestDialog.destroy", "TestPanel.destroy"));
    // A later show makes a new panel.
    BaseUI* fresh = ui->Show("TestPanel", 3, false);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(ui->LivePanels().size(), 1u);
}

// The show animation starts at scale 0 and has reached 1 after 0.35 seconds. The hide animation
// keeps the panel active while it shrinks, so the hooks run only when it has finished.
TEST_F(UIManagerTest, PanelAnimationsScaleInAndOut) {
    BaseUI* p = ui->Show("TestPanel", 4, false, true, {}, UIManager::ShowAnima());
    engine::Transform* t = p->transform();
    EXPECT_EQ(t->localScale(), engine::Vector3::zero());
    StepSeconds(0.15);
    EXPECT_GT(t->localScale().x, 0.5f);
    StepSeconds(0.2);
    EXPECT_NEAR(t->localScale().x, 1, 1e-5f);

    g_journal.clear();
    ui->Hide(p, UIManager::HideAnima());
    EXPECT_TRUE(p->gameObject()->activeSelf());
    StepSeconds(0.25);  // back-in: first a little larger, then shrinking
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_LT(t->localScale().x, 0.7f);
    StepSeconds(0.1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_THAT(g_journal, ElementsAre("TestPanel.disable", "TestPanel.hide"));
    // The scale is back for the next show.
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    // Waits on to make sure that no leftover animation changes the restored scale.
    StepSeconds(0.5);
    EXPECT_EQ(t->localScale(), engine::Vector3::one());

    // Destroy after an animation: records go at once, the object after the animation.
    ui->Show(p);
    ui->DestroyUI(p, UIManager::HideAnima());
    EXPECT_TRUE(ui->LivePanels().empty());
    // The handle can be asked after the object is destroyed and then gives null, which the raw
    // panel pointer could not tell.
    engine::Handle<GameObject> go(p->gameObject());
    StepSeconds(0.1);
    EXPECT_TRUE(go.get());
    StepSeconds(0.3);
    EXPECT_FALSE(go.get());
}

// Uses the animations directly, without Show or Hide: the callback has not run after 0.25 seconds
// and has run once after 0.35. The hide animation puts the scale back to one by itself.
TEST_F(UIManagerTest, AnimationCallbacksRunAfterTheWait) {
    BaseUI* p = ui->Show("TestPanel", 4, false);
    int shown = 0, hidden = 0;
    ui->StartCoroutine(UIManager::ShowAnima()->OnAnimation(p, [&] { ++shown; }));
    EXPECT_EQ(p->transform()->localScale(), engine::Vector3::zero());
    StepSeconds(0.25);
    EXPECT_EQ(shown, 0);
    StepSeconds(0.1);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(p->transform()->localScale().x, 1, 1e-5f);
    ui->StartCoroutine(UIManager::HideAnima()->OnAnimation(p, [&] { ++hidden; }));
    StepSeconds(0.35);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(p->transform()->localScale(), engine::Vector3::one());
    // A panel destroyed meanwhile: the routine ends with its owner's object or finds the panel gone.
    ui->StartCoroutine(UIManager::HideAnima()->OnAnimation(p, [&] { ++hidden; }));
    // The routine was started on the manager, so it goes on without the panel: its callback still
    // runs, taking the count from 1 to 2, and no exception is logged.
    engine::Object::Destroy(p->gameObject());
    StepSeconds(0.5);
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(log().Contains(engine::LogType::Exception, ""));
}

// Moving an object under a layer must not disturb it: the world position and the local scale set
// beforehand are expected unchanged under the new parent.
TEST_F(UIManagerTest, PutKeepsScaleAndTheChosenPosition) {
    GameObject* thing = engine::CreateUIObject("Thing");
    thing->transform()->SetLocalScale({2, 2, 1});
    thing->transform()->SetPosition({100, 200, 0});
    ui->PutCustomObject(thing->transform(), 5);
    EXPECT_EQ(thing->transform()->parent()->name(), "layer-5");
    EXPECT_EQ(thing->transform()->position(), (engine::Vector3{100, 200, 0}));
    EXPECT_EQ(thing->transform()->localScale(), (engine::Vector3{2, 2, 1}));
}

// The instance is set when the panel is shown and cleared within DestroySelf itself, so no Step is
// needed before the last check.
TEST_F(UIManagerTest, SingleInstancePanels) {
    EXPECT_EQ(TestSingle::Instance(), nullptr);
    BaseUI* s = ui->Show("TestSingle", 4, false);
    EXPECT_EQ(TestSingle::Instance(), s);
    s->DestroySelf();
    EXPECT_EQ(TestSingle::Instance(), nullptr);
}

}  // namespace
