// The all-shafts bonus: the tier from the lowest summoner level over the unlocked shafts, its texts, the
// shafts' star display and the change message.
#include "mine/produce_line_buff.h"

#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "mine/produce_line.h"
#include "tests/support/mine_fixture.h"

namespace {

using engine::LogType;
using game::ProduceLineBuff;
using testing_support::MessageLog;

class ProduceLineBuffTest : public testing_support::MineTest {
protected:
    ProduceLineBuffTest() {
        // Forty levels a shaft; buffs 1, 2, 3 of the tiers at 5, 10 and 20 give 10 %, 25 % and 50 %.
        tables.levels.resize(40);
        tables.buffs = {{6, 0.1f, 1e9f, true}, {6, 0.25f, 1e9f, true}, {6, 0.5f, 1e9f, true}};
        tables.shafts.push_back(tables.shafts.back());
        tables.shafts.back().res = "Prefabs/machine/ProduceLine_04";
    }
    // The bonus with tiers at 5, 10 and 20 levels, as the world scene holds it.
    ProduceLineBuff* MakeBonus() {
        auto* go = engine::GameObject::Create("ProduceLineBuff");
        go->SetActive(false);
        auto* bonus = go->AddComponent<ProduceLineBuff>();
        bonus->bg = Sprite("UI/Icon/Buff/ShaftStar_Bg_0");
        bonus->infos = {{5, 1, Sprite("UI/Icon/Buff/ShaftStar_Bg_1")},
                        {10, 2, Sprite("UI/Icon/Buff/ShaftStar_Bg_2")},
                        {20, 3, Sprite("UI/Icon/Buff/ShaftStar_Bg_3")}};
        go->SetActive(true);
        EXPECT_EQ(ProduceLineBuff::Instance(), bonus);
        return bonus;
    }
    static engine::Handle<engine::Sprite> Sprite(const char* path) {
        return engine::Resources::Load<engine::Sprite>(path);
    }
    // Shafts 1..levels.size() unlocked at those summoner levels; the bonus starts (as play begins), then
    // they run.
    void RunShaftsAt(std::vector<int> levels) {
        const int count = static_cast<int>(levels.size());
        AddShafts(count);
        InitShafts();
        player().SetHighestUnlockLevel(count, false);
        for (int id = 1; id <= count; ++id)
            player().SetSummonerLevel(id, levels[static_cast<size_t>(id - 1)]);
        ProduceLineBuff::Instance()->Init();
        for (int id = 1; id <= count; ++id)
            RunShaft(id);
    }
    int StarsShown(int id) {
        engine::Transform* row = Shaft(id)->stars.get();
        int n = 0;
        for (int i = 0; row && i < row->childCount(); ++i)
            n += row->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(ProduceLineBuffTest, TheLowestShaftDecidesTheTierAndItsTexts) {
    struct Case {
        const char* what;
        std::vector<int> levels;  // empty: no shaft unlocked
        int tier;
        const char* text;
        const char* text1;
    } cases[] = {
        {"LowestSeven", {12, 7, 30}, 1, "+10%", "所有矿道达到5级： "},
        {"LowestTen", {12, 10, 30}, 2, "+25%", "所有矿道达到10级： "},
        {"AllPastTheLast", {25, 20, 30}, 3, "+50%", "所有矿道达到20级： "},
        {"NoneYet", {4, 12}, 0, "未激活", "所有矿道达到5级： "},
        {"NoShaftUnlocked", {}, 3, "+50%", "所有矿道达到20级： "},
    };
    AddShafts(3);
    ProduceLineBuff* bonus = MakeBonus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < c.levels.size(); ++i)
            player().SetSummonerLevel(static_cast<int>(i) + 1, c.levels[i]);
        player().SetHighestUnlockLevel(static_cast<int>(c.levels.size()), true);
        bonus->Refresh();
        EXPECT_EQ(bonus->CurLevel(), c.tier);
        EXPECT_EQ(bonus->Text(), c.text);
        EXPECT_EQ(bonus->Text1(), c.text1);
        EXPECT_EQ(bonus->BG(), (c.tier ? bonus->infos[static_cast<size_t>(c.tier - 1)].bg : bonus->bg).get());
    }
    EXPECT_EQ(bonus->Max(), 3);
}

TEST_F(ProduceLineBuffTest, AShaftShowsOneStarATierAndTheTexts) {
    ProduceLineBuff* bonus = MakeBonus();
    RunShaftsAt({12, 7, 30});
    MessageLog sent({game::MsgType::LineBuffChange});
    game::MsgCenter::Instance().SendMsg(game::MsgType::SummonerUpgrade, {game::MsgArg(1)});
    EXPECT_TRUE(sent.seen.empty());  // the tier did not change: nothing to tell
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(StarsShown(id), 1);
        EXPECT_EQ(Shaft(id)->starInfo2->text, "+10%");
        EXPECT_EQ(Shaft(id)->starInfo1->text, "所有矿道达到5级： ");
        EXPECT_EQ(Shaft(id)->starBG->sprite.get(), bonus->infos[0].bg.get());
    }
}

