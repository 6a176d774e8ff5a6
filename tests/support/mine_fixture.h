// The mine on a fresh runtime, started the way the world starts it.
//
// Tables: by default a small fixture data set (MineTables, edited by the test before the first look-up and
// written with the table compiler's writer); MineTest(Data::Ours) reads our data set as the build compiled
// it. The save store is "adult.kvs" in the runtime's temporary data folder; the simulated Android side
// answers by hand (Frame pumps it first); the advert service knows our placement ids and keeps the two
// mine videos loaded. The real message centre, resource builder, effect player, analytics queue and
// skeleton stand-in run underneath.
//
// Shafts come from the shipped templates at the tables' `res`, stacked downwards from the first shaft's
// place as the world stacks them, their canvases given the mine-yard camera, their component disabled;
// InitShafts / WaitLock / RunShaft / Reborn drive them as the world's frame does.
//
//   MineTest t;                          // fixture tables: three shafts of twelve levels
//   t.tables.summoner[0].maxNum = 3;      // (in the test body, before the first shaft is made)
//   ProduceLine* s = t.AddShafts(1)[0];
//   t.InitShafts(); t.RunShaft(1); t.Frame(10);
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/platform/android_device.h"
#include "engine/time/random.h"
#include "engine/ui/event_system.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/resources_builder.h"
#include "mine/base_summoner.h"
#include "mine/miner.h"
#include "mine/produce_line.h"
#include "mine/upgrade_button.h"
#include "services/adverts/ad.h"
#include "services/adverts/ad_manager.h"
#include "services/analytics/analytics.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "tests/support/temp_dir.h"
#include "world/battle/battlefield.h"
#include "world/battle/magic_property.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/effect_help.h"
#include "world/run/game_world.h"

namespace testing_support {

// The rows of the fixture data set, by table; tests change them before the tables are written.
struct MineTables {
    struct Shaft {
        int unlockLV = 1;
        int unlockBattleLV = 1;
        double unlockGold = 100;
        int unlockAd = 0;
        float addDiamod = 0.25f;
        std::string res;
    };
    struct Level {
        double upgradeGold = 10;
        int upgradeAd = 0;
        float cd = 2;
        int maxNum = 3;
        int minerID = 1;
        double minerOutput = 10;
    };
    struct MinerRow {
        std::string res = "Prefabs/Test/MineMiner";
        float speed = 2;
        float workSpeed = 2;
    };

    std::vector<Shaft> shafts;
    // Summoner levels of every shaft (each shaft gets its own copy of the rows).
    std::vector<Level> levels;
    std::vector<MinerRow> miners{MinerRow{}};
    std::vector<std::string> talks{"第一句", "第二句", "第三句", "备用"};
    // Buff rows, ids from 1, each in a group of its own.
    struct Buff {
        int type = 6;
        float atk = 0;
        float duration = 0;
        bool onlyOne = false;
    };
    std::vector<Buff> buffs;
    // Whole tables by type laid over the ones above (the world's fixture adds the battle's).
    std::map<std::string, nlohmann::json> more;

    MineTables() {
        for (int i = 1; i <= 3; ++i) {
            Shaft s;
            s.unlockLV = i == 1 ? 1 : 2 * i;
            s.unlockBattleLV = i;
            s.unlockGold = 100.0 * i;
            s.unlockAd = i == 1 ? 0 : 2;
            char res[64];
            std::snprintf(res, sizeof res, "Prefabs/machine/ProduceLine_%02d", i);
            s.res = res;
            shafts.push_back(s);
        }
        for (int n = 1; n <= 12; ++n) {
            Level l;
            l.upgradeGold = 10.0 * n;
            levels.push_back(l);
        }
    }

