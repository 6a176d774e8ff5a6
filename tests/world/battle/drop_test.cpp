// Item use by type, the drop icons (flying items and chests) and the story prologue's monster.
#include "world/battle/drop_manager.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/creature_fixture.h"
#include "ui/panels/get_panel.h"
#include "world/battle/item_help.h"
#include "world/battle/story_manager.h"
#include "world/run/game_world.h"

namespace {

using engine::Vector3;
using game::ItemHelp;
using game::MsgType;
using nlohmann::json;
using testing_support::TableFiles;

// The test overlay's panels: each records its shows.
struct Shown {
    std::string name;
    int layer;
    // Read from the manager at the moment of showing, so it tells how the panel was opened, not
    // its state later.
    bool masked;
    std::any param;
};
// Global because the panel manager creates the panels, and a test has no other hold on them.
std::vector<Shown> g_shown;

bool IsIn(const std::vector<Vessmark::BaseUI*>& panels, const Vessmark::BaseUI* ui) {
    return std::find(panels.begin(), panels.end(), ui) != panels.end();
}

// The name is part of the type, so every named panel is a separate class and can be registered on
// its own.
template <const char* kName>
class RecordingPanel : public Vessmark::BaseUI {
public:
    void OnShow(const std::any& arg) override {
        Vessmark::BaseUI::OnShow(arg);
        Vessmark::UIManager* panels = Vessmark::UIManager::Instance();
        // Layer and mask are asked of the manager during the show itself, so it must already have
        // placed the panel by then.
        g_shown.push_back({kName, panels->FindUILayerInfo(this), IsIn(panels->MaskedPanels(), this), arg});
    }
};
// A named array is needed because a string literal cannot be a template argument.
constexpr char kStoryPanel[] = "StoryPanel";
using StoryPanel = RecordingPanel<kStoryPanel>;

// Makes the panel known to the engine's type registry by name, with BaseUI as its base.
ENGINE_REGISTRATION(WorldTestRecordingPanels) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<StoryPanel>("WorldTests.StoryPanel").Base<Vessmark::BaseUI>();
}

// The texts of the received-items panel's entries, in display order.
std::vector<std::string> GetPanelCounts(const game::GetPanel& panel) {
    std::vector<std::string> out;
    for (const auto& h : panel.recycle_list) {
        // Entries whose object is gone are passed over, so the result covers just the live ones.
        if (const engine::GameObject* entry = h.get())
            out.push_back(entry->GetComponentInChildren<engine::Text>(true)->text);
    }
    return out;
}

// Ids of the rows that SetUp writes. A plain enum lets them be passed as int to the tables and
// calls.
enum ItemId : int {
    kGold = 1,
    kDiamond = 2,
    kChest = 3,
    kOneEntryChest = 4,
    kBuffItem = 5,
    kDebris = 6,
    kProp = 7,
    kSelfChest = 8,
    kNoTemplate = 9,  // a Prop: no drop template shows it
};

// Builds a castle, a world that points to it and an item table with one row per kind of item. Drop
// icons are not part of this setup: a test that needs them calls Drops() first, because only then
// does something answer the drop messages.
class DropTest : public testing_support::CreatureTest {
protected:
    // Its buff list is where the effect of a used buff item is measured.
    game::Battlefield* castle = nullptr;
    // Where flying icons head; unset until Drops() has run.
    engine::Handle<engine::Transform> goldTarget;

