/*
 * Links the game to the channel through the Android activity. Awake gives the activity this
 * object's name and the receiver method, and the channel's replies then arrive in OnSolvinMsg.
 * Leaving takes two steps: Exit only asks the channel, and the game quits when the confirmation
 * comes back.
 */
#include "services/native/solvin_sdk.h"

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/application.h"
#include "engine/platform/simulated_activity.h"

namespace game {

ENGINE_REGISTRATION(SolvinSDK) {
    engine::TypeRegistry::Get()
        .Component<SolvinSDK>("SolvinSDK")
        .Field("isDebug", &SolvinSDK::isDebug)
        .Method(SolvinSDK::kReceiver, 1, [](SolvinSDK& s, const std::vector<std::string>& args) {
            // Registered under the same constant that InitParams passes to the channel, so the two
            // names cannot drift apart.
            s.OnSolvinMsg(args.empty() ? "" : args[0]);
        });
}

void SolvinSDK::Awake() {
    s_instance = this;
    InitParams();
}

void SolvinSDK::OnDestroy() {
    // Cleared only if it still points here, because a newer component may already have taken the
    // place in its Awake.
    if (s_instance.get() == this) s_instance = nullptr;
}

std::shared_ptr<engine::AndroidObject> FindCurrentActivity() {
    auto player = engine::AndroidClass::Find(engine::SimulatedActivity::kPlayerClass);
    if (!player) {
        engine::Debug::LogError(
            fmt::format("the Android class {} was not found", engine::SimulatedActivity::kPlayerClass));
        return nullptr;
    }
    auto activity = player->GetStatic("currentActivity").AsObject();
    if (!activity) engine::Debug::LogError("there is no current Android activity");
    return activity;
}

std::shared_ptr<engine::AndroidObject> SolvinSDK::MainActivity() {
    // Only a found activity is kept; after a null result the next call searches again.
    if (!activity_) activity_ = FindCurrentActivity();
    return activity_;
}

bool SolvinSDK::CallActivity(const char* method, const engine::AndroidArgs& args) {
    try {
        auto activity = MainActivity();
        // No log entry here, since FindCurrentActivity has already written one.
        if (!activity) return false;
        activity->Call(method, args);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("SolvinSDK: {} failed: {}", method, e.what()));
        return false;
    }
}

void SolvinSDK::InitParams() {
    // The object name is read at this moment, so renaming the object later would leave the channel
    // with the old one.
    CallActivity("setParams", {gameObject()->name(), kReceiver, isDebug});
}

void SolvinSDK::Update() {
    // The Android back key.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Exit();
}

void SolvinSDK::Exit() {
    CallActivity("exit");
}

void SolvinSDK::Login() {
    CallActivity("login");
}

void SolvinSDK::OnSolvinMsg(const std::string& msg) {
    // Logged at error level even for ordinary messages, when isDebug is set.
    if (isDebug) engine::Debug::LogError("SolvinSDK: " + msg);
    if (msg == "ON_EXIT_SUCC") {
        OnExit();
    } else if (msg == "ON_EXIT_CANCELED" || msg == "ON_LOGIN_SUCC_OFFLINE" || msg == "ON_LOGIN_SUCC_ONLINE" ||
               msg == "ON_LOGIN_FAILED") {
        // Recognised; nothing to do.
    }
}

void SolvinSDK::OnExit() {
    // On a phone the process may end right after the channel's confirmation: the save must come first.
    PlayerData::Instance().SaveAllData();
    engine::Application::Quit();
}

}  // namespace game
