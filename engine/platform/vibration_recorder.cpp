#include "engine/platform/vibration_recorder.h"

#include "engine/platform/android_device.h"

namespace engine {

void VibrationRecorder::Install(AndroidClassRegistry& classes) {
    using Kind = Vibration::Kind;
    // The game keeps the class once fetched, so each call finds the live device's recorder.
    auto cls = std::make_shared<AndroidClass>(kClassName);
    cls->StaticMethod("Vibrator", [](const AndroidArgs& a) {
        a.Expect(1);
        AndroidDevice::Get().vibration().Record({Kind::Once, a.Long(0), {}, -1});
    });
    cls->StaticMethod("ContinueVibrator", [](const AndroidArgs& a) {
        a.Expect(2);
        AndroidDevice::Get().vibration().Record({Kind::Pattern, 0, a.LongArray(0), a.Int(1)});
    });
    cls->StaticMethod("CancelVibrator", [](const AndroidArgs& a) {
        a.Expect(0);
        AndroidDevice::Get().vibration().Record({Kind::Cancel, 0, {}, -1});
    });
    classes.Register(std::move(cls));
}

}  // namespace engine
