// A fresh engine runtime for one test: temporary data folder, the test assets laid over the game's
// assets, a fake wall clock and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The folder of assets that only tests use.
std::filesystem::path TestAssetsDir();

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Steps whole frames of `dt` seconds.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    // Steps frames of `dt` until at least `seconds` have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    // Waits until the save writer has put every requested save on disk.
    void FlushSaves();

    engine::Runtime& runtime() { return *runtime_; }
    engine::FakeWallClock& clock() { return *clock_; }
    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    LogCapture& log() { return log_; }

    // Options used for the runtime; a test may change them and call Restart().
    engine::RuntimeOptions options_;
    void Restart();

private:
    TempDir dataDir_;
    std::shared_ptr<engine::FakeWallClock> clock_;
    LogCapture log_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
