// Application-level platform values of the live runtime.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct Application {
    // The persistent data folder (save file, preferences, logs); a setting of the runtime.
    static const std::filesystem::path& persistentDataPath();
    static const std::string& productName();
    // The application identifier used by store links.
    static const std::string& identifier();
    static void Quit();
    static bool isQuitting();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

// Screen sleep: -1 never sleeps, -2 follows the system setting.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int Get();
    static void Set(int timeout);
};

}  // namespace engine
