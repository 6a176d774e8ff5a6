// The tutorial's tasks one at a time, each in a small tree built in code and ticked by hand, on the real
// world scene and tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/roster/hero_data_manager.h"
#include "engine/bt/tree.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/event_listen.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/ui_helpers.h"
#include "tests/ui/hud/hud_fixture.h"
#include "ui/guide/game_guide_tasks.h"
#include "world/battle/monster.h"
#include "world/battle/story_manager.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"

namespace {

using engine::bt::Task;
using engine::bt::TaskStatus;
using engine::bt::Tree;
namespace guide = game::GameGuide;

constexpr int kBoss = 18;  // a monster row of type 1

class GameGuideTaskTest : public testing_support::HudTest {
protected:
    // Booting in the constructor, not in SetUp, means the member initializers of a derived fixture
    // already find a booted world; ListenButtonTest creates its canvas and button that way.
    GameGuideTaskTest() { Boot(); }

    // A tree of one task, started.
    template <class T>
    std::unique_ptr<Tree> Solo(T*& task, std::unique_ptr<T> made = std::make_unique<T>()) {
        // The tree owns the task and the pointer handed back is good only while the tree lives.
        // Start is not followed by a tick, so a test can still fill in the task's fields before
        // its first TickOnce.
        auto tree = std::make_unique<Tree>();
        // Taken before the move, which leaves made empty.
        task = made.get();
        tree->SetRoot(std::move(made));
        tree->Start();
        return tree;
    }
    // The tree's own status is read only once it has stopped, so Running from here means that the
    // task wants another tick.
    static TaskStatus TickOnce(Tree& tree) {
        tree.Tick();
        return tree.running() ? TaskStatus::Running : tree.status();
    }
    // The default id 1 is an ordinary monster, while kBoss gives one that FindMonter does not wait
    // for. The callers check the result for null before using it.
    game::Monster* Spawn(int id = 1) {
        const float ground = game::GameHelp::GroundHeight();
        return creatures()->CreateMonster(id, 0, {3, ground, game::GameHelp::Ground().z}, 1);
    }
    // The registry drops a creature marked for removal and hands its object back to the pool.
    void Remove(game::Monster* m) {
        // The mark alone does not take the monster away; the frame after it does. From then on the
        // pointer no longer stands for a monster on the field.
        m->IsDestroy = true;
        Frames(1);
    }
};

// The cases run in order on one player and nothing is put back between them. Each therefore sets
// the state its condition reads, and a case without a state step relies on values that no earlier
// case touches.
TEST_F(GameGuideTaskTest, ConditionsAnswerFromThePlayersState) {
    auto& pd = HudTest::pd();
    auto& heroes = game::HeroDataManager::Instance();
    // Taken from the tables, like the hero count and the gold from the player, so the limits below
    // lie right at the edge whatever the data holds.
    const int unlockNeeds = data().GetHeroConfig(1)->itemNum;
    const int unlocked = heroes.GetHeroUnlockCount();
    const double gold = pd.GetGold2();
    // The range takes in its minimum but not its maximum: with 3 and 5, levels 3 and 4 succeed
    // while 2 and 5 fail.
    auto level = [](int min, int max) {
        auto t = std::make_unique<guide::LevelCondition>();
        t->playerMinLevel = min;
        t->playerMaxLevel = max;
        return t;
    };
    // Half open like the player's level: 1 to 2 accepts castle level 1 alone.
    auto castleLevel = [](int min, int max) {
        auto t = std::make_unique<guide::CastleLevelCondition>();
        t->castleMinLevel = min;
        t->castleMaxLevel = max;
        return t;
    };
    // This compares for equality and is not a minimum: a limit of 0 succeeds at 0 and fails at 5.
    auto dollar = [](int cents) {
        auto t = std::make_unique<guide::DollarCondition>();
        t->dollar = cents;
        return t;
    };
    // Zero asks for a player without a shaft, so one unlocked shaft fails it; it does not mean "at
    // least 0".
    auto highest = [](int line) {
        auto t = std::make_unique<guide::HighestUnlockLevelCondition>();
        t->line = line;
        return t;
    };
    // True accepts only the saved value 1, so 2 fails as well; false accepts 0 and refuses 1.
    auto story = [](bool complete) {
        auto t = std::make_unique<guide::StoryCondition>();
        t->isComplate = complete;
        return t;
    };
    // One shown panel from exclude is enough to fail, while showList needs all of its panels
    // shown. Two empty lists ask for nothing and succeed.
    auto panels = [](std::vector<std::string> exclude, std::vector<std::string> shown) {
        auto t = std::make_unique<guide::PanelOpenCondition>();
        t->exclude = std::move(exclude);
        t->showList = std::move(shown);
        return t;
    };
    // A minimum that counts itself: 10 of 10 succeeds, 9 fails.
    auto diamonds = [](int n) {
        auto t = std::make_unique<guide::DiamondCondition>();
        t->diamond = n;
        return t;
    };
    auto goldAtLeast = [](double g) {
        auto t = std::make_unique<guide::GoldCondition>();
        t->gold = g;
        return t;
    };
    auto hasHeroes = [](int n) {
        auto t = std::make_unique<guide::HasHeroCondition>();
        t->num = n;
        return t;
    };
    auto debris = [](int hero, int n) {
        auto t = std::make_unique<guide::HeroDebrisCondition>();
        t->heroID = hero;
        t->num = n;
        return t;
    };
    // Takes no amount, because the condition gets it from the hero's table row; the cases use that
    // same number and one less.
    auto synthesize = [](int hero) {
        auto t = std::make_unique<guide::HeroSynthesizeCondition>();
        t->heroID = hero;
        return t;
    };
    // Returns an action and writes nothing yet, so the fragments change only when the case's turn
    // comes. n is captured by value because the parameter is gone by then.
    auto setDebris = [&](int n) { return [&heroes, n] { heroes.GetHero(1)->unlock_debris = n; }; };
    auto none = [] {};

    // Settings used by the panel cases: one popup shown.
    Vessmark::BaseUI* setting = game::Panels::Show("SettingPanel", 4, true);
    // Without this popup, the case that wants it shown would fail and the one that excludes it
    // would succeed, neither because of the condition.
    ASSERT_NE(setting, nullptr);

    struct Case {
        const char* what;
        // A factory and not a finished task: the tree takes ownership, and a unique_ptr could not
        // be copied into a vector from an initializer list.
        std::function<std::unique_ptr<Task>()> task;
        std::function<void()> state;
        TaskStatus result;
    };
    // The lambdas hold the locals above by reference, which is sound because the list is used up
    // before this test returns.
    const std::vector<Case> cases = {
        {"level at the minimum", [&] { return level(3, 5); }, [&] { pd.SetPlayerLevel(3); },
         TaskStatus::Success},
        {"level inside", [&] { return level(3, 5); }, [&] { pd.SetPlayerLevel(4); }, TaskStatus::Success},
        {"level at the maximum", [&] { return level(3, 5); }, [&] { pd.SetPlayerLevel(5); },
         TaskStatus::Failure},
        {"level below", [&] { return level(3, 5); }, [&] { pd.SetPlayerLevel(2); }, TaskStatus::Failure},
        {"castle at the minimum", [&] { return castleLevel(1, 2); }, [&] { pd.SetBattlefieldLevel(1); },
         TaskStatus::Success},
        {"castle at the maximum", [&] { return castleLevel(1, 2); }, [&] { pd.SetBattlefieldLevel(2); },
         TaskStatus::Failure},
        {"castle below", [&] { return castleLevel(2, 4); }, [&] { pd.SetBattlefieldLevel(1); },
         TaskStatus::Failure},
        {"cash equal", [&] { return dollar(0); }, [&] { pd.SetDollarGet(0); }, TaskStatus::Success},
        {"cash above is not equal", [&] { return dollar(0); }, [&] { pd.SetDollarGet(5); },
         TaskStatus::Failure},
        {"cash equal above 0", [&] { return dollar(5); }, [&] { pd.SetDollarGet(5); }, TaskStatus::Success},
        {"no shaft yet", [&] { return highest(0); }, [&] { pd.SetHighestUnlockLevel(0, true); },
         TaskStatus::Success},
        {"a shaft is no shaft yet", [&] { return highest(0); }, [&] { pd.SetHighestUnlockLevel(1, true); },
         TaskStatus::Failure},
        {"two shafts", [&] { return highest(2); }, [&] { pd.SetHighestUnlockLevel(2, true); },
         TaskStatus::Success},
        {"story done", [&] { return story(true); }, [&] { pd.SetStory(1); }, TaskStatus::Success},
        {"story 2 is not done", [&] { return story(true); }, [&] { pd.SetStory(2); }, TaskStatus::Failure},
        {"story not done", [&] { return story(false); }, [&] { pd.SetStory(0); }, TaskStatus::Success},
        {"story done is not undone", [&] { return story(false); }, [&] { pd.SetStory(1); },
         TaskStatus::Failure},
        {"an excluded panel shown",
         [&] {
             // The shown panel stands second, so a check that stopped after the first name would
             // miss it.
             return panels({"RebornPanel", "SettingPanel"}, {});
         },
         none, TaskStatus::Failure},
        {"every listed panel shown", [&] { return panels({"RebornPanel"}, {"SettingPanel"}); }, none,
         TaskStatus::Success},
        {"a listed panel not shown",
         [&] {
             // The first panel is shown and the second is not, so a single match must not be
             // enough.
             return panels({}, {"SettingPanel", "RebornPanel"});
         },
         none, TaskStatus::Failure},
        {"empty lists", [&] { return panels({}, {}); }, none, TaskStatus::Success},
        {"diamonds enough", [&] { return diamonds(10); }, [&] { pd.AddDiamond(10 - pd.GetDiamond()); },
         TaskStatus::Success},
        {"diamonds short", [&] { return diamonds(10); }, [&] { pd.AddDiamond(9 - pd.GetDiamond()); },
         TaskStatus::Failure},
        {"gold enough", [&] { return goldAtLeast(gold); }, none, TaskStatus::Success},
        {"gold short", [&] { return goldAtLeast(gold + 1); }, none, TaskStatus::Failure},
        {"heroes enough", [&] { return hasHeroes(unlocked); }, none, TaskStatus::Success},
        {"heroes short", [&] { return hasHeroes(unlocked + 1); }, none, TaskStatus::Failure},
        {"fragments enough", [&] { return debris(1, 3); }, setDebris(3), TaskStatus::Success},
        {"fragments short", [&] { return debris(1, 3); }, setDebris(2), TaskStatus::Failure},
        {"fragments for the unlock", [&] { return synthesize(1); }, setDebris(unlockNeeds),
         TaskStatus::Success},
        {"one fragment short of the unlock", [&] { return synthesize(1); }, setDebris(unlockNeeds - 1),
         TaskStatus::Failure},
        {"castle standing", [] { return std::make_unique<guide::CastleDeadCondition>(); },
         [&] { castle()->hp = castle()->maxHp; }, TaskStatus::Failure},
        {"castle fallen", [] { return std::make_unique<guide::CastleDeadCondition>(); },
         [&] { castle()->hp = 0; }, TaskStatus::Success},
        {"no monster", [] { return std::make_unique<guide::MonsterCondition>(); }, none, TaskStatus::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state comes before the tree, so the condition meets it on its very first tick.
        c.state();
        Tree tree;
        tree.SetRoot(c.task());
        tree.Start();
        tree.Tick();
        // After a single tick, a condition that kept running would differ from both results and
        // show up here.
        EXPECT_EQ(tree.status(), c.result);
    }
}

TEST_F(GameGuideTaskTest, ToTopAlwaysSucceedsAndJumpsTheViewToShaftOne) {
    game::InputControl* input = game::InputControl::Instance();
    game::Shaft* first = game::GameWorld::Instance()->Line(0);
    ASSERT_NE(first, nullptr);
    // The top edge is the shaft's centre plus half its height. It goes through the same Clamp as
    // the view, since the view cannot stop outside its range.
    const float shaftTop = input->Clamp(first->transform()->position().y + first->Size().y / 2);
    // Clamp turns the far-off -1000 into a height the view can take, which sends it to the low end
    // of its range.
    input->ToLineNoWait(input->Clamp(-1000));
    // If the view already stood at the shaft, the check after the tick would hold even if the task
    // did nothing.
    ASSERT_GT(std::abs(input->Height() - shaftTop), 0.5f) << "the view starts elsewhere";
    guide::ToTop* task = nullptr;
    auto tree = Solo(task);
    // One tick and no frame in between, so the view has to jump and may not scroll there over
    // time.
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    EXPECT_NEAR(input->Height(), shaftTop, 1e-4f);
}

// What ends the wait and what gets stored are two things: an ordinary monster has to appear, but
// the variable then takes the registry's entry 0, which may be the boss created before it.
TEST_F(GameGuideTaskTest, FindMonterWaitsForTheFirstOrdinaryMonster) {
    guide::FindMonter* task = nullptr;
    auto tree = Solo(task);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    game::Monster* boss = Spawn(kBoss);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running) << "a boss alone does not count";
    // The variable stays empty while the task waits, so nothing that reads it can pick up the boss
    // too early.
    EXPECT_EQ(task->monster.Value().get(), nullptr);
    game::Monster* grunt = Spawn(1);
    ASSERT_NE(grunt, nullptr);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success) << "in the tick the first monster is counted";
    // The registry's monster at index 0, which is whichever came first.
    EXPECT_EQ(task->monster.Value().get(), creatures()->FindMonster(0));
}

