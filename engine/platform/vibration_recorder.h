// The vibration class of the Android side, "com.vorn.Misc.MiscHelp", with its static calls
//   "Vibrator" (long milliseconds)
//   "ContinueVibrator" (long[] pattern in milliseconds, int loop index, -1 for once)
//   "CancelVibrator" ()
// recorded in order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/android_bridge.h"
#include "engine/platform/recording.h"

namespace engine {

struct Vibration {
    enum class Kind { Once, Pattern, Cancel } kind = Kind::Once;
    int64_t milliseconds = 0;      // Once
    std::vector<int64_t> pattern;  // Pattern
    int32_t loop = -1;             // Pattern
};

class VibrationRecorder : public Recording<Vibration> {
public:
    static constexpr const char* kClassName = "com.vorn.Misc.MiscHelp";

    void Install(AndroidClassRegistry& classes);
};

}  // namespace engine
