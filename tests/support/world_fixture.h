// The world scene on a small fixture data set, started the way the game starts it: the scene's GameWorld
// builds the shafts from the shipped templates, sets them and the castle up when the first frame runs, and
// waits for GameStart, which the test sends. Fixed step 1/64 s; the save store is "adult.kvs" in the
// runtime's temporary data folder; the test taps the shafts' buttons itself (queued pointer events).
//
// Tables (written with the table compiler's writer): five shafts with unlock levels 1 to 5 (castle level 1,
// gold 100 x id, two videos), twelve summoner levels each; castle levels 1000, 2000 and 3000 hit points on
// the test castle; six hero slots; stage 1: groups [1, 1] after [1, 30] s, a group is two idlers (no
// attack, 10 hp, speed 1); heroes kWarrior and kArcher; buff 3 a persistent gold buff, 9 to 15 the
// all-shafts bonus tiers; rebirth attributes
// 1 to 5, values [50, 100, 150] (4: [10, 20, 30]); achievement kKillTask counts kills up to 100.
//
//   WorldTest t;
//   t.Save(3, 1000);   // highest unlocked, revive line (before Boot)
//   t.Boot();          // the scene loaded, its first frame: InitWorld
//   t.Start();         // GameStart and one frame
#pragma once

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "data/roster/hero_data_manager.h"
#include "engine/core/scene.h"
#include "foundation/messaging/task_type.h"
#include "tests/support/mine_fixture.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/magic_property.h"
#include "world/run/game_world.h"
#include "world/run/input_control.h"

namespace testing_support {

class WorldTest : public MineTest {
public:
    static constexpr double kStep = 1.0 / 64.0;
    static constexpr int kShafts = 5;
    enum HeroId : int { kWarrior = 1, kArcher = 2 };
    static constexpr int kGoldBuff = 3;
    static constexpr int kKillTask = 100;

    WorldTest() {
        game::MagicProperty::ResetForTests();
        game::Battlefield::ResetForTests();
        tables.shafts.clear();
        for (int i = 1; i <= kShafts; ++i) {
            MineTables::Shaft s;
            s.unlockLV = i;
            s.unlockBattleLV = 1;
            s.unlockGold = 100.0 * i;
            s.unlockAd = 2;
            char res[64];
            std::snprintf(res, sizeof res, "Prefabs/machine/ProduceLine_%02d", i);
            s.res = res;
            tables.shafts.push_back(s);
        }
        tables.more = BattleTables();
    }
    ~WorldTest() override {
        game::MagicProperty::ResetForTests();
        game::Battlefield::ResetForTests();
    }

    static nlohmann::json CastleRow(int lv, int hp) {
        return TableFiles::G("BattlefieldCfg", {{"id", lv},
                                                {"lv", lv},
                                                {"hp", hp},
                                                {"res", "Battle/TestCastle_T1"},
                                                {"die", "Battle/TestCastleRuin_T1"},
                                                {"bgIcon", "Battle/TestBg_T1"}});
    }
    static std::map<std::string, nlohmann::json> BattleTables() {
        using nlohmann::json;
        std::map<std::string, json> t;
        t["BattlefieldCfg"] = {CastleRow(1, 1000), CastleRow(2, 2000), CastleRow(3, 3000)};
        json slots = json::array();
        for (int i = 1; i <= 6; ++i)
            slots.push_back(
                TableFiles::G("BattleFiledPosCfg", {{"id", i}, {"unlockLV", 1}, {"type", 2 - i % 2}}));
        t["BattleFiledPosCfg"] = slots;
        t["SkillConfig"] = {TableFiles::G("SkillConfig", {{"id", 1},
                                                          {"atk", 5},
                                                          {"cd", 1.0},
                                                          {"distance", 1.0},
                                                          {"num", 3},
                                                          {"res", "Skills/TestStrike"}})};
        t["MonsterCfg"] = {TableFiles::G("MonsterCfg", {{"id", 1},
                                                        {"type", 0},
                                                        {"baseHP", 10},
                                                        {"baseAtk", 0},
                                                        {"baseSpeed", 1.0},
                                                        {"skillIDs", json::array()},
                                                        {"res", "Battle/TestFighter"}})};
        t["MonsterCreateCfg"] = {TableFiles::G(
            "MonsterCreateCfg",
            {{"id", 1}, {"monsterIds", {1}}, {"monsterNums", {2}}, {"speed", 0.0}, {"formationID", 1}})};
        t["CheckpointConfig"] = {TableFiles::G(
            "CheckpointConfig", {{"id", 1}, {"monsterGroup", {1, 1}}, {"groupInterval", {1.0, 30.0}}})};
        json heroRes = json::array();
        for (int i = 0; i < 5; ++i)
            heroRes.push_back("Battle/TestFighter");
        auto hero = [&](int id, int type, int growth) {
            return TableFiles::G("HeroConfig", {{"id", id},
                                                {"type", type},
                                                {"res", heroRes},
                                                {"baseHp", 300},
                                                {"baseAttack", 10},
                                                {"baseSpeed", 2.0},
                                                {"baseStar", 1},
                                                {"growthConfig", growth}});
        };
        t["HeroConfig"] = {hero(kWarrior, 1, 1), hero(kArcher, 2, 2)};
        t["GrowthConfig"] = {
            TableFiles::G("GrowthConfig", {{"id", 11}, {"sub_id", 1}, {"skillID", 1}, {"factor", 1.0}}),
            TableFiles::G("GrowthConfig", {{"id", 21}, {"sub_id", 2}, {"skillID", 1}, {"factor", 1.0}})};
        json buffs = json::array();
        for (int id = 1; id <= 15; ++id) {
            json row = {{"id", id}, {"type", 2}, {"groupId", id}, {"duration", 10.0}};
            if (id == kGoldBuff) {
                row = {{"id", id},         {"type", 6},    {"groupId", id},
                       {"duration", 60.0}, {"persist", 1}, {"atk", 1.0}};
            } else if (id >= 9) {
                // The all-shafts bonus tiers of the world scene: one gold bonus at a time.
                row = {{"id", id},       {"type", 6},       {"groupId", 10},
                       {"isOnlyOne", 1}, {"duration", 1e9}, {"atk", 0.05}};
            }
            buffs.push_back(TableFiles::G("BuffConfig", row));
        }
        t["BuffConfig"] = buffs;
        json reborn = json::array();
        for (int id = 1; id <= 5; ++id) {
            const json values = id == 4 ? json{10, 20, 30} : json{50, 100, 150};
            reborn.push_back(TableFiles::G("RebornConfig",
                                           {{"id", id}, {"diamond", {10, 20, 30}}, {"attribute", values}}));
        }
        t["RebornConfig"] = reborn;
        // One achievement counting kills, so the task relay shows.
        t["TaskConfig"] = {
            TableFiles::G("TaskConfig", {{"id", kKillTask},
                                         {"type", 2},
                                         {"tasktype", static_cast<int>(game::TaskType::KillEnime)},
                                         {"num", {100}},
                                         {"reward_num", {10}},
                                         {"tips", "{0}"}})};
        return t;
    }

