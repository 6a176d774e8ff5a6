#include "engine/platform/android_device.h"

#include "engine/core/runtime.h"

namespace engine {

AndroidDevice::AndroidDevice(Runtime& runtime)
    : runtime_(runtime), analytics_(runtime.options().dataDir, runtime.wallClock()) {
    adverts_.Install(classes_);
    activity_.Install(classes_);
    vibration_.Install(classes_);
    clockHook_ =
        runtime_.AddPhaseHook(Phase::Input, [this] { adverts_.Advance(runtime_.unscaledDeltaTime()); });
}

AndroidDevice::~AndroidDevice() {
    Stop();
}

AndroidDevice& AndroidDevice::Get() {
    return Runtime::Current().device();
}

void AndroidDevice::Stop() {
    adverts_.Stop();
}

}  // namespace engine
