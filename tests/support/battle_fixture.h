// The battle's test fixture: a GameTest stepped on a fixed 1/64 s with the real physics, messages, timers,
// pools and save store; small tables written with the table compiler's writer into the runtime's generated
// folder (tests/assets stays the overlay); the ground at kGround with the factor 0.45; the effect player's
// records and the pools as the effect sink; the log capture of EngineTest.
//
//   Battlefield* castle = BuildCastle();      // the test castle of tests/assets/Battle, two model tiers
//   castle->Init();
//   TestFighter* m = PlaceFighter({3, kGround.y, 1}, ObjectGroup::Monster);
//   Frames(64);
//
// The default tables (PutTables, done by the constructor; call again with changes before the first table
// look-up of a test): castle levels 1000, 1500 and 2000 hit points (tiers T1, T1, T2), six hero slots
// (warrior, archer, ...), and the buff rows named by the Buff constants below. Only for test programs that
// link the world layer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "data/tables/game_data_help.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/time/random.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "tests/support/temp_dir.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/effect_help.h"
#include "world/run/game_help.h"

namespace testing_support {

// A fighter of the tests: on the side it is given, attackable while `attackable`, alive, active and
// enabled; a hit passes through its buffs, shows the hit flash, or kills it (showing the hit points it
// had), like the game's own units.
class TestFighter : public game::Creature {
public:
    game::ObjectGroup group = game::ObjectGroup::Monster;
    bool attackable = true;

    game::ObjectGroup Group() const override { return group; }
    bool CanBeAttacked() const override { return attackable && hp > 0 && isActiveAndEnabled(); }
    void OnInjured(int damage) override {
        Creature::OnInjured(damage);
        if (!CanBeAttacked()) return;
        const int taken = BuffControl()->OnDamage(damage);
        const int before = hp;
        hp -= taken;
        if (hp <= 0) {
            Dead();
            PlayAtkInfoEffect(before);
        } else {
            PlayHitEffect();
            PlayAtkInfoEffect(taken);
        }
    }
};

class BattleTest : public GameTest {
protected:
    static constexpr double kStep = 1.0 / 64.0;
    static constexpr engine::Vector3 kGround{0, 2, 0.5f};
    static constexpr float kFactor = 0.45f;
    static constexpr const char* kUnit = "Battle/TestUnit";
    static constexpr const char* kUnitWithoutDie = "Battle/TestUnitNoDie";
    static constexpr const char* kSpark = "Effect/TestSpark";

    // Buff rows of the default tables (id = row).
    enum Buff : int {
        kInvincible = 1,    // type 1, group 1, mixes, 10 s, shows kSpark
        kShield = 2,        // type 3, group 2, only one, 10 points, 30 s
        kGoldRush = 3,      // type 6, group 3, mixes, persists, 60 s, Atk 1, shows kSpark
        kTurbo = 4,         // type 5, group 4, mixes, persists, 60 s, Atk 2
        kReviveGuard = 5,   // type 1, group 1, mixes, 20 s
        kStopMonsters = 6,  // type 4, group 6, 30 s
        kExtraDamage = 7,   // type 7, group 7, persists, 120 s, Atk 0.5
        kQuickSkills = 8,   // type 2, group 8, 30 s, AtkSpeed 0.25
        kKeepOld = 9,       // group 9 keeps its old buff (10 s); 10 joins it (4 s)
        kKeepOldNew = 10,
        kMix = 11,  // group 11 mixes (10 s); 12 joins it (4 s)
        kMixNew = 12,
        kOnlyOne = 13,  // group 13 holds only one (10 s); 14 joins it (4 s)
        kOnlyOneNew = 14,
        kBoth = 15,  // group 15 holds only one and mixes (10 s); 16 joins it (4 s)
        kBothNew = 16,
        kPlain = 17,       // group 17, no flag (10 s)
        kOtherGroup = 18,  // group 18 (4 s)
        kFlagTwo = 19,     // group 19, every flag 2 (10 s); 20 joins it (4 s)
        kFlagTwoNew = 20,
        kNoKind = 21,  // type 8
    };