    std::map<std::string, nlohmann::json> Json() const {
        using nlohmann::json;
        std::map<std::string, json> t;
        json lines = json::array(), summoners = json::array(), miner = json::array(), talk = json::array(),
             buff = json::array();
        for (size_t i = 0; i < shafts.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            const Shaft& s = shafts[i];
            lines.push_back(TableFiles::G("ProduceLineCfg", {{"id", id},
                                                             {"unlockLV", s.unlockLV},
                                                             {"unlockBattleLV", s.unlockBattleLV},
                                                             {"unlockGold", s.unlockGold},
                                                             {"unlockAd", s.unlockAd},
                                                             {"addDiamod", s.addDiamod},
                                                             {"turbo", {60, 120}},
                                                             {"summoner", id},
                                                             {"res", s.res}}));
            for (size_t n = 0; n < levels.size(); ++n) {
                const Level& l = levels[n];
                summoners.push_back(TableFiles::G("SummonerCfg", {{"id", id * 1000 + static_cast<int>(n) + 1},
                                                                  {"sub_id", id},
                                                                  {"lv", static_cast<int>(n) + 1},
                                                                  {"res", "Prefabs/Test/Summoner"},
                                                                  {"upgradeGold", l.upgradeGold},
                                                                  {"upgradeAd", l.upgradeAd},
                                                                  {"cd", l.cd},
                                                                  {"maxNum", l.maxNum},
                                                                  {"minerID", l.minerID},
                                                                  {"minerOutput", l.minerOutput}}));
            }
        }
        for (size_t i = 0; i < miners.size(); ++i) {
            miner.push_back(TableFiles::G("MinerCfg", {{"id", static_cast<int>(i) + 1},
                                                       {"res", miners[i].res},
                                                       {"speed", miners[i].speed},
                                                       {"life", 100.0},
                                                       {"workSpeed", miners[i].workSpeed}}));
        }
        for (size_t i = 0; i < talks.size(); ++i)
            talk.push_back(
                TableFiles::Row("TalkConfig", {{"id", static_cast<int>(i) + 1}, {"tips", talks[i]}}));
        for (size_t i = 0; i < buffs.size(); ++i) {
            buff.push_back(TableFiles::G("BuffConfig", {{"id", static_cast<int>(i) + 1},
                                                        {"type", buffs[i].type},
                                                        {"groupId", static_cast<int>(i) + 1},
                                                        {"isOnlyOne", buffs[i].onlyOne ? 1 : 0},
                                                        {"duration", buffs[i].duration},
                                                        {"atk", buffs[i].atk}}));
        }
        t["ProduceLineCfg"] = lines;
        t["SummonerCfg"] = summoners;
        t["MinerCfg"] = miner;
        t["TalkConfig"] = talk;
        t["BuffConfig"] = buff;
        // Three castle levels on the test castle's model, and a few player levels, so the unlock rows have
        // levels to compare with.
        json castles = json::array();
        for (int lv = 1; lv <= 3; ++lv) {
            castles.push_back(TableFiles::G("BattlefieldCfg", {{"id", lv},
                                                               {"lv", lv},
                                                               {"hp", 1000 * lv},
                                                               {"res", "Battle/TestCastle_T1"},
                                                               {"die", "Battle/TestCastleRuin_T1"},
                                                               {"bgIcon", "Battle/TestBg_T1"}}));
        }
        t["BattlefieldCfg"] = castles;
        json levelRows = json::array();
        for (int i = 1; i <= 10; ++i)
            levelRows.push_back(TableFiles::G("LevelConfig", {{"id", i}, {"exp", 100}}));
        t["LevelConfig"] = levelRows;
        for (const auto& [type, rows] : more)
            t[type] = rows;
        return t;
    }
};

// The messages of the given types in the order they were sent, as "Type" or "Type 3" / "Type UpMine 5".
class MessageLog {
public:
    explicit MessageLog(std::vector<game::MsgType> types) : types_(std::move(types)) {
        for (game::MsgType t : types_)
            game::MsgCenter::Instance().RegisterObserver(
                t, game::EventListenerDelegate(this, &MessageLog::OnMsg), 1000);
    }
    ~MessageLog() {
        for (game::MsgType t : types_)
            game::MsgCenter::Instance().RemoveObserver(t,
                                                       game::EventListenerDelegate(this, &MessageLog::OnMsg));
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<std::string> seen;
    void Clear() { seen.clear(); }
    int Count(game::MsgType type) const {
        const std::string name = game::MsgTypeName(type);
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const std::string& s) {
            return s == name || s.rfind(name + " ", 0) == 0;
        }));
    }