TEST_F(GameGuideTaskTest, FindStoryMonterWaitsForTheStoryMonsterOnTheField) {
    guide::FindStoryMonter* task = nullptr;
    auto tree = Solo(task);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    engine::GameObject* go =
        game::ResourcesBuilder::Instance()->GetGameObject(data().GetMonsterConfig(1)->res);
    ASSERT_NE(go, nullptr);
    // The object comes straight from its resource and not through CreateMonster, so the test has
    // to place it on the ground itself.
    go->transform()->SetPosition({4, game::GameHelp::GroundHeight(), game::GameHelp::Ground().z});
    // This call turns the plain object into the story monster, and the next tick finds it without
    // a frame in between.
    game::StoryMonstory* story = game::StoryMonstory::Create(go);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    EXPECT_EQ(task->monster.Value().get(), story);
    // The story's end takes it off the field: a later search waits again, and the kept one reads none.
    Send(game::MsgType::StoryStop);
    Frames(2);
    EXPECT_EQ(task->monster.Value().get(), nullptr);
    // The first task has finished, so a new one is needed to show that the search itself finds
    // nothing any more.
    guide::FindStoryMonter* later = nullptr;
    auto again = Solo(later);
    EXPECT_EQ(TickOnce(*again), TaskStatus::Running);
}

