// The tutorial's sequences in play: each from its fixture save (tools/savegen/fixture_saves.h), booted
// through the boot piece and played only with clicks on the centre of the cover's hole through the event
// system's hit test, as a person can touch nothing else while the cover is up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/sim/game_boot.h"
#include "app/sim/scripted_player.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/resources_builder.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/guide/guide_manager.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/drop_manager.h"
#include "world/battle/story_manager.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace {

using engine::GameObject;
using game::sim::PlayerPaths;

class GuidePlayTest : public testing_support::BootTest {
public:
    // The fixture booted into play: the loading panel's 5 s, the display, the guide's switch-on 1 s later.
    void BootFixture(const std::string& name) {
        // Each case starts anew: no singleton or logger of the last boot.
        boot_.reset();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        game::sim::BootOptions o = Options();
        o.save = std::filesystem::path("tests/fixtures/saves") / (name + ".kvs");
        Boot(o);
        Seconds(6.5);
        ASSERT_NE(Vessmark::UIManager::Instance()->FindUI("HUDPanel"), nullptr);
    }
    // Game seconds on the game's frame step (or a coarser one for long waits).
    void Seconds(double s, double dt = 1.0 / 30.0) { Step(static_cast<int>(std::lround(s / dt)), dt); }

    static GameObject* Guide(const char* path) {
        Vessmark::BaseUI* panel = Vessmark::UIManager::Instance()->FindUI(PlayerPaths::kGuidePanel);
        engine::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool Shows(const GameObject* go) { return go && go->activeInHierarchy(); }
    static bool CoverUp() { return Shows(Guide(PlayerPaths::kGuideCover)); }
    static bool FingerShown() { return Shows(Guide("hole/finger")); }
    static int Guides() { return game::PlayerData::Instance().GetGuides(); }
    static bool Running() { return game::GuideManager::Running(); }

    // Plays until the cover is up; false when it does not come within `limit` seconds.
    bool WaitForCover(double limit) {
        for (double t = 0; t < limit; t += 0.1) {
            if (CoverUp()) return true;
            Seconds(0.1);
        }
        return CoverUp();
    }
    // A click at the centre of the hole; the object it reached (never the cover).
    GameObject* ClickHole() {
        const engine::Vector2 at = engine::EventSystem::ScreenPointOf(Guide(PlayerPaths::kGuideHole));
        GameObject* hit = engine::EventSystem::Get().ClickAt(at);
        EXPECT_NE(hit, Guide(PlayerPaths::kGuideCover)) << "the click at the hole's centre hit the cover";
        return hit;
    }
    // Clicks the hole each time the cover comes up, `clicks` times, or until `bit` is saved.
    int PlayClicks(int clicks, int bit, double limit = 30) {
        int done = 0;
        for (double t = 0; t < limit && done < clicks && !(Guides() & bit); t += 0.1) {
            if (CoverUp()) {
                ClickHole();
                ++done;
                Seconds(0.5);
            } else {
                Seconds(0.1);
            }
        }
        return done;
    }
    static void FallCastle() {
        game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
        ASSERT_NE(castle, nullptr);
        castle->OnInjured(castle->HP());
    }
    // A kill that leaves a drop, as a dying monster reports it.
    // (over the battle strip, where no panel's widget lies, so a chest can be tapped).
    static void KillWithDrop(int itemId) {
        const engine::Vector2 at{200, 760};
        game::MsgCenter::Instance().SendMsg(game::MsgType::MonsterDead,
                                            {game::MsgArg(engine::Vector3{at.x, at.y, 0}), game::MsgArg(0),
                                             game::MsgArg(0), game::MsgArg(itemId), game::MsgArg(1)});
    }
    void ExpectNoErrors() {
        for (const auto& e : log_.entries()) {
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
            EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
        }
    }
};

// Chest and ordinary drops of the item table.
constexpr int kGoldDrop = 1;
constexpr int kChestDrop = 23;

void Nothing(GuidePlayTest&) {}
void FirstMinute(GuidePlayTest& t) {
    // The boss button comes 60 to 90 s into play; no wave meanwhile, so no stage boss takes it away first.
    game::CreatureManager::Instance()->Pause();
    EXPECT_TRUE(t.WaitForCover(100));
}
void Chest(GuidePlayTest&) {
    GuidePlayTest::KillWithDrop(kChestDrop);
}
void Fall(GuidePlayTest&) {
    GuidePlayTest::FallCastle();
}
void HideRevive(GuidePlayTest&) {
    Vessmark::UIManager::Instance()->Hide("ResurrectionPanel");
}
// The chest handed back to its pool, as its tap does.
void TakeChest(GuidePlayTest&) {
    auto* drops = engine::FindObjectOfType<game::DropManager>();
    ASSERT_NE(drops, nullptr);
    for (game::ItemItem* item : engine::FindObjectsOfType<game::ItemItem>()) {
        if (item->isActiveAndEnabled() && item->type == game::ItemType::Chest) drops->RecycleItem(item);
    }
}

struct Case {
    const char* sequence;
    const char* fixture;
    int bit;
    int clicks;
    // Makes the trigger hold where the save alone cannot (a drop, the boss button's wait).
    void (*ready)(GuidePlayTest&);
    // Clicks before the target is taken off the screen, and how it goes.
    int clicksBeforeHiding;
    void (*hide)(GuidePlayTest&);
};

const Case kCases[] = {
    {"UnlockLine", "guide_unlock_line", 8, 1, Nothing, 0, Fall},
    {"LineUpgrade", "guide_line_upgrade", 2, 2, Nothing, 1, Fall},
    {"PlayerUpgrade", "guide_player_upgrade", 16, 2, Nothing, 1, Fall},
    {"UnlockTurnTable", "guide_unlock_turn_table", 32, 2, Nothing, 1, Fall},
    {"CastleUpgrade", "guide_castle_upgrade", 4, 2, Nothing, 1, Fall},
    {"Hero", "guide_hero", 256, 6, Nothing, 1, Fall},
    {"Skill", "guide_skill", 2048, 1, Nothing, 0, Fall},
    {"Boss", "guide_boss", 4096, 2, FirstMinute, 0, Fall},
    {"CastleDead", "guide_castle_dead", 1024, 1, Nothing, 0, HideRevive},
    {"Reborn", "guide_reborn", 64, 2, Nothing, 1, Fall},
    {"Dollar", "guide_dollar", 128, 2, Nothing, 0, Fall},
    {"Chest", "guide_chest", 8192, 1, Chest, 0, TakeChest},
};

TEST_F(GuidePlayTest, ClickingOnlyTheHoleEndsEachSequenceWithItsBit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sequence);
        BootFixture(c.fixture);
        EXPECT_FALSE(Guides() & c.bit);
        c.ready(*this);
        ASSERT_TRUE(WaitForCover(5)) << "the sequence did not start";
        EXPECT_TRUE(Running());
        EXPECT_TRUE(FingerShown());
        EXPECT_EQ(PlayClicks(c.clicks, c.bit), c.clicks);
        Seconds(0.5);
        EXPECT_TRUE(Guides() & c.bit) << "the bit is not saved";
        EXPECT_FALSE(Running());
        EXPECT_FALSE(CoverUp());
        EXPECT_FALSE(FingerShown());
        ExpectNoErrors();
        log_.Clear();
    }
}