private:
    void OnMsg(game::MsgType type, const game::MsgArgs& args) {
        std::string line = game::MsgTypeName(type);
        for (const auto& a : args) {
            switch (a.kind()) {
                case game::MsgArg::Kind::Int:
                    line += " " + std::to_string(a.AsInt());
                    break;
                case game::MsgArg::Kind::Bool:
                    line += a.AsBool() ? " true" : " false";
                    break;
                case game::MsgArg::Kind::Task:
                    line += " " + std::string(game::TaskTypeName(a.AsTaskType()));
                    break;
                default:
                    line += " ?";
            }
        }
        seen.push_back(std::move(line));
    }
    std::vector<game::MsgType> types_;
};

class MineTest : public GameTest {
public:
    enum class Data { Fixture, Ours };
    // Table-driven cases reach the fixture from outside its class.
    using EngineTest::log;
    using EngineTest::runtime;
    using EngineTest::Step;
    using EngineTest::StepSeconds;

    explicit MineTest(Data data = Data::Fixture) : data_(data) {
        if (data_ == Data::Fixture) {
            options_.generated = tableDir_.path();
            Restart();
        }
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::Battlefield::Turbo = 0;
        game::Battlefield::DoudleGold = 0;
        game::MagicProperty::GoldTurbo = 0;
        game::MagicProperty::MinerTurbo = 0;
        MakeAdverts();
        MakeSceneValues();
    }
    ~MineTest() override {
        game::Battlefield::Turbo = 0;
        game::Battlefield::DoudleGold = 0;
        game::MagicProperty::GoldTurbo = 0;
        game::MagicProperty::MinerTurbo = 0;
    }

    // ---- data
    MineTables tables;
    // Writes the fixture tables (once; the first shaft or look-up does it).
    void WriteTables() {
        if (written_ || data_ != Data::Fixture) return;
        written_ = true;
        TableFiles(tableDir_.path()).PutWorld(tables.Json());
    }
    game::PlayerData& player() { return game::PlayerData::Instance(); }
    game::GameDataHelp& help() {
        WriteTables();
        return game::GameDataHelp::Instance();
    }
    void SetGold(double gold) {
        player().AddGold(-(player().GetGold2() + 1));
        player().AddGold(gold);
    }

    // Every summoner level keeps one miner and never sends the next one (for tests of a single miner).
    void OneMinerOnly() {
        for (auto& level : tables.levels) {
            level.maxNum = 1;
            level.cd = 1000;
        }
    }

    // ---- shafts, as the world makes and drives them
    static constexpr engine::Vector3 kFirstShaft{0.72f, 2.6f, 0};

    // Builds shafts 1..count from their templates.
    std::vector<game::ProduceLine*> AddShafts(int count) {
        WriteTables();
        for (int id = static_cast<int>(shafts_.size()) + 1; id <= count; ++id) {
            const game::ProduceLineCfg* row = help().GetLineConfig(id);
            engine::GameObject* go =
                row ? game::ResourcesBuilder::Instance()->GetGameObject(row->res) : nullptr;
            if (!go) {
                ADD_FAILURE() << "no shaft template for shaft " << id;
                break;
            }
            auto* line = go->GetComponent<game::ProduceLine>();
            if (engine::Canvas* canvas = line->RootCanvas()) canvas->worldCamera = MineCamera();
            engine::Vector3 pos = kFirstShaft;
            if (!shafts_.empty()) {
                game::ProduceLine* prev = shafts_.back();
                pos = prev->transform()->position() -
                      engine::Vector3{0, (prev->Size().y + line->Size().y) / 2, 0};
            }
            go->transform()->SetPosition(pos);
            go->SetName("produceLine" + std::to_string(id));
            line->SetEnabled(false);
            go->SetActive(true);
            shafts_.push_back(line);
        }
        // The world's cameras have stepped before any shaft runs: visibility answers from the first frame.
        engine::Camera::RunCameraStep();
        return shafts_;
    }
    game::ProduceLine* Shaft(int id) { return shafts_.at(static_cast<size_t>(id - 1)); }
    void InitShafts() {
        for (size_t i = 0; i < shafts_.size(); ++i)
            shafts_[i]->Init(static_cast<int>(i) + 1);
    }
    void WaitLock(int id) { Shaft(id)->WaitLock(); }
    // Run and enable, as the world's frame starts a shaft.
    void RunShaft(int id) {
        Shaft(id)->Run();
        Shaft(id)->SetEnabled(true);
    }
    // One shaft made, initialised and running.
    game::ProduceLine* RunningShaft(int id = 1) {
        AddShafts(id);
        InitShafts();
        player().SetHighestUnlockLevel(id, false);
        RunShaft(id);
        return Shaft(id);
    }
    game::BaseSummoner* SummonerOf(int id) { return Shaft(id)->Summoner(); }
    // The living miners of the shaft, in spawn order.
    std::vector<game::Miner*> MinersOf(int id) {
        std::vector<game::Miner*> out;
        for (const auto& m : SummonerOf(id)->Miners()) {
            if (m) out.push_back(m.get());
        }
        return out;
    }

