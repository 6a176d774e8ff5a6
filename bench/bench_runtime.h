// What every benchmark's runtime starts from: a data folder of its own and a fake wall clock.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace bench {

inline engine::RuntimeOptions RuntimeOptions() {
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    return options;
}

}  // namespace bench
