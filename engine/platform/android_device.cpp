/*
 * Wires the simulated classes into one registry when the runtime builds its services, then moves
 * the advert clock in each input phase until the destructor unhooks it.
 */
#include "engine/platform/android_device.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

ENGINE_REGISTRATION(AndroidDevice) {
    Runtime::AddModuleInstaller([](Runtime& rt) { rt.Service<AndroidDevice>(); });
}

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
    // The hook captures this, so it must go before the device does; the removal is skipped once no
    // runtime exists.
    if (Runtime::Exists()) runtime_.RemovePhaseHook(clockHook_);
}

AndroidDevice& AndroidDevice::Get() {
    return Runtime::Current().Service<AndroidDevice>();
}

void AndroidDevice::Stop() {
    adverts_.Stop();
}

}  // namespace engine