    // ---- the run
    // The saved highest unlocked shaft and revive line (before Boot, or between steps).
    void Save(int highest, int reviveLine) {
        player().SetHighestUnlockLevel(highest, true);
        player().SetReviveLine(reviveLine);
    }
    void Boot() {
        WriteTables();
        engine::SceneManager::LoadSceneNow("World");
        Frame();
    }
    void Send(game::MsgType type, const game::MsgArgs& args = game::MsgCenter::EmptyArgs()) {
        game::MsgCenter::Instance().SendMsg(type, args);
    }
    void Start() {
        Send(game::MsgType::GameStart);
        Frame();
    }
    void Frame(int frames = 1) { MineTest::Frame(frames, kStep); }
    void Tap(engine::Component* widget) { MineTest::Tap(widget, kStep); }
    // A button of shaft `id` by its path under the shaft ("Canvas/DeadGroup/ReviveBtn").
    engine::Button* ButtonOf(int id, std::string_view path) {
        engine::Transform* t = Line(id)->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    void Seconds(double seconds) { FrameSeconds(seconds, kStep); }

    game::GameWorld* world() { return game::GameWorld::Instance(); }
    game::Battlefield* castle() { return world()->Battlefield(); }
    game::CreatureManager* creatures() { return game::CreatureManager::Instance(); }
    game::ProduceLine* Line(int id) { return dynamic_cast<game::ProduceLine*>(world()->Line(id - 1)); }
    bool Waves() { return creatures()->monsterCreate; }
    void KillCastle() { castle()->OnInjured(INT_MAX); }

    // What a shaft shows.
    enum class View { Reset, Lock, Dead, Running };
    View ViewOf(int id) {
        game::ProduceLine* s = Line(id);
        if (!s) return View::Reset;
        if (s->IsRunning()) return View::Running;
        const bool canvas = s->rootCanvas && s->rootCanvas->gameObject()->activeSelf();
        if (!canvas) return View::Reset;
        if (s->deadGroup && s->deadGroup->activeSelf()) return View::Dead;
        if (s->lockGroup && s->lockGroup->activeSelf()) return View::Lock;
        return View::Reset;
    }
    std::vector<int> Running() {
        std::vector<int> ids;
        for (int id = 1; id <= world()->LineCount(); ++id) {
            if (Line(id)->IsRunning()) ids.push_back(id);
        }
        return ids;
    }
    // Heroes placed on the castle's slots (the use list, then the castle builds them at Play).
    void PlaceHeroes(const std::vector<int>& ids) {
        WriteTables();
        for (size_t slot = 0; slot < ids.size(); ++slot) {
            game::HeroDataManager::Instance().UnLockHero(ids[slot]);
            player().SaveHeroUseList(static_cast<int>(slot), ids[slot]);
        }
    }
};

inline const char* ViewName(WorldTest::View v) {
    switch (v) {
        case WorldTest::View::Reset:
            return "reset";
        case WorldTest::View::Lock:
            return "lock";
        case WorldTest::View::Dead:
            return "dead";
        case WorldTest::View::Running:
            return "running";
    }
    return "?";
}

}  // namespace testing_support