TEST_F(GameGuideTaskTest, AKeptMonsterReadsNoneOnceItLeftEvenWhenItsObjectComesBack) {
    game::Monster* m = Spawn(1);
    ASSERT_NE(m, nullptr);
    // Kept because the monster should not be asked for its object once it has been removed.
    engine::GameObject* object = m->gameObject();
    // Through the tree data, as the trees keep it.
    engine::ReadContext ctx("guide test", nullptr);
    // The task's field is bound to the variable Target, so the value set below reaches the
    // condition through the tree's data and not through its field.
    auto tree = engine::bt::ReadTree(engine::Json::parse(R"({
        "variables": [{"name": "Target", "type": "SharedMonster"}],
        "root": {"type": "GameGuide.MonsterCondition", "fields": {"hp": 0, "monster": {"var": "Target"}}}})"),
                                     ctx);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(tree->variables().SetValue<game::MonsterRef>("Target", m));
    // Runs the same tree again each time. The variable is not set anew, so every result depends on
    // what the kept reference still finds.
    auto check = [&] {
        tree->Start();
        tree->Tick();
        return tree->status();
    };
    EXPECT_EQ(check(), TaskStatus::Failure) << "alive";
    // Zero is the condition's limit, so dead here means an hp of 0 with the monster still
    // registered.
    m->hp = 0;
    EXPECT_EQ(check(), TaskStatus::Success) << "dead and still on the field";
    Remove(m);
    EXPECT_FALSE(object->activeSelf()) << "back in its pool";
    // The object still exists in its pool, so the reference must follow this one spawn and not the
    // object.
    EXPECT_EQ(tree->variables().GetValue<game::MonsterRef>("Target").get(), nullptr);
    EXPECT_EQ(check(), TaskStatus::Failure);
    game::Monster* again = Spawn(1);
    ASSERT_NE(again, nullptr);
    // If the pool handed out another object, the checks below would pass without testing reuse at
    // all.
    ASSERT_EQ(again->gameObject(), object) << "the pool hands the same object out";
    // The new monster also meets the condition. If the old reference came back to life with the
    // object, the check would succeed and give the mistake away.
    again->hp = 0;
    EXPECT_EQ(tree->variables().GetValue<game::MonsterRef>("Target").get(), nullptr)
        << "a new spawn is another monster";
    EXPECT_EQ(check(), TaskStatus::Failure);
    game::SharedMonster fresh = again;  // a plain monster wraps
    EXPECT_EQ(fresh.Value().get(), again);
}