    // Keys given in the last argument are written after the defaults, so they can add a field or
    // replace one.
    static json Item(int id, int type, json more = {}) {
        json values = {{"id", id}, {"type", type}, {"icon", "UI/Sprites/TestIcon"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] = it.value();
        return TableFiles::G("ItemConfig", values);
    }

    void SetUp() override {
        // The list outlives a single test, so entries from an earlier one must go.
        g_shown.clear();
        // Works on a copy and replaces only the items; heroes, monsters and buffs keep the shared
        // rows that these items refer to.
        auto tables = creatureTables_;
        tables["ItemConfig"] = {Item(kGold, 3),
                                Item(kDiamond, 4),
                                Item(kChest, 6, {{"values", {kGold, 100, kDiamond, 2}}}),
                                Item(kOneEntryChest, 6, {{"values", {kGold}}}),
                                Item(kBuffItem, 2, {{"value", kPlain}}),
                                Item(kDebris, 5, {{"value", kWarrior}}),
                                Item(kProp, 1),
                                Item(kSelfChest, 6, {{"values", {kSelfChest, 1}}}),
                                Item(kNoTemplate, 1)};
        PutTables(tables);
        castle = SetUpCastle();
        auto* world = engine::GameObject::Create("World")->AddComponent<game::GameWorld>();
        world->battlefield = castle;
        game::GameHelp::SetGround(kGround, kFactor);
    }

    // The drop manager with templates for Gold and Chest, the interface camera at its origin.
    game::DropManager* Drops() {
        auto* root = engine::GameObject::Create("UIRoot");
        auto* camera =
            engine::GameObject::Create("UICamera", root->transform())->AddComponent<engine::Camera>();
        (void)camera;
        goldTarget = engine::GameObject::Create("GoldCounter")->transform();
        goldTarget->SetPosition({300, 600, 0});
        engine::GameObject* canvas = engine::GameObject::Create("DropCanvas");
        auto icon = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::Create(name, canvas->transform());
            // The templates themselves stay hidden; only the icons made for a drop are switched
            // on.
            go->SetActive(false);
            auto* item = go->AddComponent<game::ItemItem>();
            item->move_target = goldTarget.get();
            item->icon = engine::GameObject::Create("icon", go->transform())->AddComponent<engine::Image>();
            item->showNode = engine::GameObject::Create("show", go->transform())->transform();
            item->btn = engine::GameObject::Create("btn", go->transform())->AddComponent<engine::Button>();
            return item;
        };
        engine::GameObject* host = engine::GameObject::Create("DropManager");
        // Kept inactive until infos is filled, so whatever runs on activation finds the templates
        // in place.
        host->SetActive(false);
        auto* drops = host->AddComponent<game::DropManager>();
        // Only these two types can be shown. Items of any other type, such as diamonds and props,
        // have no icon here.
        drops->infos = {{game::ItemType::Gold, icon("GoldIcon")}, {game::ItemType::Chest, icon("ChestIcon")}};
        host->SetActive(true);
        return drops;
    }
    double gold() { return save().GetGold2(); }
};

