// Our shaft templates, miners and their scripts against our data set: everything they name exists, every
// action kind is used, and the miners keep the pacing the tables were designed for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/tables/config_mgr.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/scene.h"
#include "engine/resources/prefab.h"
#include "mine/actions/play_animation.h"
#include "mine/bbq_summoner.h"
#include "mine/common_summoner.h"
#include "mine/midas_touch_summoner.h"
#include "mine/produce_line_buff.h"
#include "tests/support/expected_log.h"
#include "tests/support/mine_fixture.h"

namespace {

using engine::LogType;
using game::ActionConfig;

// Binds the fixture to our own data set and adds two lookups: which miner templates a shaft can
// spawn, and which rig an instanced prefab carries.
class MineContentTest : public testing_support::MineTest {
protected:
    MineContentTest() : MineTest(Data::Ours) {}

    // Every template a shaft's summoner can spawn: its skins, else the miners of its summoner rows.
    std::set<std::string> MinerTemplates(int line, const game::CommonSummoner& s) {
        // Skins replace the summoner rows entirely: once one is set, no row's miner is looked at.
        if (!s.skins.empty()) return {s.skins.begin(), s.skins.end()};
        std::set<std::string> out;
        // Several levels may name the same miner, and the set folds them into one entry: ten
        // levels sharing two templates give two checks, not ten.
        for (int level = 1; level <= help().GetLineMaxLevel(line); ++level)
            out.insert(help().GetSummonerMinerData(line, level).res);
        return out;
    }
    // Null passes through: a missing object and an object without a skeleton both give null, so a
    // caller needs just one check before asking for animations.
    static const engine::SkeletonDataAsset* RigOf(engine::GameObject* go) {
        auto* skeleton = go ? go->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
        return skeleton ? skeleton->skeletonDataAsset.get() : nullptr;
    }
};

// Walks the shafts one by one and gathers their action kinds and event types in two sets, which
// are compared after the loop. A kind therefore needs a single shaft to use it. A failed ASSERT
// ends the whole test, leaving later shafts and the final comparisons unchecked.
TEST_F(MineContentTest, EveryShaftBuildsAndItsScriptsNameOnlyWhatExists) {
    std::set<std::string> kinds;
    std::set<int> events;
    for (int line = 1; line <= help().LineCount(); ++line) {
        SCOPED_TRACE(line);
        const game::ProduceLineCfg* row = help().GetLineConfig(line);
        // Cleared for each shaft, so both error counts below belong to this shaft alone.
        log().Clear();
        engine::GameObject* shaft = game::ResourcesBuilder::Instance()->GetGameObject(row->res);
        ASSERT_NE(shaft, nullptr);
        EXPECT_EQ(log().Count(LogType::Error), 0) << "instancing " << row->res;
        auto* produce = shaft->GetComponent<game::ProduceLine>();
        ASSERT_NE(produce, nullptr);
        EXPECT_NEAR(produce->Size().y, 2.4f, 1e-4f);  // three fill the mine view
        auto* summoner = dynamic_cast<game::CommonSummoner*>(produce->Summoner());
        ASSERT_NE(summoner, nullptr);
        EXPECT_FALSE(summoner->bornPos.empty());
        EXPECT_NE(engine::Resources::Load<engine::Prefab>(summoner->goldPath), nullptr);
        // Remembered for the script pass at the end of the loop, where event type 4 is allowed on
        // this kind of summoner only.
        const bool midas = dynamic_cast<game::MidasTouchSummoner*>(summoner) != nullptr;
        // The summoner has an animated figure of its own here, with a rig separate from the
        // miners', so its two animations are checked apart from the script's.
        if (auto* bbq = dynamic_cast<game::BBQSummoner*>(summoner)) {
            EXPECT_NE(engine::Resources::Load<engine::Prefab>(bbq->effectPath), nullptr);
            ASSERT_NE(RigOf(bbq->ani->gameObject()), nullptr);
            for (const char* a : {"idle", "attack"})
                EXPECT_NE(RigOf(bbq->ani->gameObject())->FindAnimation(a), nullptr) << a;
        }
        if (auto* m = dynamic_cast<game::MidasTouchSummoner*>(summoner)) {
            EXPECT_NE(engine::Resources::Load<engine::Prefab>(m->effectPath), nullptr);
            ASSERT_NE(RigOf(m->ani->gameObject()), nullptr);
            for (const char* a : {"idle", "attack"})
                EXPECT_NE(RigOf(m->ani->gameObject())->FindAnimation(a), nullptr) << a;
        }

        // The script builds for every miner the shaft can spawn, whose rig has every animation it names.
        produce->Init(line);
        for (const std::string& res : MinerTemplates(line, *summoner)) {
            SCOPED_TRACE(res);
            engine::GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(res);
            ASSERT_NE(go, nullptr);
            for (const char* child : {"hud", "effect", "turbo"})
                EXPECT_NE(go->transform()->Find(child), nullptr) << child;
            auto* miner = go->GetComponent<game::Miner>();
            ASSERT_NE(miner, nullptr);
            // Level 1 data serves even for a template that comes from a higher level's row: the
            // script is taken from the summoner, so the checks below don't depend on the level.
            EXPECT_TRUE(miner->Init(summoner, help().GetSummonerMinerData(line, 1)));
            // Expects one action per script row, so a row that builds nothing shows up as a
            // smaller size.
            EXPECT_EQ(miner->Actions().size(), summoner->minreCfg.list.size());
            const engine::SkeletonDataAsset* rig = RigOf(go);
            ASSERT_NE(rig, nullptr);
            for (const auto& step : summoner->MinreCfg().Cfg()) {
                for (const auto& [name, value] : step.parameters) {
                    // These values can hold several names in one string; each is looked up
                    // separately, because one missing name among good ones must still fail.
                    if (name == "aniName" || name == "moveAni" || name == "idleAni") {
                        for (const std::string& a : game::SplitNames(value.stringValue))
                            EXPECT_NE(rig->FindAnimation(a), nullptr) << step.name << " " << a;
                    }
                    if (name == "effectName" || name == "breadName") {
                        EXPECT_NE(engine::Resources::Load<engine::Prefab>(value.stringValue), nullptr)
                            << value.stringValue;
                    }
                    // This animation plays on the bread, so it is sought on the bread prefab's rig
                    // and not on the miner's. A step that has breadAniName must also have
                    // breadName.
                    if (name == "breadAniName") {
                        engine::GameObject* bread = game::ResourcesBuilder::Instance()->GetGameObject(
                            step.parameters.at("breadName").stringValue);
                        ASSERT_NE(RigOf(bread), nullptr);
                        for (const std::string& a : game::SplitNames(value.stringValue))
                            EXPECT_NE(RigOf(bread)->FindAnimation(a), nullptr) << a;
                    }
                }
            }
            miner->Release();
        }
        // The script belongs to the summoner and is the same for each template, so one pass per
        // shaft is enough.
        for (const auto& step : summoner->MinreCfg().Cfg()) {
            kinds.insert(step.name);
            if (step.name == "EventAction") {
                const int type = step.parameters.at("type").intVal;
                events.insert(type);
                if (type == 4) {
                    EXPECT_TRUE(midas) << "MidasTouch outside a Midas shaft";
                }
            }
        }
        EXPECT_EQ(log().Count(LogType::Error), 0);
    }
    const auto& names = ActionConfig::ActionNames();
    // Equality works both ways: a script using an unlisted kind fails, and so does a listed kind
    // that no script uses.
    EXPECT_EQ(kinds, std::set<std::string>(names.begin(), names.end()));
    // Also exact: a script that starts sending type 5, or the last one sending type 3 going away,
    // means this set has to change.
    EXPECT_EQ(events, (std::set<int>{1, 2, 3, 4, 6}));
}

// At levels 1 and 60 of shafts 1, 10 and 20, five minutes of a warmed-up shaft deliver the gold the
// income text promises (within a quarter).
TEST_F(MineContentTest, TheTemplatesKeepTheDataSetsPacing) {
    struct Case {
        int line, level;
    } cases[] = {{1, 1}, {1, 60}, {10, 1}, {10, 60}, {20, 1}, {20, 60}};
    AddShafts(20);
    InitShafts();
    player().SetHighestUnlockLevel(20, false);
    constexpr double kDt = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shaft " << c.line << " level " << c.level);
        // Set before the shaft runs, so that it starts at the level whose rows give the promised
        // rate below.
        player().SetSummonerLevel(c.line, c.level);
        RunShaft(c.line);
        const game::SummonerCfg* cfg = help().GetSummonerConfig(c.line, c.level);
        const game::MinerData data = help().GetSummonerMinerData(c.line, c.level);
        // Gold per second: one miner's output over the time of its round, times the number of
        // miners. With speed 1.6 and workSpeed 2 a round takes 4 + 2 = 6 s; an output of 30 and
        // three miners then promise 15.
        const double promised = cfg->minerOutput / (6.4 / data.speed + data.workSpeed) * cfg->maxNum;
        FrameSeconds(60, kDt);  // every miner out and walking
        // The promise multiplies by maxNum, so the rate is comparable only with exactly that many
        // miners out.
        ASSERT_EQ(static_cast<int>(MinersOf(c.line).size()), cfg->maxNum);
        // Drops what the warm-up minute earned, leaving the 300 s below as the whole measure.
        SetGold(0);
        FrameSeconds(300, kDt);
        const double rate = player().GetGold2() / 300;
        // Compares the ratio, so one tolerance fits small and large incomes: a promise of 15
        // accepts about 11.25 to 18.75.
        EXPECT_NEAR(rate / promised, 1.0, 0.25) << rate << " against " << promised;
        // Clears the miners and stops the shaft; otherwise its gold would be counted in the next
        // case too.
        Shaft(c.line)->Reborn(false);
        Shaft(c.line)->SetEnabled(false);
    }
}