TEST_F(GameGuideTaskTest, UIFllowMonterFollowsUntilItsMonsterIsRemoved) {
    engine::Canvas* canvas = engine::CreateCanvas("GuideCanvas", 0);
    engine::Image* node = testing_support::Box(canvas->rectTransform(), "finger", {0, 0}, {50, 50});
    auto* rt = static_cast<engine::RectTransform*>(node->transform());
    // A depth that the conversion would hardly produce, so the check on z can tell that the task
    // leaves it alone.
    rt->SetPosition({0, 0, 7});
    game::Monster* m = Spawn(1);
    ASSERT_NE(m, nullptr);
    guide::UIFllowMonter* task = nullptr;
    auto tree = Solo(task);
    // Set after Solo has started the tree but before the first tick, which is when the task needs
    // them.
    task->monster = game::MonsterRef(m);
    task->uiNode = rt;
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    // The path the task has to follow: world position to its drawn position, then through the main
    // camera to the screen. With no interface camera set, that screen point is used as the node's
    // position.
    const engine::Vector3 drawn = engine::Camera::main()->WorldToScreenPoint(
        game::GameHelp::ConvertCoord3To2(m->transform()->position()));
    EXPECT_NEAR(rt->position().x, drawn.x, 1e-3f);
    EXPECT_NEAR(rt->position().y, drawn.y, 1e-3f);
    EXPECT_FLOAT_EQ(rt->position().z, 7) << "its own depth";
    m->transform()->SetPosition(m->transform()->position() + engine::Vector3{1, 0, 0});
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    // drawn was worked out before the monster moved, so a node placed only once would still be
    // level with it.
    EXPECT_GT(rt->position().x, drawn.x) << "it keeps following";
    Remove(m);
    // Following has no success of its own: it runs as long as the monster is there and fails when
    // it is gone.
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Failure);
}