    BattleTest() {
        options_.generated = generated_.path();
        Restart();
        PutTables();
        game::GameHelp::SetGround(kGround, kFactor);
        engine::GameObject::Create("EffectHelp")->AddComponent<game::EffectHelp>();
        game::Battlefield::Turbo = 0;
        game::Battlefield::DoudleGold = 0;
        game::Battlefield::StopMonsterCreate = false;
    }
    ~BattleTest() override { game::GameHelp::SetGround({}, 0); }

    void Frames(int frames) { Step(frames, kStep); }
    void Seconds(double seconds) { StepSeconds(seconds, kStep); }

    static nlohmann::json BuffRow(int id, int type, int group, float duration, nlohmann::json more = {}) {
        nlohmann::json values = {{"id", id}, {"type", type}, {"groupId", group}, {"duration", duration}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] = it.value();
        return TableFiles::G("BuffConfig", values);
    }
    static nlohmann::json DefaultBuffs() {
        const nlohmann::json spark = nlohmann::json::array({kSpark});
        auto flags = [](int mix, int only, int keep) {
            return nlohmann::json{{"isMix", mix}, {"isOnlyOne", only}, {"keepOld", keep}};
        };
        nlohmann::json rows = nlohmann::json::array();
        rows.push_back(BuffRow(kInvincible, 1, 1, 10, {{"isMix", 1}, {"effects", spark}}));
        rows.push_back(BuffRow(kShield, 3, 2, 30, {{"isOnlyOne", 1}, {"hp", 10}}));
        rows.push_back(
            BuffRow(kGoldRush, 6, 3, 60, {{"isMix", 1}, {"persist", 1}, {"atk", 1.0}, {"effects", spark}}));
        rows.push_back(BuffRow(kTurbo, 5, 4, 60, {{"isMix", 1}, {"persist", 1}, {"atk", 2.0}}));
        rows.push_back(BuffRow(kReviveGuard, 1, 1, 20, {{"isMix", 1}}));
        rows.push_back(BuffRow(kStopMonsters, 4, 6, 30));
        rows.push_back(BuffRow(kExtraDamage, 7, 7, 120, {{"persist", 1}, {"atk", 0.5}}));
        rows.push_back(BuffRow(kQuickSkills, 2, 8, 30, {{"atkSpeed", 0.25}}));
        rows.push_back(BuffRow(kKeepOld, 2, 9, 10, flags(0, 0, 1)));
        rows.push_back(BuffRow(kKeepOldNew, 2, 9, 4));
        rows.push_back(BuffRow(kMix, 2, 11, 10, flags(1, 0, 0)));
        rows.push_back(BuffRow(kMixNew, 2, 11, 4));
        rows.push_back(BuffRow(kOnlyOne, 2, 13, 10, flags(0, 1, 0)));
        rows.push_back(BuffRow(kOnlyOneNew, 2, 13, 4));
        rows.push_back(BuffRow(kBoth, 2, 15, 10, flags(1, 1, 0)));
        rows.push_back(BuffRow(kBothNew, 2, 15, 4));
        rows.push_back(BuffRow(kPlain, 2, 17, 10));
        rows.push_back(BuffRow(kOtherGroup, 2, 18, 4));
        rows.push_back(BuffRow(kFlagTwo, 2, 19, 10, flags(2, 2, 2)));
        rows.push_back(BuffRow(kFlagTwoNew, 2, 19, 4));
        rows.push_back(BuffRow(kNoKind, 8, 21, 10));
        return rows;
    }
    static nlohmann::json CastleLevel(int lv, int hp, int tier) {
        const std::string t = std::to_string(tier);
        return TableFiles::G("BattlefieldCfg", {{"id", lv},
                                                {"lv", lv},
                                                {"hp", hp},
                                                {"res", "Battle/TestCastle_T" + t},
                                                {"die", "Battle/TestCastleRuin_T" + t},
                                                {"bgIcon", "Battle/TestBg_T" + t}});
    }
    // The default tables with `changes` (whole tables by type) laid over them.
    void PutTables(std::map<std::string, nlohmann::json> changes = {}) {
        std::map<std::string, nlohmann::json> tables;
        tables["BattlefieldCfg"] = {CastleLevel(1, 1000, 1), CastleLevel(2, 1500, 1),
                                    CastleLevel(3, 2000, 2)};
        nlohmann::json slots = nlohmann::json::array();
        for (int i = 1; i <= 6; ++i)
            slots.push_back(
                TableFiles::G("BattleFiledPosCfg", {{"id", i}, {"unlockLV", 1}, {"type", 2 - i % 2}}));
        tables["BattleFiledPosCfg"] = slots;
        tables["BuffConfig"] = DefaultBuffs();
        for (auto& [type, rows] : changes)
            tables[type] = rows;
        files_.PutWorld(tables);
    }

