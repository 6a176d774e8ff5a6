// The publishing channel's SDK on the current Android activity: the start parameters, the exit dialog on
// the back key, and the channel's messages, which reach OnSolvinMsg of this object by name.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/android_bridge.h"

namespace game {

// The current Android activity (the static "currentActivity" of the engine's player class); null, with an
// error on the log, when there is none.
std::shared_ptr<engine::AndroidObject> FindCurrentActivity();

class SolvinSDK : public engine::Component {
public:
    static constexpr const char* kReceiver = "OnSolvinMsg";

    // Editor: passed to the channel, and every message is logged.
    bool isDebug = false;

    static SolvinSDK* Instance() { return s_instance.get(); }

    // The current activity, fetched once and kept.
    std::shared_ptr<engine::AndroidObject> MainActivity();

    void InitParams();
    void Exit();
    void Login();
    // "ON_EXIT_SUCC" saves the game and quits; the other channel messages change nothing.
    void OnSolvinMsg(const std::string& msg);
    void OnExit();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Calls a method of the activity; false (with the error logged) when it cannot be made.
    bool CallActivity(const char* method, const engine::AndroidArgs& args = {});

    std::shared_ptr<engine::AndroidObject> activity_;
    static inline engine::Handle<SolvinSDK> s_instance;
};

}  // namespace game