class ListenButtonTest : public GameGuideTaskTest {
protected:
    // Members are initialized in the order they are declared: the image needs the canvas and the
    // button needs the image, so these lines cannot be swapped.
    engine::Canvas* canvas = engine::CreateCanvas("GuideCanvas", 0);
    engine::Image* image = testing_support::Box(canvas->rectTransform(), "target", {0, 0}, {200, 100});
    engine::Button* button = image->gameObject()->AddComponent<engine::Button>();
    engine::EventSystem& events = engine::EventSystem::Get();
    // Counts the button's own listener, to show that the task neither replaces nor blocks what the
    // button does anyway.
    int ownClicks = 0;

    ListenButtonTest() {
        button->onClick.AddListener(button, [this] { ++ownClicks; });
    }
    std::unique_ptr<Tree> Listen(guide::ListenButton*& task, engine::Transform* node) {
        auto tree = Solo(task);
        // Filled in after the start but before the first tick. A null node gives an empty handle,
        // which the task has to cope with.
        task->btnNode = engine::Handle<engine::Transform>(node);
        return tree;
    }
};

TEST_F(ListenButtonTest, WithoutAButtonItFailsAtOnce) {
    guide::ListenButton* task = nullptr;
    // The canvas exists but carries no button; the second tree gets no node at all. Both must fail
    // at once, or the tutorial would wait for a click that cannot come.
    auto tree = Listen(task, canvas->transform());
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Failure);
    auto empty = Listen(task, nullptr);
    EXPECT_EQ(TickOnce(*empty), TaskStatus::Failure);
}

TEST_F(ListenButtonTest, ItRunsUntilTheClickAndTheButtonsOwnHandlerRunsToo) {
    guide::ListenButton* task = nullptr;
    auto tree = Listen(task, image->transform());
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    // A second tick without a click shows that the task waits on and does not end by itself.
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    events.Click(image->gameObject());
    EXPECT_EQ(ownClicks, 1);
    // The click came between two ticks: the button's own handler had run by then, while the task
    // reports success only on the next tick.
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    // The relay sits on the button's own object, and the task's click action is held there.
    auto* relay = image->gameObject()->GetComponent<game::EventListen>();
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->HasButtonClick()) << "the click clears the relay";
    events.Click(image->gameObject());
    EXPECT_EQ(ownClicks, 2);
    EXPECT_EQ(task->status(), TaskStatus::Success) << "a second click changes nothing";
}

TEST_F(ListenButtonTest, AClickAfterTheTaskWasStoppedRunsNothingOfIt) {
    guide::ListenButton* task = nullptr;
    auto tree = Listen(task, image->transform());
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Running);
    // Ends the task while it still waits, with no click so far.
    tree->Stop();
    auto* relay = image->gameObject()->GetComponent<game::EventListen>();
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->HasButtonClick()) << "its end cleared its own action";
    events.Click(image->gameObject());
    EXPECT_EQ(ownClicks, 1);
    // Stopped is not finished: a late click must not turn the status into Success.
    EXPECT_EQ(task->status(), TaskStatus::Inactive);

    // A later listener's action is not cleared by an earlier one's end, and the earlier one's action (kept
    // by hand here) does nothing once its task is over.
    guide::ListenButton* first = nullptr;
    auto firstTree = Listen(first, image->transform());
    EXPECT_EQ(TickOnce(*firstTree), TaskStatus::Running);
    guide::ListenButton* second = nullptr;
    // Both tasks listen on the same button and so share its one relay.
    auto secondTree = Listen(second, image->transform());
    EXPECT_EQ(TickOnce(*secondTree), TaskStatus::Running);
    // The earlier task ends first. Clearing the relay without checking whose action it holds would
    // leave the second task waiting for good.
    firstTree->Stop();
    EXPECT_TRUE(relay->HasButtonClick()) << "the second listener's action stays";
    events.Click(image->gameObject());
    EXPECT_EQ(TickOnce(*secondTree), TaskStatus::Success);
    EXPECT_EQ(first->status(), TaskStatus::Inactive);
    // A task destroyed while it listens leaves an action that finds nothing.
    guide::ListenButton* gone = nullptr;
    auto goneTree = Listen(gone, image->transform());
    EXPECT_EQ(TickOnce(*goneTree), TaskStatus::Running);
    // Destroys the task along with its tree while the relay still holds its action, so the next
    // click must not reach into the freed task.
    goneTree.reset();
    events.Click(image->gameObject());
    // One for each click: after the stopped task, for the pair, and after the destroyed one.
    EXPECT_EQ(ownClicks, 3);
}