TEST_F(ProduceLineBuffTest, RaisingTheLowestShaftMovesTheTierAndTellsTheShaftsOnce) {
    MakeBonus();
    RunShaftsAt({12, 7, 30});
    MessageLog sent({game::MsgType::LineBuffChange});
    // Shaft 2 from 7 to 10 with the upgrade button: three levels, one message each.
    SetGold(1e6);
    for (int i = 0; i < 3; ++i)
        Shaft(2)->upgradeButton->OnSubBtnClick(0);
    EXPECT_EQ(player().GetSummonerLevel(2), 10);
    EXPECT_EQ(sent.seen, std::vector<std::string>{"LineBuffChange"});
    EXPECT_EQ(ProduceLineBuff::Instance()->CurLevel(), 2);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(StarsShown(id), 2);
    EXPECT_EQ(Shaft(1)->starInfo2->text, "+25%");
    // A newly unlocked fourth shaft at level 1 drops the tier again.
    sent.Clear();
    player().SetHighestUnlockLevel(4, false);
    game::MsgCenter::Instance().SendMsg(game::MsgType::UnlockLine, {game::MsgArg(4)});
    EXPECT_EQ(sent.seen, std::vector<std::string>{"LineBuffChange"});
    EXPECT_EQ(ProduceLineBuff::Instance()->CurLevel(), 0);
    EXPECT_EQ(Shaft(1)->starInfo2->text, "未激活");
    EXPECT_EQ(StarsShown(1), 0);
}

TEST_F(ProduceLineBuffTest, SavedLevelsOutsideTheTableCountAsItsEnds) {
    ProduceLineBuff* bonus = MakeBonus();
    AddShafts(4);
    // A level above the last row counts as the last; below 1 as 1; a highest shaft past the count as the
    // count.
    player().SetSummonerLevel(1, 500);
    player().SetSummonerLevel(2, 45);
    player().SetSummonerLevel(3, 41);
    player().SetSummonerLevel(4, 60);
    player().SetHighestUnlockLevel(9, false);
    EXPECT_EQ(bonus->GetMinLevel(), 40);  // every shaft past the 40 rows
    player().SetSummonerLevel(3, -4);
    EXPECT_EQ(bonus->GetMinLevel(), 1);
    EXPECT_EQ(player().GetSummonerLevel(3), -4);  // read, never rewritten
}

TEST_F(ProduceLineBuffTest, WithoutACastleTheTierIsStillSetAndThatIsToldOnce) {
    ProduceLineBuff* bonus = MakeBonus();
    log().Clear();
    RunShaftsAt({12, 7, 30});
    player().SetSummonerLevel(2, 10);
    game::MsgCenter::Instance().SendMsg(game::MsgType::SummonerUpgrade, {game::MsgArg(2)});
    EXPECT_EQ(bonus->CurLevel(), 2);
    EXPECT_EQ(log().Count(LogType::Error), 1);
}

// ---- with the castle

TEST_F(ProduceLineBuffTest, TheTiersBuffStandsOnTheCastleAndMovesWithTheTier) {
    MakeCastle();
    MakeBonus();
    RunShaftsAt({12, 7, 30});
    EXPECT_EQ(CastleBuffs(), std::vector<int>{1});
    MessageLog sent({game::MsgType::LineBuffChange});
    SetGold(1e6);
    for (int i = 0; i < 3; ++i)
        Shaft(2)->upgradeButton->OnSubBtnClick(0);
    EXPECT_EQ(CastleBuffs(), std::vector<int>{2});
    EXPECT_EQ(sent.seen, std::vector<std::string>{"LineBuffChange"});
    // An upgrade that keeps the tier leaves the castle alone.
    Shaft(1)->upgradeButton->OnSubBtnClick(0);
    Frame();
    EXPECT_EQ(CastleBuffs(), std::vector<int>{2});
    EXPECT_EQ(sent.seen.size(), 1u);
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

// The castle falls (its buffs cleared), comes back, and the message arrives after it was rebuilt.
class CastleComesBack : public ProduceLineBuffTest, public testing::WithParamInterface<game::MsgType> {};

TEST_P(CastleComesBack, CarryingTheTierAgain) {
    game::Battlefield* castle = MakeCastle();
    MakeBonus();
    RunShaftsAt({12, 7, 30});
    ASSERT_EQ(CastleBuffs(), std::vector<int>{1});
    castle->OnDead();
    EXPECT_TRUE(CastleBuffs().empty());
    castle->Revive();
    MessageLog sent({game::MsgType::LineBuffChange});
    game::MsgCenter::Instance().SendMsg(GetParam());
    EXPECT_EQ(CastleBuffs(), std::vector<int>{1});
    EXPECT_TRUE(sent.seen.empty());  // the tier itself is unchanged
    Frame();
    EXPECT_EQ(CastleBuffs(), std::vector<int>{1});
    // With every shaft reset (no shaft unlocked) the last tier stands instead, alone.
    player().SetHighestUnlockLevel(0, true);
    game::MsgCenter::Instance().SendMsg(GetParam());
    Frame();
    EXPECT_EQ(CastleBuffs(), std::vector<int>{3});
    EXPECT_EQ(sent.seen, std::vector<std::string>{"LineBuffChange"});
}

INSTANTIATE_TEST_SUITE_P(Messages, CastleComesBack,
                         testing::Values(game::MsgType::Revive, game::MsgType::Reborn),
                         [](const testing::TestParamInfo<game::MsgType>& info) {
                             return std::string(game::MsgTypeName(info.param));
                         });

}  // namespace
