/*
 * Forwards each call to the current runtime and holds no state of its own, so the answers follow
 * whichever runtime is live at that moment.
 */
#include "engine/platform/application.h"

#include "engine/core/runtime.h"

namespace engine {

// The reference is into the runtime's options; copy the path if it must outlast that runtime.
const std::filesystem::path& Application::persistentDataPath() {
    return Runtime::Current().options().dataDir;
}
const std::string& Application::productName() {
    return Runtime::Current().options().productName;
}
const std::string& Application::identifier() {
    return Runtime::Current().options().identifier;
}
void Application::Quit() {
    Runtime::Current().Quit();
}
bool Application::isQuitting() {
    return Runtime::Current().QuitRequested();
}
int Application::targetFrameRate() {
    return Runtime::Current().targetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    Runtime::Current().SetTargetFrameRate(fps);
}

int SleepTimeout::Get() {
    return Runtime::Current().sleepTimeout();
}
void SleepTimeout::Set(int timeout) {
    Runtime::Current().SetSleepTimeout(timeout);
}

}  // namespace engine
