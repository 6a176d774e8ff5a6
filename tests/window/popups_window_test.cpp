// The shaft detail (with its gains), the received items (a fragment pack) and the bonus ball's award
// drawn by the window into PNGs, each text drawn in a font that covers it. The pictures are kept under
// the build folder's pictures/.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/window/png_pixels.h"
#include "ui/panels/get_panel.h"
#include "ui/panels/hot_ball_award_panel.h"
#include "ui/panels/upgrade_panel.h"
#include "world/run/panels.h"

namespace {

// Each test opens one panel, brings it to the state worth seeing and hands it to Picture, which
// lets time run, renders and checks.
class PopupsWindowTest : public testing_support::GameTest {
protected:
    PopupsWindowTest() {
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::PlayerData::Instance().SetRole(game::Role::Adult);
    }

    // Renders the screen to `name`, copies it to the build folder's pictures/, and checks the panel's texts
    // and pixels.
    void Picture(Vessmark::BaseUI* panel, const std::string& name) {
        // The bonus ball test passes the result of Show straight in, so this is its null check. A
        // failed ASSERT leaves only this helper; the calling test goes on after the call.
        ASSERT_NE(panel, nullptr);
        // 1.5 s in steps of 1/60 s is about 90 frames, run before the texts are read and the
        // picture is drawn.
        StepSeconds(1.5, 1.0 / 60.0);
        const engine::WindowOptions options;
        for (const engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>()) {
            if (!t->text.empty()) {
                EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text)) << name << ": " << t->text;
            }
        }
        // Drawn into the test's own data folder first and copied only once it has loaded. Too few
        // bright pixels do not stop the copy, so such a picture can still be looked at.
        const auto file = dataDir() / name;
        std::string error;
        ASSERT_TRUE(engine::RenderToPng(runtime(), file, options, &error)) << error;
        const testing_support::PngPixels png(file);
        ASSERT_TRUE(png.loaded());
        // All three colour channels must be above 200: a pixel of 255, 255, 190 does not count.
        const int bright = png.Count(testing_support::PngPixels::BrighterThan(200));
        EXPECT_GT(bright, 500) << name << " shows its texts";
        const std::filesystem::path kept = MINECASTLE_PICTURES_DIR;
        std::filesystem::create_directories(kept);
        // Without overwrite_existing, copy_file would throw on a second run, when the picture is
        // already there.
        std::filesystem::copy_file(file, kept / name, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
    }
};

TEST_F(PopupsWindowTest, TheShaftDetailShowsItsGains) {
    auto& pd = game::PlayerData::Instance();
    pd.SetHighestUnlockLevel(1, false);
    pd.SetSummonerLevel(1, 1);
    // The gold and the levels are set before the panel opens, so it is first shown with them in
    // place.
    pd.AddGold(1e9);
    auto* panel =
        dynamic_cast<game::UpgradePanel*>(game::Panels::Show("UpgradePanel", 4, true, true, std::any(1)));
    ASSERT_NE(panel, nullptr);
    panel->OnMultilBtn();
    panel->OnMultilBtn();  // ×10
    // One gain shown among the four is enough; the test does not fix which value has to grow.
    EXPECT_TRUE(panel->summonerCD.GainShown() || panel->summonerMax.GainShown() ||
                panel->minerCapacity.GainShown() || panel->minerSpeed.GainShown());
    Picture(panel, "upgrade_panel.png");
}

TEST_F(PopupsWindowTest, TheReceivedItemsShowAFragmentPack) {
    // Seeded before the panel is shown, so that what is drawn from engine::Random while it opens
    // is the same on each run.
    engine::Random::InitState(5);
    auto* panel = dynamic_cast<game::GetPanel*>(game::Panels::Show(
        "GetPanel", 8, true, true, std::any(std::vector<int>{1, static_cast<int>(game::ChestType::Shop)})));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->recycle_list.size(), 2u);
    Picture(panel, "get_panel.png");
    // Read after Picture has let 1.5 s pass, not straight after Show.
    EXPECT_TRUE(panel->close_btn->activeSelf());
}

TEST_F(PopupsWindowTest, TheBonusBallsAwardShowsItsDiamonds) {
    Picture(game::Panels::Show("HotBallAwardPanel", 4, true), "hot_ball_award_panel.png");
}

}  // namespace
