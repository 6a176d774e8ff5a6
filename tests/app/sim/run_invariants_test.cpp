// The run's invariants in the booted game: each case breaks one rule through a hook after the frame's step,
// and the run must stop with status 1, naming that rule and keeping its data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sim/sim_run.h"
#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/save/save_writer.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_world.h"

namespace {

using game::sim::RunSim;
using game::sim::SimOptions;

// Throws from its frame hook: the engine reports it at level Exception and goes on.
class FaultyHook : public engine::Component {
public:
    void Update() override { throw std::runtime_error("a fault in a frame hook"); }
};

// The first frame at or after `seconds` of game time.
bool At(engine::Runtime& rt, double seconds) {
    return rt.time() + 1e-9 >= seconds && rt.time() - rt.deltaTime() + 1e-9 < seconds;
}

std::filesystem::path SaveFile() {
    return engine::Application::persistentDataPath() / "adult.kvs";
}

// Lets the save on its way land, then puts other bytes in its place.
void RewriteSave(const std::function<std::string(std::string)>& edit) {
    engine::Runtime::Current().Service<engine::SaveWriter>().Flush();
    const std::string text = engine::ReadTextFile(SaveFile()).value_or("");
    std::ofstream(SaveFile(), std::ios::trunc | std::ios::binary) << edit(text);
}

struct Case {
    const char* name;
    const char* save;  // a fixture, or none: a fresh game
    double seconds;
    std::function<void(engine::Runtime&)> hook;
    const char* rule;
    const char* detail;  // a part of the offending values
};

class RunInvariantsTest : public testing_support::BootTest {};

TEST_F(RunInvariantsTest, EachBrokenRuleStopsTheRunWithItsName) {
    // Kept across frames by the hooks; each case starts them anew.
    bool armed = false;
    const Case cases[] = {
        {"a creature held in the registry, so DeadComplete never comes", nullptr, 200,
         [&](engine::Runtime& rt) {
             if (rt.time() < 20 || !game::GameWorld::HasInstance()) return;
             auto* world = game::GameWorld::Instance();
             if (game::PlayerData::Instance().GetPlayerState() == 0) {
                 world->Battlefield()->OnInjured(game::PlayerData::kFullHp);
                 return;
             }
             // A fresh monster now and then, far from home, so the registry never empties.
             auto* creatures = game::CreatureManager::Instance();
             if (rt.frameCount() % 15 == 0 || creatures->Count() == 0) {
                 const engine::Vector3 from =
                     creatures->startPoint ? creatures->startPoint->position() : engine::Vector3{};
                 creatures->CreateMonster(1, 0, from, 1);
             }
         },
         "DeadComplete within 120 s of a fall", "no DeadComplete came"},
        {"a revive after which nothing runs", "fallen", 200,
         [&](engine::Runtime& rt) {
             // The world no longer hears the revive.
             if (!armed && game::GameWorld::HasInstance()) {
                 game::GameWorld::Instance()->SetEnabled(false);
                 armed = true;
             }
             (void)rt;
         },
         "the waves and shaft 1 running within 60 s of a revive or rebirth", "waves stopped"},
        {"a DeadComplete the revive panel never answers", nullptr, 120,
         [&](engine::Runtime& rt) {
             if (rt.time() < 20) return;
             auto* panels = Vessmark::UIManager::Instance();
             if (panels->HasShow("ResurrectionPanel")) panels->Hide("ResurrectionPanel");
             if (game::PlayerData::Instance().GetPlayerState() == 0)
                 game::GameWorld::Instance()->Battlefield()->OnInjured(game::PlayerData::kFullHp);
         },
         "the revive panel within 5 s of DeadComplete", "no ResurrectionPanel shown"},
        {"a panel left up", nullptr, 300,
         [&](engine::Runtime& rt) {
             // Shown again whenever something hides it (the end of a run hides every panel).
             if (rt.time() < 15) return;
             auto* panels = Vessmark::UIManager::Instance();
             if (!panels->HasShow("RankPanel")) panels->Show("RankPanel", 12, true, true);
         },
         "no popup on top for more than 120 s", "RankPanel"},
        {"a save edited on disk so that it does not parse", nullptr, 90,
         [&](engine::Runtime& rt) {
             if (At(rt, 60)) RewriteSave([](const std::string& t) { return t.substr(0, t.size() / 2); });
         },
         "the save file parses", "adult.kvs cannot be read"},
        {"a value changed in the file", nullptr, 90,
         [&](engine::Runtime& rt) {
             if (!At(rt, 60)) return;
             RewriteSave([](const std::string& t) {
                 auto j = nlohmann::json::parse(t);
                 j["values"]["key_player_level"] = {{"type", "int"}, {"value", 99}};
                 return j.dump(1);
             });
         },
         "the save file holds the bytes the game wrote", "differs from the last write"},
        {"an exception in a hook", nullptr, 60,
         [&](engine::Runtime& rt) {
             if (At(rt, 10)) engine::GameObject::Create("Faulty")->AddComponent<FaultyHook>();
         },
         "no Exception line but the expected ones", "a fault in a frame hook"},
        {"an object moved to no place", nullptr, 90,
         [&](engine::Runtime& rt) {
             if (!At(rt, 10)) return;
             const float nan = std::numeric_limits<float>::quiet_NaN();
             engine::GameObject::Create("Lost")->transform()->SetPosition({nan, 0, 0});
         },
         "every active object's position finite", "Lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        armed = false;
        boot_.reset();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        const std::filesystem::path dir = Folder() / std::to_string(&c - cases);
        SimOptions o;
        o.boot = Options();
        o.boot.dataDir = dir;
        if (c.save)
            o.boot.save = std::filesystem::path("tests/fixtures/saves") / (std::string(c.save) + ".kvs");
        o.seconds = c.seconds;
        o.reportEvery = 3600;
        o.afterFrame = c.hook;
        std::ostringstream out, err;
        EXPECT_EQ(RunSim(o, out, err), 1) << out.str() << err.str();
        const std::string text = err.str();
        EXPECT_NE(text.find(std::string("run rule broken: ") + c.rule + " at frame "), std::string::npos)
            << text;
        EXPECT_NE(text.find("seed 7"), std::string::npos) << text;
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
        EXPECT_NE(text.find("the data folder is kept: " + dir.string()), std::string::npos) << text;
        EXPECT_TRUE(std::filesystem::exists(dir / "adult.kvs"));
    }
}

// From the late-game save each seed rebirths within a minute and must then run a shaft again. Seed 1: the
// save once held attribute levels without owning them, so the chooser offered one that could only be
// levelled, and the player levelled and closed it for ever. Seed 2: with every attribute owned, the pending
// choice made the player open and close the rebirth panel for ever. Ten minutes on no shaft ran.
TEST_F(RunInvariantsTest, TheLateGameRebirthGoesOnToARunningShaft) {
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        boot_.reset();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        SimOptions o;
        o.boot = Options();
        o.boot.dataDir = Folder() / std::to_string(seed);
        o.boot.seed = seed;
        o.boot.save = "tests/fixtures/saves/late.kvs";
        o.seconds = 660;
        o.reportEvery = 3600;
        o.summary = Folder() / std::to_string(seed) / "summary.json";
        std::ostringstream out, err;
        ASSERT_EQ(RunSim(o, out, err), 0) << err.str();
        const auto summary = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
        EXPECT_EQ(summary["final"]["rebirths"], 3);
        EXPECT_GE(summary["final"]["shaftsUnlocked"].get<int>(), 1);
    }
}

// Seed 450: the day's sign-in opened over the boss preview, and the player kept tapping the covered
// preview's challenge button, which the received-items popup on top took, for two minutes.
TEST_F(RunInvariantsTest, APanelOverTheBossPreviewIsPlayedFirst) {
    SimOptions o;
    o.boot = Options();
    o.boot.seed = 450;
    o.seconds = 240;
    o.reportEvery = 3600;
    std::ostringstream out, err;
    EXPECT_EQ(RunSim(o, out, err), 0) << err.str();
}

}  // namespace
