// What a runtime is built with reaches the code that boots on it.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

class RuntimeOptionsTest : public testing_support::EngineTest {};

// The debug command service is on unless the runtime is built without it; the bootstrap reads the flag
// from the live runtime, so each runtime answers its own.
TEST_F(RuntimeOptionsTest, TheDebugCommandServiceFlagIsOnByDefaultAndFollowsEachRuntime) {
    EXPECT_TRUE(engine::RuntimeOptions{}.debugCommandService);
    EXPECT_TRUE(engine::Runtime::Current().options().debugCommandService);
    options_.debugCommandService = false;
    Restart();
    EXPECT_FALSE(engine::Runtime::Current().options().debugCommandService);
    options_.debugCommandService = true;
    Restart();
    EXPECT_TRUE(engine::Runtime::Current().options().debugCommandService);
}

}  // namespace
