// The two stand-ins for the interface that is not there yet.
#include "app/sim/workarounds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/save/player_data.h"
#include "engine/core/game_object.h"
#include "foundation/messaging/msg_center.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using game::MsgType;
using game::sim::PrologueWorkaround;
using game::sim::StartOfPlayWorkaround;

class PrologueTest : public testing_support::BootTest {};

// A fresh folder finishes the prologue as the story would; a save that is there is never changed, even one
// that stands inside the prologue.
TEST_F(PrologueTest, AFreshFolderGetsTheFinishedPrologueAndAnExistingSaveKeepsItsOwn) {
    game::sim::GameBoot& fresh = Boot(Options());
    EXPECT_TRUE(fresh.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 1);
    game::PlayerData::Instance().SetStory(0);
    game::PlayerData::Instance().SaveAllData();
    boot_.reset();

    game::sim::GameBoot& again = Boot(Options());
    EXPECT_FALSE(again.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);

    EXPECT_FALSE(PrologueWorkaround::Apply(true));
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);
}

TEST_F(PrologueTest, WithoutTheStandInsAFreshFolderStaysInThePrologue) {
    game::sim::BootOptions o = Options();
    o.workarounds = false;
    game::sim::GameBoot& boot = Boot(o);
    EXPECT_TRUE(boot.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetStory(), 0);
    EXPECT_EQ(boot.startOfPlay(), nullptr);
}

class StartOfPlayTest : public testing_support::GameTest {
protected:
    StartOfPlayTest() {
        engine::SceneManager::RegisterScene("StartOfPlayWorld",
                                            [](engine::Scene&) { engine::GameObject::Create("worldRoot"); });
        game::MsgCenter::Instance().RegisterObserver(MsgType::GameStart, listener_, 0);
    }
    ~StartOfPlayTest() override { game::MsgCenter::Instance().RemoveObserver(MsgType::GameStart, listener_); }

    void OnGameStart(MsgType /*type*/, const game::MsgArgs& /*args*/) { starts_.push_back(runtime().time()); }

    game::EventListenerDelegate listener_{this, &StartOfPlayTest::OnGameStart};
    std::vector<double> starts_;
};

// Sent once, 5 s of game time after the world scene loaded, never again; nothing before the scene loads.
TEST_F(StartOfPlayTest, GameStartIsSentOnceFiveSecondsAfterTheWorldSceneLoaded) {
    StartOfPlayWorkaround workaround(runtime(), "StartOfPlayWorld");
    StepSeconds(10, 1.0 / 30);
    EXPECT_TRUE(starts_.empty()) << "no world scene, no start";
    engine::SceneManager::LoadScene("StartOfPlayWorld", engine::LoadSceneMode::Additive);
    Step(1, 1.0 / 30);
    ASSERT_GE(workaround.loadedAt(), 0);
    const double loaded = workaround.loadedAt();
    StepSeconds(4.9, 1.0 / 30);
    EXPECT_TRUE(starts_.empty());
    StepSeconds(0.2, 1.0 / 30);
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_NEAR(starts_[0] - loaded, 5, 1.0 / 30 + 1e-6);
    EXPECT_TRUE(workaround.sent());
    engine::SceneManager::LoadScene("StartOfPlayWorld", engine::LoadSceneMode::Additive);
    StepSeconds(20, 1.0 / 30);
    EXPECT_EQ(starts_.size(), 1u);
}

// Once the display's template is there, showing it sends GameStart: the stand-in stays silent.
TEST_F(StartOfPlayTest, WithTheDisplaysTemplateInTheResourcesNothingIsSent) {
    const auto overlay = dataDir() / "overlay";
    std::filesystem::create_directories(overlay / "UI");
    std::ofstream(overlay / "UI/HUDPanel.json") << R"({"name": "HUDPanel"})";
    options_.overlay = overlay;
    Restart();
    StartOfPlayWorkaround workaround(runtime(), "StartOfPlayWorld");
    engine::SceneManager::LoadScene("StartOfPlayWorld", engine::LoadSceneMode::Additive);
    StepSeconds(8, 1.0 / 30);
    EXPECT_GE(workaround.loadedAt(), 0);
    EXPECT_TRUE(starts_.empty());
    EXPECT_FALSE(workaround.sent());
}

}  // namespace