TEST_F(GameGuideTaskTest, RecordGuideOrsItsBitIntoTheSavedMask) {
    struct Case {
        int before;
        game::GuideType type;
        int after;
    };
    // Each type stands for one bit, 2 for LineUpgrade and 8192 for Chest. In the second case 9
    // becomes 11, so the bits around it survive; in the third the bit is already set and the mask
    // stays 2.
    const Case cases[] = {
        {0, game::GuideType::LineUpgrade, 2},
        {1 | 8, game::GuideType::LineUpgrade, 1 | 2 | 8},
        {2, game::GuideType::LineUpgrade, 2},
        {1 << 20, game::GuideType::Chest, (1 << 20) | 8192},  // bits it does not know are kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        pd().SetGuides(c.before);
        guide::RecordGuide* task = nullptr;
        auto made = std::make_unique<guide::RecordGuide>();
        // The type is set on the task before Solo takes it over, so it is there when the tree
        // starts.
        made->type = c.type;
        auto tree = Solo(task, std::move(made));
        EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
        EXPECT_EQ(pd().GetGuides(), c.after);
    }
}

TEST_F(GameGuideTaskTest, MissingTargetsAreFailures) {
    engine::Canvas* canvas = engine::CreateCanvas("GuideCanvas", 0);
    auto* node = static_cast<engine::RectTransform*>(
        testing_support::Box(canvas->rectTransform(), "hole", {0, 0}, {10, 10})->transform());
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Task>()> task;
    };
    // Tasks that place a node get a real one, so the missing target is the only reason left to
    // fail.
    const std::vector<Case> cases = {
        {"a camera path that names nothing",
         [] {
             auto t = std::make_unique<guide::FindCamera>();
             t->path = "NoSuchCamera";
             return t;
         }},
        {"an object without a camera",
         [] {
             auto t = std::make_unique<guide::FindCamera>();
             t->path = "GuideCanvas";
             return t;
         }},
        {"no live panel of that name",
         [] {
             // No test step opens this panel, so the name is a real one but nothing live answers
             // to it.
             auto t = std::make_unique<guide::FindPanel>();
             t->panelName = "RebornPanel";
             return t;
         }},
        {"a text to set that is none", [] { return std::make_unique<guide::SetText>(); }},
        {"an object of none", [] { return std::make_unique<guide::GameObjectOrTranfrom>(); }},
        {"a transform of none",
         [] {
             // With toTransfrom set the task reads its gameObject field, which is empty here; the
             // case above leaves the flag at its default.
             auto t = std::make_unique<guide::GameObjectOrTranfrom>();
             t->toTransfrom = true;
             return t;
         }},
        {"a hole that follows nothing",
         [node] {
             auto t = std::make_unique<guide::SetMaskPos>();
             t->uiNode = node;
             return t;
         }},
        {"a scene node of none",
         [node] {
             auto t = std::make_unique<guide::SetUIPosBySenceNode>();
             t->uiNode = node;
             return t;
         }},
        {"a monster to follow that is none",
         [node] {
             auto t = std::make_unique<guide::UIFllowMonter>();
             t->uiNode = node;
             return t;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.SetRoot(c.task());
        tree.Start();
        tree.Tick();
        // The failure has to come on the first tick. That matters most for the follower, which
        // would otherwise keep running.
        EXPECT_EQ(tree.status(), TaskStatus::Failure);
    }
}

TEST_F(GameGuideTaskTest, FoundTargetsAreHandedOn) {
    engine::Canvas* canvas = engine::CreateCanvas("GuideCanvas", 0);
    auto* label = engine::CreateUIObject("label", canvas->transform())->AddComponent<engine::Text>();
    guide::SetText* write = nullptr;
    auto text = std::make_unique<guide::SetText>();
    text->text = label;
    text->content = "点这里";
    auto textTree = Solo(write, std::move(text));
    EXPECT_EQ(TickOnce(*textTree), TaskStatus::Success);
    EXPECT_EQ(label->text, "点这里");
    Vessmark::BaseUI* setting = game::Panels::Show("SettingPanel", 4, true);
    ASSERT_NE(setting, nullptr);

    guide::FindPanel* find = nullptr;
    auto made = std::make_unique<guide::FindPanel>();
    made->panelName = "SettingPanel";
    auto tree = Solo(find, std::move(made));
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    // The variable receives the panel's object, not the panel component, which is why the next
    // task can take the same object as its input.
    EXPECT_EQ(find->panel.Value().get(), setting->gameObject());

    guide::GameObjectOrTranfrom* convert = nullptr;
    auto conv = std::make_unique<guide::GameObjectOrTranfrom>();
    conv->gameObject = engine::Handle<engine::GameObject>(setting->gameObject());
    // Selects the direction of the conversion, from the object to its transform.
    conv->toTransfrom = true;
    auto convTree = Solo(convert, std::move(conv));
    EXPECT_EQ(TickOnce(*convTree), TaskStatus::Success);
    EXPECT_EQ(convert->transform.Value().get(), setting->transform());

    const engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr);
    guide::FindCamera* camera = nullptr;
    auto cam = std::make_unique<guide::FindCamera>();
    // The path comes from the camera itself, so the test does not depend on how the scene names or
    // nests it.
    cam->path = main->transform()->Path();
    auto camTree = Solo(camera, std::move(cam));
    EXPECT_EQ(TickOnce(*camTree), TaskStatus::Success);
    EXPECT_EQ(camera->camera.Value().get(), main);
}