TEST_F(DropTest, ItemsAreUsedByTheirType) {
    Listen({MsgType::GoldChange, MsgType::DiamondChange, MsgType::ItemChange});
    // The expected numbers are changes caused by one use, not totals.
    struct Case {
        const char* rule;
        int id, count;
        double gold;
        int diamonds, debris, buffs, goldSent, diamondSent;
    };
    // The chest's values are read in pairs of id and count: 1, 100, 2, 2 gives 100 gold and 2
    // diamonds. A list holding an id alone has no complete pair and grants nothing.
    const Case cases[] = {
        {"gold adds its count", kGold, 5, 5, 0, 0, 0, 1, 0},
        {"diamonds add theirs", kDiamond, 2, 0, 2, 0, 0, 0, 1},
        {"a chest uses its pairs", kChest, 1, 100, 2, 0, 0, 1, 1},
        {"a chest with one entry does nothing", kOneEntryChest, 1, 0, 0, 0, 0, 0, 0},
        {"a buff item adds its buff once a unit", kBuffItem, 3, 0, 0, 0, 3, 0, 0},
        {"fragments go to the hero, unsent", kDebris, 4, 0, 0, 4, 0, 0, 0},
        {"a prop does nothing", kProp, 2, 0, 0, 0, 0, 0, 0},
        {"a chest holding itself stops", kSelfChest, 1, 0, 0, 0, 0, 0, 0},
        {"an id without a row grants nothing", 77, 5, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sent.clear();
        // Save, roster and castle carry over from case to case, so each case measures from its own
        // starting point.
        const double g0 = gold();
        const int d0 = save().GetDiamond();
        const int debris0 = roster().GetHero(kWarrior)->unlock_debris;
        const size_t buffs0 = castle->BuffControl()->buffList.size();
        // True is expected even for an id without a row, so the result does not tell whether
        // something was granted.
        EXPECT_TRUE(ItemHelp::Instance().UseItem(c.id, c.count, true)) << c.rule;
        EXPECT_DOUBLE_EQ(gold() - g0, c.gold) << c.rule;
        EXPECT_EQ(save().GetDiamond() - d0, c.diamonds) << c.rule;
        EXPECT_EQ(roster().GetHero(kWarrior)->unlock_debris - debris0, c.debris) << c.rule;
        EXPECT_EQ(castle->BuffControl()->buffList.size() - buffs0, static_cast<size_t>(c.buffs)) << c.rule;
        EXPECT_EQ(SentCount(MsgType::GoldChange), c.goldSent) << c.rule;
        EXPECT_EQ(SentCount(MsgType::DiamondChange), c.diamondSent) << c.rule;
        EXPECT_EQ(SentCount(MsgType::ItemChange), 0) << c.rule;
    }
    // The first 8 is the chest's id, the second the depth at which the nesting is cut off. One
    // line is expected for the whole chain.
    EXPECT_EQ(log().Count(engine::LogType::Error, "chest 8 is nested 8 deep"), 1);
}

TEST_F(DropTest, FragmentItemsAreFoundByHero) {
    EXPECT_EQ(ItemHelp::Instance().GetItemID(kWarrior), kDebris);
    // No item row names this hero, so the answer is -1, with a log line.
    EXPECT_EQ(ItemHelp::Instance().GetItemID(kArcher), -1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "hero 2 has no fragment item"), 1);
}

TEST_F(DropTest, AFlyingDropOfFiveGoldAddsOneGoldWhenItLands) {
    game::DropManager* drops = Drops();
    Listen({MsgType::GoldChange});
    const double g0 = gold();
    // The item id travels at index 3 and the count at index 4; the vector at index 0 is where the
    // icon starts.
    game::MsgCenter::Instance().SendMsg(MsgType::MonsterDead,
                                        {game::MsgArg(Vector3{100, 200, 0}), game::MsgArg(3), game::MsgArg(0),
                                         game::MsgArg(kGold), game::MsgArg(5)});
    ASSERT_EQ(drops->items.size(), 1u);
    game::ItemItem* icon = drops->items[0].get();
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    // The flight ends between 2.4 and 2.6 s, and the gold must not arrive before that.
    Seconds(2.4);
    EXPECT_DOUBLE_EQ(gold(), g0);
    Seconds(0.2);
    EXPECT_DOUBLE_EQ(gold() - g0, 1) << "one unit, not the drop's count";
    EXPECT_EQ(SentCount(MsgType::GoldChange), 1);
    EXPECT_TRUE(drops->items.empty());
    // After landing the icon goes back inactive, still standing at the counter's position.
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(icon->transform()->position().x, 300);
    // No drop id, or a type without a template: nothing shows, nothing is granted.
    drops->DropItem(MsgType::MonsterDead, {game::MsgArg(Vector3{}), game::MsgArg(3), game::MsgArg(0),
                                           game::MsgArg(-1), game::MsgArg(0)});
    drops->DropItem(kNoTemplate, 1, {});
    drops->DropItem(kDiamond, 1, {});
    EXPECT_TRUE(drops->items.empty());
    // Longer than a whole flight, so a drop that wrongly took off would have paid by now.
    Seconds(3);
    EXPECT_DOUBLE_EQ(gold() - g0, 1);
}

