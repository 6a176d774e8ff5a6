// Vibration through the Android class "com.vorn.Misc.MiscHelp". Nothing in the game calls it yet.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/android_bridge.h"
#include "foundation/utility/singleton.h"

namespace game {

class Misc {
public:
    static constexpr const char* kClassName = "com.vorn.Misc.MiscHelp";

    // Vibrates for t seconds; ignored while an earlier vibration of this kind still runs (game clock).
    static void Vibrator(float t);
    // A pattern of on and off seconds (at least 2 entries), repeated from `loop` (-1: once).
    static void ContinueVibrator(const std::vector<float>& pattern, int loop);
    static void CancelVibrator();

    // The Android class, fetched once and kept; a missing one is logged and raised.
    static std::shared_ptr<engine::AndroidClass> Class();
};

// Misc's state; tests start each with a new one.
class MiscState : public Singleton<MiscState> {
public:
    float nextTime = 0;
    float cd = 0;
    // Weak: the class belongs to the device, which may go before the process does.
    std::weak_ptr<engine::AndroidClass> cls;
};

}  // namespace game