    // ---- scripts written in code (paths are from the shaft's root)
    using ScriptStep = game::ActionConfig::ActionInfo;
    using Param = game::ActionConfig::Parameter;
    static Param Str(std::string name, std::string value) {
        Param p{std::move(name), {}};
        p.value.stringValue = std::move(value);
        return p;
    }
    static Param Int(std::string name, int value) {
        Param p{std::move(name), {}};
        p.value.intVal = value;
        return p;
    }
    static Param Float(std::string name, float value) {
        Param p{std::move(name), {}};
        p.value.floatVal = value;
        return p;
    }
    static Param At(std::string name, engine::Transform* node) {
        Param p{std::move(name), {}};
        p.value.transform = node;
        return p;
    }
    static ScriptStep Action(std::string name, std::vector<Param> parameters = {}) {
        return ScriptStep{std::move(name), std::move(parameters)};
    }
    static ScriptStep Event(int type) { return Action("EventAction", {Int("type", type)}); }
    // A node of the shaft ("Summoner/Points/OreFace").
    engine::Transform* Node(int id, std::string_view path) {
        engine::Transform* t = Shaft(id)->transform()->Find(path);
        if (!t) ADD_FAILURE() << "shaft " << id << " has no node " << path;
        return t;
    }
    // Replaces the shaft's script (before its miners are made).
    void SetScript(int id, std::vector<ScriptStep> steps) {
        game::ActionConfig script;
        script.list = std::move(steps);
        SummonerOf(id)->minreCfg = script;
    }

    // ---- the world piece the mine reaches the castle through: GameWorld with the test castle, set up; the
    // run itself stays off (the component disabled), since these tests drive the shafts themselves
    game::Battlefield* MakeCastle() {
        WriteTables();
        auto* world = engine::GameObject::Create("GameWorld");
        world->SetActive(false);
        auto* manager = world->AddComponent<game::GameWorld>();
        manager->SetEnabled(false);
        engine::GameObject* go = engine::GameObject::Create("Castle", world->transform());
        go->transform()->SetPosition({-5, 28.8f, 0});
        engine::GameObject* root = engine::GameObject::Create("CastleRoot", go->transform());
        engine::GameObject* bg = engine::GameObject::Create("Background", go->transform());
        auto* castle = go->AddComponent<game::Battlefield>();
        castle->castleRoot = root->transform();
        castle->background = bg->AddComponent<engine::SpriteRenderer>();
        manager->battlefield = castle;
        world->SetActive(true);
        castle->Init();
        return castle;
    }
    // The ids of the buffs on the castle that are not marked to end, in list order.
    std::vector<int> CastleBuffs() {
        std::vector<int> ids;
        game::GameWorld::Instance()->Battlefield()->BuffControl()->Foreach([&](game::BaseBuff& b) {
            if (!b.IsDie) ids.push_back(b.ID);
            return true;
        });
        return ids;
    }

    // ---- the mine-yard camera: the world's lower 40 % of the screen, 10 units across, over shafts 1 to 3
    engine::Camera* MineCamera() {
        if (!camera_) {
            auto* go = engine::GameObject::Create("OreYardCamera");
            go->transform()->SetPosition({kFirstShaft.x, kFirstShaft.y - 2.4f, -10});
            auto* cam = go->AddComponent<engine::Camera>();
            cam->rect = {0, 0, 1, 0.4f};
            cam->orthographicSize = 5 / cam->aspect();
            cam->cullingMask = 1 << 8;
            cam->depth = 1;
            cam->clearFlags = engine::CameraClearFlags::Nothing;
            camera_ = cam;
        }
        return camera_.get();
    }
    // Moves the shaft far to the side of the camera's view (or back to its place in the stack).
    void SetOnScreen(int id, bool onScreen) {
        engine::Transform* t = Shaft(id)->transform();
        const engine::Vector3 p = t->position();
        const float home = kFirstShaft.x, away = kFirstShaft.x + 100;
        t->SetPosition({onScreen ? home : away, p.y, p.z});
    }