TEST_F(DropTest, ARecycledIconFliesAgainFromItsNewStart) {
    game::DropManager* drops = Drops();
    drops->DropItem(kGold, 1, {0, 0, 0});
    game::ItemItem* first = drops->items[0].get();
    Seconds(1);
    drops->RecycleItem(first);  // handed back mid-flight: its tween ends with it
    const double g0 = gold();
    // With the second already flown this makes 3 s, past the landing time of a flight that had not
    // been ended.
    Seconds(2);
    EXPECT_DOUBLE_EQ(gold(), g0) << "the ended flight grants nothing";
    drops->DropItem(kGold, 1, {0, 0, 0});
    // The same object comes back, so leftovers of the broken-off flight would show up here.
    ASSERT_EQ(drops->items[0].get(), first);
    // A full flight is needed again, which shows that the time restarted instead of going on from
    // 1 s.
    Seconds(2.6);
    EXPECT_DOUBLE_EQ(gold() - g0, 1);
}

TEST_F(DropTest, AChestTapUsesTheChestOnceAndShowsTheGetPanel) {
    game::DropManager* drops = Drops();
    drops->DropItem(kChest, 3, {50, 60, 0});
    ASSERT_EQ(drops->items.size(), 1u);
    game::ItemItem* chest = drops->items[0].get();
    const double g0 = gold();
    // Longer than a flight takes, so a chest that paid on arrival would be caught here.
    Seconds(3);
    EXPECT_DOUBLE_EQ(gold(), g0) << "a chest waits for its tap";
    ASSERT_TRUE(chest->btn->interactable());
    const int d0 = save().GetDiamond();
    chest->btn->Press();
    // The drop's count was 3, yet one tap pays the contents once: 100 gold, not 300.
    EXPECT_DOUBLE_EQ(gold() - g0, 100);
    EXPECT_EQ(save().GetDiamond() - d0, 2);
    // The real received-items panel, on layer 8 behind the mask, lists the chest's contents.
    Vessmark::UIManager* panels = Vessmark::UIManager::Instance();
    // The cast gives null both for a missing panel and for one of another type.
    auto* shown = dynamic_cast<game::GetPanel*>(panels->FindUI("GetPanel"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(panels->FindUILayerInfo(shown), 8);
    EXPECT_TRUE(IsIn(panels->MaskedPanels(), shown));
    // The entries follow the order of the chest's pairs, gold before diamonds.
    EXPECT_EQ(GetPanelCounts(*shown), (std::vector<std::string>{"100", "2"}));
    EXPECT_FALSE(chest->btn->interactable());
    EXPECT_TRUE(drops->items.empty());
    chest->btn->Press();
    // Calls the handler directly, past the disabled button, so the single payment cannot rest on
    // the button alone.
    chest->GetChestItem();
    EXPECT_DOUBLE_EQ(gold() - g0, 100) << "paid once";
    EXPECT_EQ(GetPanelCounts(*shown).size(), 2u) << "shown once";
}

TEST_F(DropTest, AChestWhosePanelFailsToOpenStillPaysOnce) {
    game::DropManager* drops = Drops();
    drops->DropItem(kChest, 1, {});
    game::ItemItem* chest = drops->items[0].get();
    // The panel manager looks in a folder without templates: the panel does not open.
    Vessmark::UIManager::Instance()->_uiPath = "NoPanelsHere";
    const double g0 = gold();
    chest->btn->Press();
    EXPECT_EQ(log().Count(engine::LogType::Error, "UI创建失败:GetPanel"), 1);
    // Payment and removal of the icon must not depend on the panel having opened.
    EXPECT_DOUBLE_EQ(gold() - g0, 100);
    EXPECT_TRUE(drops->items.empty());
    chest->btn->Press();
    EXPECT_DOUBLE_EQ(gold() - g0, 100) << "no chest is left to pay again";
}

TEST_F(DropTest, TheStoryPanelShowsOnlyOnASaveWithoutTheStory) {
    // The recording stand-in of the prologue's panel.
    Vessmark::UIManager::Instance()->_uiPath = "TestUI/World";
    save().SetStory(1);
    // With the story already marked in the save the check must leave the screen alone; the second
    // call below uses a cleared mark.
    game::StoryManager::Instance().CheckStory();
    EXPECT_TRUE(g_shown.empty());
    save().SetStory(0);
    game::StoryManager::Instance().CheckStory();
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].name, "StoryPanel");
    EXPECT_EQ(g_shown[0].layer, 10);
    EXPECT_FALSE(g_shown[0].masked);
    // The panel is opened without an argument, so the recorded value is empty.
    EXPECT_FALSE(g_shown[0].param.has_value());
}

