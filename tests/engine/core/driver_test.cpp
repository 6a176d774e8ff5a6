/*
 * Checks that a fixed-step run turns a length in seconds and a step into a number of frames, and
 * that it turns bad figures down before a frame runs. Each row of the table goes through the two
 * error checks; rows meant to be refused are then also passed to RunFixed, which must throw and
 * leave the frame count as it was. One good run at the end confirms the frame count and the
 * simulated time.
 */
#include "engine/core/driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

using testing_support::EngineTest;

class DriverTest : public EngineTest {};

// A fixed run counts frames as seconds / step; figures that would run for ever, run nothing or overflow the
// count are refused, and nothing is stepped.
TEST_F(DriverTest, FixedRunsRefuseSecondsAndStepsThatMakeNoRun) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds, dt;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1.0 / 60, true},     {0, 1.0 / 60, true},    {engine::kMaxFixedSeconds, 1, true},
        {-1, 1.0 / 60, false},   {nan, 1.0 / 60, false}, {inf, 1.0 / 60, false},
        {1e30, 1.0 / 60, false}, {1, 0, false},          {1, -1, false},
        {1, nan, false},         {1, inf, false},        {1, 1.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s in steps of " << c.dt);
        const bool accepted = !engine::FixedSecondsError(c.seconds) && !engine::FixedStepError(c.dt);
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted) continue;
        const uint64_t before = runtime().frameCount();
        EXPECT_THROW(engine::RunFixed(runtime(), c.seconds, c.dt), std::invalid_argument);
        EXPECT_EQ(runtime().frameCount(), before);
    }
    // 0.1 has no exact binary form, so 1 / 0.1 must still come to 10 frames, not to 9 or 11
    // through rounding.
    const auto r = engine::RunFixed(runtime(), 1, 0.1);
    EXPECT_EQ(r.frames, 10u);
    EXPECT_DOUBLE_EQ(r.simulatedSeconds, 1.0);
}

}  // namespace