TEST_F(GameGuideTaskTest, ScenePointsLandOnTheOverlayThroughTheirCameras) {
    engine::Canvas* canvas = engine::CreateCanvas("GuideCanvas", 0);
    auto* hole = static_cast<engine::RectTransform*>(
        testing_support::Box(canvas->rectTransform(), "hole", {0, 0}, {10, 10})->transform());
    hole->SetPosition({0, 0, 3});
    auto* anchor = engine::GameObject::Create("anchor");
    anchor->transform()->SetPosition({1, 2, 0});
    // A scale other than 1 shows whether the offsets below are taken in the anchor's own space.
    anchor->transform()->SetLocalScale({2, 2, 1});

    guide::SetUIPosBySenceNode* place = nullptr;
    auto made = std::make_unique<guide::SetUIPosBySenceNode>();
    made->follow = engine::Handle<engine::Transform>(anchor->transform());
    // The anchor's scale applies to the offset: x is 1 + 0.5 * 2 = 2 and y stays 2, which gives
    // the world point (2, 2, 0) used below.
    made->offset = {0.5f, 0};
    made->sizeDelta = {120, 80};
    made->uiNode = hole;
    auto tree = Solo(place, std::move(made));
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    // No interface camera: the screen point is the overlay's world point.
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint({2, 2, 0});
    EXPECT_NEAR(hole->position().x, screen.x, 1e-3f);
    EXPECT_NEAR(hole->position().y, screen.y, 1e-3f);
    // Only x and y come from the camera; the node keeps the depth it was given above.
    EXPECT_FLOAT_EQ(hole->position().z, 3);
    EXPECT_EQ(hole->sizeDelta(), (engine::Vector2{120, 80}));

    guide::SetMaskPos* mask = nullptr;
    auto maskMade = std::make_unique<guide::SetMaskPos>();
    maskMade->follow = engine::Handle<engine::Transform>(anchor->transform());
    // Scaled in the same way: x is 1 + 1 * 2 = 3 and y is 2 + 1 * 2 = 4. This task uses the world
    // point as it is, with no camera in between.
    maskMade->offset = {1, 1};
    maskMade->sizeDelta = {30, 40};
    maskMade->uiNode = hole;
    auto maskTree = Solo(mask, std::move(maskMade));
    EXPECT_EQ(TickOnce(*maskTree), TaskStatus::Success);
    EXPECT_NEAR(hole->position().x, 3, 1e-4f);
    EXPECT_NEAR(hole->position().y, 4, 1e-4f);
    // Unlike the task before, this one also takes the depth from the anchor, so the 3 set at the
    // start is gone.
    EXPECT_NEAR(hole->position().z, 0, 1e-4f);
    EXPECT_EQ(hole->sizeDelta(), (engine::Vector2{30, 40}));
}

TEST_F(GameGuideTaskTest, TheDebuggingTaskNamesItsHooks) {
    guide::Test* task = nullptr;
    auto tree = Solo(task);
    EXPECT_EQ(TickOnce(*tree), TaskStatus::Success);
    // Brings the reset hook. No tick follows, and the list below has no second OnStart.
    tree->Restart();
    std::vector<std::string> lines;
    for (const auto& e : log().entries()) {
        for (const char* hook : {"OnAwake", "OnStart", "OnUpdate", "OnEnd", "OnReset"}) {
            // Only messages that are exactly a hook's name count, so other lines in the log do not
            // disturb the list.
            if (e.message == hook) lines.push_back(e.message);
        }
    }
    // Compares the whole list, so a hook that is missing, repeated or out of order fails.
    EXPECT_EQ(lines, (std::vector<std::string>{"OnAwake", "OnStart", "OnUpdate", "OnEnd", "OnReset"}));
}

