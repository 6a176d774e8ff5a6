/*
 * Forwards vibration requests to a Java helper class, converting seconds to whole milliseconds and
 * keeping the class and the time limit in MiscState.
 */
#include "services/native/misc.h"

#include <cstdint>

#include "engine/core/exception.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {

std::shared_ptr<engine::AndroidClass> Misc::Class() {
    auto& state = MiscState::Instance();
    // An expired pointer means the class is gone, so it is looked up again and stored anew.
    if (auto cls = state.cls.lock()) return cls;
    auto cls = engine::AndroidClass::Find(kClassName);
    if (!cls) {
        std::string message = std::string("Android class not found: ") + kClassName;
        engine::Debug::LogError(message);
        throw engine::Exception(message);
    }
    state.cls = cls;
    return cls;
}

void Misc::Vibrator(float t) {
    auto& state = MiscState::Instance();
    const float now = engine::Time::time();
    // With t = 0.5 at time 10, 500 ms are sent and nextTime becomes 10.5: a call at 10.2 is
    // dropped, one at 10.5 passes.
    if (now < state.nextTime) return;
    state.cd = t;
    state.nextTime = now + t;
    Class()->CallStatic("Vibrator", {static_cast<int64_t>(t * 1000)});
}

void Misc::ContinueVibrator(const std::vector<float>& pattern, int loop) {
    // Shorter patterns are dropped silently, and this path ignores nextTime.
    if (pattern.size() < 2) return;
    std::vector<int64_t> ms;
    ms.reserve(pattern.size());
    for (float p : pattern)
        ms.push_back(static_cast<int64_t>(p * 1000));
    Class()->CallStatic("ContinueVibrator", {std::move(ms), static_cast<int32_t>(loop)});
}

void Misc::CancelVibrator() {
    Class()->CallStatic("CancelVibrator");
}

}  // namespace game