    // ---- frames and the Android side
    engine::SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }
    void Frame(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            ads().Pump();
            Step(1, dt);
        }
    }
    void FrameSeconds(double seconds, double dt = 1.0 / 60.0) {
        const double end = runtime().unscaledTime() + seconds - 1e-9;
        while (runtime().unscaledTime() < end)
            Frame(1, dt);
    }
    // Frames until the video of the key is loaded (at most two seconds).
    void WaitForVideo(const char* key) {
        for (int i = 0; i < 240 && !game::AD::Instance()->CanVideoAd(key); ++i)
            Frame();
    }

    // ---- taps, as a finger makes them: queued, handled in the next frame's input step (so the frame's
    // updates see the release)
    void TapAt(engine::Vector2 screen, double dt = 1.0 / 60.0) {
        engine::InputEvent down;
        down.kind = engine::InputEvent::Kind::PointerDown;
        down.position = screen;
        engine::InputEvent up = down;
        up.kind = engine::InputEvent::Kind::PointerUp;
        engine::Input::Get().Queue(down);
        engine::Input::Get().Queue(up);
        Frame(1, dt);
    }
    void Tap(engine::Component* widget, double dt = 1.0 / 60.0) {
        ASSERT_NE(widget, nullptr);
        TapAt(engine::EventSystem::ScreenPointOf(widget->gameObject()), dt);
    }

    // ---- analytics
    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> out;
        for (const auto& e : game::Analytics::Pending())
            out.push_back(e.name);
        return out;
    }
    // The event's parameter as text ("" when the event or the parameter is missing); the last such event.
    std::string AnalyticsParam(const std::string& event, const std::string& param) const {
        std::string found;
        for (const auto& e : game::Analytics::Pending()) {
            if (e.name != event) continue;
            for (const auto& [k, v] : e.params) {
                if (k == param) found = game::Analytics::ToText(v);
            }
        }
        return found;
    }

    // ---- random draws
    // The first seed from `from` whose draws, replayed on engine::Random, satisfy `accept`.
    static uint32_t FindSeed(const std::function<bool()>& accept, uint32_t from = 1) {
        for (uint32_t seed = from; seed < from + 100000; ++seed) {
            engine::Random::InitState(seed);
            if (accept()) {
                engine::Random::InitState(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed found";
        return from;
    }

    // A scene component with the values of content/scene (its part named `key` of the file).
    template <class T>
    static T* MakeFromSceneData(const char* file, const char* key) {
        auto* go = engine::GameObject::Create(key);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        const nlohmann::json values = ReadJsonFile(ContentDir() / "scene" / file).at(key);
        engine::ReadContext ctx(std::string("content/scene/") + file, go);
        engine::ApplyFields(*engine::TypeRegistry::Get().Find<T>(), c, values, ctx);
        go->SetActive(true);
        return c;
    }

private:
    void MakeSceneValues() {
        MakeFromSceneData<game::GameOtherConfig>("GameOtherConfig.json", "GameOtherConfig");
    }
    void MakeAdverts() {
        auto* go = engine::GameObject::Create("Adverts");
        go->SetActive(false);
        go->AddComponent<game::AdManager>();
        auto* ad = go->AddComponent<game::AD>();
        ad->autoLoad = {{game::AD::ADType::Reward, game::AD::video_LineUnlock},
                        {game::AD::ADType::Reward, game::AD::video_LineUpgrade}};
        go->SetActive(true);
    }

    Data data_;
    TempDir tableDir_{"minecastle-mine-tables"};
    bool written_ = false;
    std::vector<game::ProduceLine*> shafts_;
    engine::Handle<engine::Camera> camera_;
};

}  // namespace testing_support