TEST_F(GameGuideTaskTest, EveryTaskLoadsFromTreeDataWithItsFields) {
    // Each task with each of its fields, as the tutorial's trees write them.
    const char* data = R"({"name": "AllTasks",
      "variables": [{"name": "Monster", "type": "SharedMonster"}, {"name": "Camera", "type": "SharedCamera"},
                    {"name": "Node", "type": "SharedTransform"}, {"name": "Object", "type": "SharedGameObject"}],
      "root": {"type": "Sequence", "children": [
        {"type": "GameGuide.CastleDeadCondition"},
        {"type": "GameGuide.CastleLevelCondition", "fields": {"castleMinLevel": 1, "castleMaxLevel": 2}},
        {"type": "GameGuide.DiamondCondition", "fields": {"diamond": 10}},
        {"type": "GameGuide.DollarCondition", "fields": {"dollar": 0}},
        {"type": "GameGuide.GoldCondition", "fields": {"gold": 1.5e3}},
        {"type": "GameGuide.HasHeroCondition", "fields": {"num": 1}},
        {"type": "GameGuide.HeroDebrisCondition", "fields": {"heroID": 1, "num": 3}},
        {"type": "GameGuide.HeroSynthesizeCondition", "fields": {"heroID": 1}},
        {"type": "GameGuide.HighestUnlockLevelCondition", "fields": {"line": 0}},
        {"type": "GameGuide.LevelCondition", "fields": {"playerMinLevel": 3, "playerMaxLevel": 5}},
        {"type": "GameGuide.MonsterCondition", "fields": {"hp": 0, "monster": {"var": "Monster"}}},
        {"type": "GameGuide.PanelOpenCondition", "fields": {"exclude": ["SettingPanel"], "showList": []}},
        {"type": "GameGuide.StoryCondition", "fields": {"isComplate": true}},
        {"type": "GameGuide.ToTop"},
        {"type": "GameGuide.FindCamera", "fields": {"path": "Main Camera", "camera": {"var": "Camera"}}},
        {"type": "GameGuide.FindMonter", "fields": {"index": 0, "monster": {"var": "Monster"}}},
        {"type": "GameGuide.FindPanel", "fields": {"panelName": "HUDPanel", "panel": {"var": "Object"}}},
        {"type": "GameGuide.FindStoryMonter", "fields": {"monster": {"var": "Monster"}}},
        {"type": "GameGuide.GameObjectOrTranfrom",
         "fields": {"gameObject": {"var": "Object"}, "transform": {"var": "Node"}, "toTransfrom": true}},
        {"type": "GameGuide.ListenButton", "fields": {"btnNode": {"var": "Node"}}},
        {"type": "GameGuide.MonstersControl", "fields": {"pause": true}},
        {"type": "GameGuide.ProduceMoveToTop"},
        {"type": "GameGuide.RecordGuide", "fields": {"type": 8}},
        {"type": "GameGuide.SetMaskPos",
         "fields": {"follow": {"var": "Node"}, "sizeDelta": [200, 90], "offset": [0, 0], "uiNode": null}},
        {"type": "GameGuide.SetText", "fields": {"text": null, "content": "点击解锁"}},
        {"type": "GameGuide.SetUIPosBySenceNode",
         "fields": {"follow": {"var": "Node"}, "fllowCamera": {"var": "Camera"}, "sizeDelta": [1, 1],
                    "offset": [0, 0.5], "uiNode": null, "uiCamera": null}},
        {"type": "GameGuide.UIFllowMonter",
         "fields": {"monster": {"var": "Monster"}, "uiNode": null, "uiCamera": {"var": "Camera"}}},
        {"type": "GameGuide.Test", "fields": {"btnNode": {"var": "Node"}, "btn": null, "taskStatus": 0}}]}})";
    // Booting the world has already written to the log, and the check after reading should see
    // only what reading adds.
    log().Clear();
    engine::ReadContext ctx("guide test", nullptr);
    auto tree = engine::bt::ReadTree(engine::Json::parse(data), ctx);
    ASSERT_TRUE(tree);
    ExpectCleanLog();
    // One child for each task in the data, so none was dropped while reading. A task added to the
    // list above needs this number raised.
    EXPECT_EQ(tree->root()->children().size(), 28u);
    auto* level = tree->FindTask<guide::LevelCondition>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->playerMinLevel, 3);
    EXPECT_EQ(level->playerMaxLevel, 5);
    // The data holds the plain number 8, which has to arrive as the enum value.
    EXPECT_EQ(tree->FindTask<guide::RecordGuide>()->type, game::GuideType::UnlockLine);
    EXPECT_EQ(tree->FindTask<guide::PanelOpenCondition>()->exclude, std::vector<std::string>{"SettingPanel"});
    // Tasks that share a variable share it.
    auto* find = tree->FindTask<guide::FindMonter>();
    auto* condition = tree->FindTask<guide::MonsterCondition>();
    EXPECT_EQ(find->monster.variableName(), "Monster");
    game::Monster* m = Spawn(1);
    ASSERT_NE(m, nullptr);
    // Written through one task's field and read through the other's. The tree has not been
    // started, so the sharing comes from the binding made while reading.
    find->monster = game::MonsterRef(m);
    EXPECT_EQ(condition->monster.Value().get(), m);
}

}  // namespace
