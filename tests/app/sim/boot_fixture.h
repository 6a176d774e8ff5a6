// Tests of the headless run's pieces boot the game themselves, so no runtime exists before: every plain
// singleton, the framework logger and the castle's and rebirth bonuses' process-wide figures start anew,
// and each test has a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sim/game_boot.h"
#include "foundation/framework/log.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/singleton.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "world/battle/battlefield.h"
#include "world/battle/magic_property.h"

namespace testing_support {

class BootTest : public ::testing::Test {
protected:
    BootTest() { Reset(); }
    ~BootTest() override {
        boot_.reset();
        Reset();
    }

    // The options of a seeded run in the test's folder, the game's own assets.
    game::sim::BootOptions Options() const {
        game::sim::BootOptions o;
        o.dataDir = DataDir();
        o.seed = 7;
        o.start = game::sim::kDefaultStart;
        o.lockstepAdverts = true;
        o.debugCommandService = false;
        return o;
    }
    // Boots and expects it to work.
    game::sim::GameBoot& Boot(const game::sim::BootOptions& o) {
        boot_.reset();
        game::sim::BootError error;
        boot_ = game::sim::GameBoot::Start(o, &error);
        EXPECT_NE(boot_, nullptr) << error.message;
        return *boot_;
    }
    void Step(int frames, double dt = 1.0 / 30.0) {
        for (int i = 0; i < frames; ++i)
            boot_->runtime().Step(dt);
    }
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * 30))); }
    // Boots the fixture save tests/fixtures/saves/<name>.kvs at 2027-01-04 09:00:00 and steps until the
    // display has shown.
    void BootSave(const std::string& name) {
        game::sim::BootOptions o = Options();
        o.save = std::filesystem::path("tests/fixtures/saves") / (name + ".kvs");
        Boot(o);
        for (int i = 0; i < 30 * 12 && !Ui()->HasShow("HUDPanel"); ++i)
            Step(1);
        ASSERT_TRUE(Ui()->HasShow("HUDPanel"));
        Step(2);
    }
    static Vessmark::UIManager* Ui() { return Vessmark::UIManager::Instance(); }
    // The live panel of the class when it is shown, else null.
    template <class T>
    static T* Shown() {
        T* p = Ui()->FindUI<T>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    std::filesystem::path DataDir() const { return dir_.path() / "data"; }
    const std::filesystem::path& Folder() const { return dir_.path(); }

    TempDir dir_{"minecastle-boot"};
    LogCapture log_;
    std::unique_ptr<game::sim::GameBoot> boot_;

private:
    static void Reset() {
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        // The castle's and the rebirth bonuses' process-wide figures: a turbo on at one test's end would
        // speed the next test's mine.
        game::Battlefield::ResetForTests();
        game::MagicProperty::ResetForTests();
    }
};

}  // namespace testing_support