TEST_F(GuidePlayTest, ATargetNeverClickedTakesTheCoverAwayAMinuteLaterWithoutTheBit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sequence);
        BootFixture(c.fixture);
        c.ready(*this);
        ASSERT_TRUE(WaitForCover(5));
        Seconds(59, 0.1);
        EXPECT_TRUE(CoverUp()) << "gone before the minute";
        Seconds(1.5, 0.1);
        EXPECT_FALSE(CoverUp());
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Guides() & c.bit);
        log_.Clear();
    }
}

TEST_F(GuidePlayTest, ATargetTakenOffTheScreenMidStepTakesTheCoverAwayAtOnce) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sequence);
        BootFixture(c.fixture);
        c.ready(*this);
        ASSERT_TRUE(WaitForCover(5));
        ASSERT_EQ(PlayClicks(c.clicksBeforeHiding, c.bit), c.clicksBeforeHiding);
        ASSERT_TRUE(WaitForCover(5));
        c.hide(*this);
        // A panel hidden plays its closing animation first.
        Seconds(0.5);
        EXPECT_FALSE(CoverUp());
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Guides() & c.bit);
        log_.Clear();
    }
}

// The scripted player under the cover: nothing but the hole's centre until the sequence is done; with only
// a finger shown (a drop) it goes on with its other rules.
TEST_F(GuidePlayTest, TheScriptedPlayerTapsOnlyTheHoleWhileTheCoverIsUp) {
    BootFixture("guide_hero");
    game::sim::PlayerOptions po;
    po.seed = 5;
    game::sim::ScriptedPlayer player(po);
    int guideTaps = 0;
    for (int frame = 0; frame < 60 * 30 && !(Guides() & 256); ++frame) {
        const bool covered = CoverUp();
        const auto before = player.actions();
        player.BeforeFrame();
        Step(1);
        for (const auto& [kind, count] : player.actions()) {
            const auto was = before.find(kind);
            if (count == (was == before.end() ? 0 : was->second)) continue;
            if (covered) {
                EXPECT_EQ(kind, "tap:guide") << "under the cover";
            }
            guideTaps += kind == "tap:guide" ? 1 : 0;
        }
    }
    EXPECT_TRUE(Guides() & 256) << "the player did not play the sequence through";
    EXPECT_EQ(guideTaps, 6);

    BootFixture("guide_monster_drop");
    game::sim::ScriptedPlayer other(po);
    KillWithDrop(kGoldDrop);
    Seconds(0.3);
    ASSERT_TRUE(FingerShown());
    ASSERT_FALSE(CoverUp());
    int acted = 0;
    for (int frame = 0; frame < 2 * 30 && FingerShown(); ++frame) {
        const auto before = other.actions();
        other.BeforeFrame();
        Step(1);
        acted += other.actions() != before ? 1 : 0;
    }
    EXPECT_GT(acted, 0) << "a finger alone should not hold the player";
    EXPECT_EQ(other.actions().count("tap:guide"), 0u);
}

