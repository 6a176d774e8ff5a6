// The battle overlays' fixture: the real world scene on the compiled tables (or on the game's content with
// changes, written by the table compiler's writer), the castle set up, play allowed (story step 1, state
// 0), a fixed 1/30 s step. Panels of later work that the overlays open are recording panels of
// tests/assets/TestUI/Battle, reached once RecordPanels() pointed the panel manager there; each show is
// kept in shown() with its layer, mask and argument. Only for test programs that link the interface.
#pragma once

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "tests/support/temp_dir.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace testing_support {

struct PanelShow {
    std::string name;
    int layer = 0;
    bool masked = false;
    std::any param;
};

inline std::vector<PanelShow>& RecordedShows() {
    static std::vector<PanelShow> shows;
    return shows;
}

// A panel that records its shows; its templates name the class by the panel's name.
template <const char* kName>
class RecordingPanel : public Vessmark::BaseUI {
public:
    void OnShow(const std::any& arg) override {
        Vessmark::BaseUI::OnShow(arg);
        Vessmark::UIManager* ui = Vessmark::UIManager::Instance();
        const auto masked = ui->MaskedPanels();
        RecordedShows().push_back({kName, ui->FindUILayerInfo(this),
                                   std::find(masked.begin(), masked.end(), this) != masked.end(), arg});
    }
};

inline constexpr char kSignPanel[] = "SignPanel";

class HudTest : public GameTest {
protected:
    static constexpr double kStep = 1.0 / 30.0;

    HudTest() {
        RecordedShows().clear();
        engine::EventSystem::Get().mouseActsAsTouch = true;
    }
    ~HudTest() override { game::GameHelp::SetGround({}, 0); }

    // The world scene, the castle set up, play allowed. Tests that change tables call UseContent first.
    void Boot() {
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        Frames(1);
        // The overlays are tested on their own: the world's run flow would answer the messages these tests
        // send (start, fall, rebirth) with its own sequences.
        game::GameWorld::Instance()->SetEnabled(false);
        pd().SetStory(1);
        pd().SetPlayerState(0);
        castle()->Init();
    }

    // The game's content tables with `change` applied to the rows (by table type), compiled for this test.
    void UseContent(const std::function<void(const std::string&, nlohmann::json&)>& change) {
        TableFiles files(tables_.path());
        for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "tables")) {
            const std::string type = entry.path().stem().string();
            if (entry.path().extension() != ".json" || type == "schema") continue;
            nlohmann::json rows = ReadJsonFile(entry.path());
            change(type, rows);
            files.Put(type, rows);
        }
        options_.generated = tables_.path();
        Restart();
    }

    // Later shows of panels by name open the recording panels (panels opened so far stay as they are).
    static void RecordPanels() { Vessmark::UIManager::Instance()->_uiPath = "TestUI/Battle"; }
    static std::vector<PanelShow>& shown() { return RecordedShows(); }

    void Frames(int n) { Step(n, kStep); }
    void Seconds(double s) { StepSeconds(s, kStep); }

    static game::PlayerData& pd() { return game::PlayerData::Instance(); }
    static const game::GameDataHelp& data() { return game::GameDataHelp::Instance(); }
    static game::Battlefield* castle() { return game::GameWorld::Instance()->Battlefield(); }
    static game::CreatureManager* creatures() { return game::CreatureManager::Instance(); }
    static void Send(game::MsgType type, game::MsgArgs args = {}) {
        game::MsgCenter::Instance().SendMsg(type, std::move(args));
    }
    // No error, assert or exception on the log since the test began.
    void ExpectCleanLog() {
        for (const auto& e : log().entries()) {
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
        }
    }

private:
    TempDir tables_{"minecastle-hud-tables"};
};

}  // namespace testing_support
