/*
 * Keeps one engine runtime per test over a data folder, fake clock and log that outlive it, so
 * Restart() acts like relaunching the game on the same saves.
 */
#include "tests/support/engine_fixture.h"

#include "engine/save/save_writer.h"

namespace testing_support {

std::filesystem::path TestAssetsDir() {
    return MINECASTLE_TEST_ASSETS_DIR;
}

EngineTest::EngineTest() : clock_(std::make_shared<engine::FakeWallClock>()) {
    options_.dataDir = dataDir_.path();
    options_.overlay = TestAssetsDir();
    options_.wallClock = clock_;
    options_.seed = 12345;
    runtime_ = std::make_unique<engine::Runtime>(options_);
}

EngineTest::~EngineTest() {
    runtime_.reset();
}

void EngineTest::Restart() {
    // Without this reset, make_unique would build the second runtime while the first still lived.
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(options_);
}

void EngineTest::FlushSaves() {
    if (auto* writer = runtime_->FindService<engine::SaveWriter>()) writer->Flush();
}

void EngineTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i)
        runtime_->Step(dt);
}

void EngineTest::StepSeconds(double seconds, double dt) {
    // The 1e-9 slack keeps rounding in the summed frame times from costing an extra frame.
    double end = runtime_->unscaledTime() + seconds - 1e-9;
    while (runtime_->unscaledTime() < end)
        runtime_->Step(dt);
}

}  // namespace testing_support