// The prologue's fight: the story monster the prologue makes (one stood on the field where no prologue
// panel makes it), followed by the finger until it is down.
TEST_F(GuidePlayTest, TheFingerFollowsTheStoryMonsterUntilItIsDownWithoutACover) {
    BootFixture("guide_attack_monster");
    EXPECT_FALSE(Guides() & 1);
    for (int i = 0; i < 300 && !game::StoryMonstory::Monster(); ++i) {
        EXPECT_FALSE(FingerShown()) << "nothing while it waits";
        Seconds(0.1);
    }
    game::StoryMonstory* monster = game::StoryMonstory::Monster();
    if (!monster) {
        engine::GameObject* made = game::ResourcesBuilder::Instance()->GetGameObject(
            game::GameDataHelp::Instance().GetMonsterConfig(1)->res);
        ASSERT_NE(made, nullptr);
        made->transform()->SetPosition({4, game::GameHelp::GroundHeight(), game::GameHelp::Ground().z});
        monster = game::StoryMonstory::Create(made);
    }
    ASSERT_NE(monster, nullptr);
    engine::GameObject* go = monster->gameObject();
    Seconds(0.2);
    EXPECT_TRUE(FingerShown());
    EXPECT_TRUE(Running());
    EXPECT_FALSE(CoverUp());
    const engine::Vector2 before = engine::EventSystem::ScreenPointOf(Guide(PlayerPaths::kGuideHole));
    const engine::Vector3 at = go->transform()->position();
    go->transform()->SetPosition(at - engine::Vector3{1, 0, 0});
    Seconds(0.1);
    const engine::Vector2 after = engine::EventSystem::ScreenPointOf(Guide(PlayerPaths::kGuideHole));
    EXPECT_LT(after.x, before.x - 10) << "the finger stayed where the monster was";
    EXPECT_NEAR(after.y, before.y, 1.f);
    monster->OnInjured(monster->HP());
    Seconds(0.2);
    EXPECT_TRUE(Guides() & 1);
    EXPECT_FALSE(FingerShown());
    EXPECT_FALSE(Running());
}

TEST_F(GuidePlayTest, AnOrdinaryDropGetsTheFingerForTwoAndAHalfSecondsWithoutACover) {
    BootFixture("guide_monster_drop");
    EXPECT_FALSE(Guides() & 512);
    KillWithDrop(kGoldDrop);
    Seconds(0.2);
    EXPECT_TRUE(FingerShown());
    EXPECT_TRUE(Running());
    EXPECT_FALSE(CoverUp());
    Seconds(2.1);
    EXPECT_FALSE(Guides() & 512) << "before 2.5 s";
    Seconds(0.5);
    EXPECT_TRUE(Guides() & 512);
    EXPECT_FALSE(FingerShown());
    EXPECT_FALSE(Running());
    ExpectNoErrors();
}

}  // namespace
