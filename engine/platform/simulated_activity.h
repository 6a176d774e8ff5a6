// The simulated current activity and the publishing channel's SDK on it.
//
// The activity is the static field "currentActivity" of the engine's Android player class
// (kPlayerClass). Its methods:
//   "setParams" (receiver object name, receiver method name, debug flag)   the channel's start parameters
//   "exit" ()            the channel's exit dialog; its answer goes to the receiver
//   "login" ()           the channel's login; its answer goes to the receiver
//   "startActivity" (intent)
// The channel answers by calling the receiver's text method (registered with TypeBuilder::Method) with
// one string, on the game thread in the next frame: "ON_EXIT_SUCC", "ON_EXIT_CANCELED",
// "ON_LOGIN_SUCC_OFFLINE", ... Tests and the window send any message with SendChannelMessage.
//
// Intents: "android.content.Intent" (constructors (), (action), (action, uri); "setAction", "setData",
// "setType", "putExtra" (key, text), "getAction", "getDataString"; static "ACTION_VIEW", "ACTION_SEND")
// and "android.net.Uri" (static "parse" (text); "toString").
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/android_bridge.h"

namespace engine {

class SimulatedActivity {
public:
    static constexpr const char* kPlayerClass = "com.minecastle.engine.GamePlayer";
    static constexpr const char* kClassName = "com.minecastle.engine.GameActivity";
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kUriClass = "android.net.Uri";
    static constexpr const char* kActionView = "android.intent.action.VIEW";
    static constexpr const char* kActionSend = "android.intent.action.SEND";

    // What the exit dialog does when "exit" opens it.
    enum class ExitDialog { Confirm, Cancel, StayOpen };

    struct ChannelParams {
        std::string objectName;
        std::string methodName;
        bool debug = false;
    };
    struct Call {
        std::string method;
        std::string arguments;  // readable form, "(\"SDK\", \"OnSolvinMsg\", false)"
    };
    struct Intent {
        std::string action;
        std::string data;
        std::string type;
        std::vector<std::pair<std::string, std::string>> extras;
    };

    // Defines the player class, the activity and the intent classes on the device.
    void Install(AndroidClassRegistry& classes);

    std::optional<ChannelParams> params() const;
    std::vector<Call> calls() const;
    int CallCount(std::string_view method) const;
    std::vector<Intent> startedIntents() const;
    // Messages the channel sent to the receiver, in order.
    std::vector<std::string> sentMessages() const;

    void SetExitDialog(ExitDialog behaviour);
    bool exitDialogOpen() const;
    // Closes an open exit dialog as the player would: "ON_EXIT_SUCC" or "ON_EXIT_CANCELED". False when
    // no dialog is open.
    bool AnswerExitDialog(bool confirm);
    // The answer to "login" (none when empty).
    void SetLoginAnswer(std::string message);

    // Sends a channel message to the receiver named by "setParams"; false (and an error on the log)
    // before "setParams". Safe from any thread.
    bool SendChannelMessage(std::string message);

private:
    void SetParams(const AndroidArgs& args);
    void Exit(const AndroidArgs& args);
    void Login(const AndroidArgs& args);
    void StartActivity(const AndroidArgs& args);
    void Record(std::string method, const AndroidArgs& args);

    mutable std::mutex mutex_;
    std::optional<ChannelParams> params_;
    std::vector<Call> calls_;
    std::vector<Intent> intents_;
    std::vector<std::string> sent_;
    ExitDialog exitDialog_ = ExitDialog::Confirm;
    bool dialogOpen_ = false;
    std::string loginAnswer_ = "ON_LOGIN_SUCC_OFFLINE";
};

}  // namespace engine
