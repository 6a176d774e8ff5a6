// The simulated phone behind the platform calls: the Android classes by name (the channel's advert
// manager, the current activity with the channel SDK, the vibration class, intents), the analytics SDK,
// the share sheet. One lives with each runtime, made when the runtime is built (AndroidDevice::Get());
// tests script and read it.
//
// Its clock is the device clock of the advert manager, moved at the start of each frame's input step by
// the frame's real seconds. When the runtime shuts down the device stops first: no Android callback
// arrives while the scenes are taken down.
#pragma once

#include <memory>

#include "engine/core/runtime.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/simulated_activity.h"
#include "engine/platform/simulated_ad_manager.h"
#include "engine/platform/vibration_recorder.h"

namespace engine {

class AndroidDevice : public RuntimeService {
public:
    explicit AndroidDevice(Runtime& runtime);
    ~AndroidDevice() override;
    AndroidDevice(const AndroidDevice&) = delete;
    AndroidDevice& operator=(const AndroidDevice&) = delete;

    // The live runtime's device.
    static AndroidDevice& Get();

    AndroidClassRegistry& classes() { return classes_; }
    SimulatedAdManager& adverts() { return adverts_; }
    SimulatedActivity& activity() { return activity_; }
    AnalyticsRecorder& analytics() { return analytics_; }
    ShareRecorder& share() { return share_; }
    VibrationRecorder& vibration() { return vibration_; }

    // Stops the Android side's threads; later answers are dropped.
    void Stop();
    void ShutdownBegins() override { Stop(); }

private:
    Runtime& runtime_;
    AndroidClassRegistry classes_;
    SimulatedAdManager adverts_;
    SimulatedActivity activity_;
    AnalyticsRecorder analytics_;
    ShareRecorder share_;
    VibrationRecorder vibration_;
    int clockHook_ = 0;
};

}  // namespace engine