    // A castle object as the world scene holds it: "Castle" at `at` with the children "CastleRoot" (the
    // model's parent) and "Background" (its sprite renderer). Not yet set up: tests call Init or Play.
    game::Battlefield* BuildCastle(engine::Vector3 at = {-5, kGround.y, 0}) {
        engine::GameObject* go = engine::GameObject::Create("Castle");
        go->transform()->SetPosition(at);
        engine::GameObject* root = engine::GameObject::Create("CastleRoot", go->transform());
        engine::GameObject* bg = engine::GameObject::Create("Background", go->transform());
        auto* background = bg->AddComponent<engine::SpriteRenderer>();
        auto* castle = go->AddComponent<game::Battlefield>();
        castle->castleRoot = root->transform();
        castle->background = background;
        return castle;
    }

    // A fighter from the unit template `unit` (through the pools, like the game's units) at `at`, on the
    // side `group` (its collider on that layer), set up with `hp` hit points and `speed`.
    TestFighter* PlaceFighter(engine::Vector3 at, game::ObjectGroup group = game::ObjectGroup::Monster,
                              int hp = 100, const char* unit = kUnit, float speed = 1) {
        engine::GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(unit);
        if (!go) throw std::runtime_error(std::string("no unit template ") + unit);
        go->transform()->SetPosition(at);
        go->SetActive(true);
        auto* fighter = go->AddComponent<TestFighter>();
        fighter->group = group;
        fighter->maxHp = fighter->hp = hp;
        fighter->speed = speed;
        fighter->FightRange = {-100, 100};
        fighter->Init();
        if (engine::Collider* c = fighter->collider.get()) c->gameObject()->SetLayer(static_cast<int>(group));
        return fighter;
    }

    // The first seed from `from` on whose replayed engine::Random draws `wanted` answers true; the source is
    // left seeded with it, so the next draws are the ones `wanted` saw. Throws when none is found.
    static uint32_t SeedGiving(const std::function<bool()>& wanted, uint32_t from = 1,
                               uint32_t tries = 100000) {
        for (uint32_t seed = from; seed < from + tries; ++seed) {
            engine::Random::InitState(seed);
            if (!wanted()) continue;
            engine::Random::InitState(seed);
            return seed;
        }
        throw std::runtime_error("no seed gives the wanted draws");
    }

    // Records every later send of the types into `sent`.
    struct Sent {
        game::MsgType type;
        game::MsgArgs args;
    };
    std::vector<Sent> sent;
    void Listen(std::initializer_list<game::MsgType> types) {
        for (game::MsgType t : types) {
            game::MsgCenter::Instance().RegisterObserver(
                t, game::EventListenerDelegate::Bind(this,
                                                     [this](game::MsgType type, const game::MsgArgs& args) {
                                                         sent.push_back({type, args});
                                                     }));
        }
    }
    int SentCount(game::MsgType type) const {
        int n = 0;
        for (const auto& s : sent)
            n += s.type == type;
        return n;
    }

    std::vector<game::EffectInfo>& effects() { return game::EffectHelp::Instance()->effects; }
    // The effect records of one resource path.
    int EffectsOf(std::string_view path) {
        int n = 0;
        for (const auto& e : effects())
            n += e.path == path && e.effect;
        return n;
    }
    const game::GameDataHelp& data() { return game::GameDataHelp::Instance(); }

private:
    TempDir generated_{"minecastle-battle"};

protected:
    TableFiles files_{generated_.path()};
};

}  // namespace testing_support