// Adds the prologue's monster to the drop setup, which already supplies the tables, castle, world
// and ground.
class StoryTest : public DropTest {
protected:
    // Takes a pooled fighter and moves it before Create, which keeps the object but brings its
    // depth to the ground's z, as the first test checks.
    game::StoryMonstory* Make() {
        engine::GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(kFighterUnit);
        go->transform()->SetPosition({4, kGround.y, 3});
        return game::StoryMonstory::Create(go);
    }
};

TEST_F(StoryTest, TheStoryMonsterStandsOutsideTheRegistry) {
    // Must come before Make, because the message is sent while the monster is being created.
    Listen({MsgType::CreateStoryMonster});
    game::StoryMonstory* story = Make();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(game::StoryMonstory::Monster(), story);
    EXPECT_EQ(SentCount(MsgType::CreateStoryMonster), 1);
    EXPECT_FLOAT_EQ(story->transform()->position().z, kGround.z);
    EXPECT_EQ(story->MaxHP(), 10) << "monster 1's base hit points";
    EXPECT_TRUE(story->CanBeAttacked());
    manager()->CreateGroup(7, 1);
    // One idler was added and the count is 1, so the story monster is not in the registry.
    EXPECT_EQ(manager()->Count(), 1);
    EXPECT_EQ(manager()->MonsterCount(), 1);
    EXPECT_EQ(manager()->FindMonster(1), nullptr);
    Frames(4);
    // The manager does not hold it, so leaving Born means that it steps itself.
    EXPECT_NE(story->GetState(), game::Monster::State::Born) << "its own frame steps it";
}

TEST_F(StoryTest, StoryStopRemovesItOnItsNextFrameWithoutADeath) {
    // Taken before the monster exists, so its one entry can be seen to come and to go again.
    const int empty = skills()->Count();
    game::StoryMonstory* story = Make();
    EXPECT_EQ(skills()->Count(), empty + 1);
    int gone = 0;
    story->OnDead = [&](game::Creature* c) { gone += c == story; };
    Listen({MsgType::MonsterDead});
    // The message only marks the monster. Nothing is reported until its own next frame, which is
    // why the count is still 0 below.
    game::MsgCenter::Instance().SendMsg(MsgType::StoryStop);
    EXPECT_EQ(gone, 0);
    Frames(1);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(story->gameObject()->activeSelf());
    // Being stopped is not a death: neither the animation nor the MonsterDead message may appear.
    EXPECT_NE(story->Animation()->CurrentAnimationName(), "die");
    EXPECT_EQ(SentCount(MsgType::MonsterDead), 0);
    EXPECT_EQ(skills()->Count(), empty);
    // More frames must not report the removal a second time.
    Frames(10);
    EXPECT_EQ(gone, 1);
}

TEST_F(StoryTest, ItsDeathPaysNoExperienceAndDropsNothing) {
    game::StoryMonstory* story = Make();
    Listen({MsgType::MonsterDead, MsgType::TaskEvent});
    int gone = 0;
    story->OnDead = [&](game::Creature*) { ++gone; };
    story->OnInjured(1000);
    // Both messages go out within the blow itself, MonsterDead first and the task event after it.
    ASSERT_EQ(sent.size(), 2u);
    // Index 1 carries the experience and index 3 the dropped item's id, where -1 means no drop.
    EXPECT_EQ(sent[0].args.at(1).AsInt(), 0);
    EXPECT_EQ(sent[0].args.at(3).AsInt(), -1);
    EXPECT_EQ(sent[1].args.at(0).AsTaskType(), game::TaskType::KillEnime);
    Seconds(1);
    EXPECT_EQ(gone, 1) << "after its death animation";
}

}  // namespace