// The world scene's all-shafts bonus holds the tiers of content/scene/SceneLinks.json, and each buff exists.
TEST_F(MineContentTest, TheWorldScenesTiersAreTheSceneLinks) {
    log().Clear();
    engine::SceneManager::LoadSceneNow("World");
    Step();
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
    // Asked before Instance() is used, so a scene without the bonus ends the test here.
    ASSERT_TRUE(game::ProduceLineBuff::HasInstance());
    const game::ProduceLineBuff* bonus = game::ProduceLineBuff::Instance();
    const nlohmann::json links =
        testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/SceneLinks.json")
            .at("ProduceLineBuff");
    ASSERT_NE(bonus->bg.get(), nullptr);
    // Compares pointers, which relies on loading a path twice giving the same sprite object.
    EXPECT_EQ(bonus->bg.get(), engine::Resources::Load<engine::Sprite>(links.at("bg").get<std::string>()));
    // Must hold before the loop, which uses one index for both lists; the tiers have to be in the
    // same order as well.
    ASSERT_EQ(bonus->infos.size(), links.at("infos").size());
    for (size_t i = 0; i < bonus->infos.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& row = links.at("infos")[i];
        EXPECT_EQ(bonus->infos[i].lv, row.at("lv").get<int>());
        EXPECT_EQ(bonus->infos[i].buffID, row.at("buffID").get<int>());
        EXPECT_NE(help().GetBuffConfig(bonus->infos[i].buffID), nullptr);
        // Without this, a tier with no sprite would match a path that fails to load, null against
        // null.
        ASSERT_NE(bonus->infos[i].bg.get(), nullptr);
        EXPECT_EQ(bonus->infos[i].bg.get(),
                  engine::Resources::Load<engine::Sprite>(row.at("bg").get<std::string>()));
    }
}

}  // namespace
