/*
 * Simulates the channel's activity and the intent classes used with it. Game calls arrive as named
 * methods on a shared activity object, which forwards them to the live device's recorder; that
 * checks the arguments, records the call and, for exit and login, may answer with a text message.
 * Answers go to the object and method named by the latest setParams call, so without one the
 * answer is dropped with an error. One mutex guards the recorded state, and it is released before
 * calling a helper that locks it again.
 */
#include "engine/platform/simulated_activity.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/android_device.h"
#include "engine/platform/send_message.h"

namespace engine {

namespace {

// The activity of the live device: the game keeps the Android object once fetched, possibly across
// runtimes, so each call finds the recorder anew.
SimulatedActivity& LiveActivity() {
    return AndroidDevice::Get().activity();
}

class Uri : public AndroidObject {
public:
    explicit Uri(std::string text) : AndroidObject(SimulatedActivity::kUriClass), text_(std::move(text)) {
        // The handler may capture this because the method table is a member of the same object,
        // which cannot be copied.
        Method("toString", [this](const AndroidArgs& a) {
            a.Expect(0);
            return AndroidValue(text_);
        });
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Used on the thread that made it, like an Android intent.
class IntentObject : public AndroidObject {
public:
    IntentObject() : AndroidObject(SimulatedActivity::kIntentClass) {
        Method("setAction", [this](const AndroidArgs& a) {
            a.Expect(1);
            intent.action = a.String(0);
            // Returning the object itself lets calls be chained. shared_from_this needs an owning
            // shared_ptr, which exists by the time a handler runs but not yet in the constructor.
            return AndroidValue(shared_from_this());
        });
        Method("setData", [this](const AndroidArgs& a) {
            a.Expect(1);
            intent.data = UriText(a, 0);
            return AndroidValue(shared_from_this());
        });
        Method("setType", [this](const AndroidArgs& a) {
            a.Expect(1);
            intent.type = a.String(0);
            return AndroidValue(shared_from_this());
        });
        Method("putExtra", [this](const AndroidArgs& a) {
            a.Expect(2);
            // Extras are appended, so a repeated key gives two entries in call order.
            intent.extras.emplace_back(a.String(0), a.String(1));
            return AndroidValue(shared_from_this());
        });
        Method("getAction", [this](const AndroidArgs& a) {
            a.Expect(0);
            return AndroidValue(intent.action);
        });
        Method("getDataString", [this](const AndroidArgs& a) {
            a.Expect(0);
            return AndroidValue(intent.data);
        });
    }

    static std::string UriText(const AndroidArgs& a, size_t i) {
        // An object of another class becomes null in the cast and raises below. Positions are
        // reported from one, so index 1 reads "argument 2".
        auto uri = std::dynamic_pointer_cast<Uri>(a.Object(i));
        if (!uri)
            throw AndroidException(
                fmt::format("argument {}: expected an {}", i + 1, SimulatedActivity::kUriClass));
        return uri->text();
    }

    SimulatedActivity::Intent intent;
};

}  // namespace

void SimulatedActivity::Install(AndroidClassRegistry& classes) {
    struct Activity : AndroidObject {
        Activity() : AndroidObject(kClassName) {
            Method("setParams", [](const AndroidArgs& a) { LiveActivity().SetParams(a); });
            Method("exit", [](const AndroidArgs& a) { LiveActivity().Exit(a); });
            Method("login", [](const AndroidArgs& a) { LiveActivity().Login(a); });
            Method("startActivity", [](const AndroidArgs& a) { LiveActivity().StartActivity(a); });
        }
    };
    // A function-local static, so each install publishes the same activity object; this works
    // because its handlers keep no state.
    static const std::shared_ptr<AndroidObject> activity = std::make_shared<Activity>();

    auto player = std::make_shared<AndroidClass>(kPlayerClass);
    player->StaticField("currentActivity", activity);
    classes.Register(std::move(player));

    auto uri = std::make_shared<AndroidClass>(kUriClass);
    uri->StaticMethod("parse", [](const AndroidArgs& a) {
        a.Expect(1);
        return AndroidValue(std::make_shared<Uri>(a.String(0)));
    });
    classes.Register(std::move(uri));

    auto intent = std::make_shared<AndroidClass>(kIntentClass);
    intent->StaticField("ACTION_VIEW", kActionView).StaticField("ACTION_SEND", kActionSend);
    intent->SetConstructor([](const AndroidArgs& a) -> std::shared_ptr<AndroidObject> {
        // Up to two arguments are accepted: the first sets the action, the second the data. With
        // three, Expect(2) is bound to raise.
        if (a.size() > 2) a.Expect(2);
        auto made = std::make_shared<IntentObject>();
        if (a.size() >= 1) made->intent.action = a.String(0);
        if (a.size() == 2) made->intent.data = IntentObject::UriText(a, 1);
        return made;
    });
    classes.Register(std::move(intent));
}

// ---- the channel's calls ---------------------------------------------------------------------------

void SimulatedActivity::Record(std::string method, const AndroidArgs& args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(method), args.ToString()});
}

void SimulatedActivity::SetParams(const AndroidArgs& args) {
    args.Expect(3);
    // Read before anything is recorded, so a wrong argument raises and leaves both the call list
    // and the earlier parameters unchanged.
    ChannelParams p{args.String(0), args.String(1), args.Bool(2)};
    Record("setParams", args);
    std::lock_guard lock(mutex_);
    params_ = std::move(p);
}

void SimulatedActivity::Exit(const AndroidArgs& args) {
    args.Expect(0);
    Record("exit", args);
    ExitDialog behaviour;
    {
        std::lock_guard lock(mutex_);
        behaviour = exitDialog_;
        // A second back press while the dialog shows changes nothing.
        if (behaviour == ExitDialog::StayOpen || dialogOpen_) {
            // With StayOpen no message goes out until AnswerExitDialog. An open dialog also holds
            // back a later exit call, even if the behaviour has since been set to Confirm.
            dialogOpen_ = true;
            return;
        }
    }
    SendChannelMessage(behaviour == ExitDialog::Confirm ? "ON_EXIT_SUCC" : "ON_EXIT_CANCELED");
}

void SimulatedActivity::Login(const AndroidArgs& args) {
    args.Expect(0);
    Record("login", args);
    std::string answer;
    {
        std::lock_guard lock(mutex_);
        answer = loginAnswer_;
    }
    // An empty answer leaves the login recorded but unanswered.
    if (!answer.empty()) SendChannelMessage(std::move(answer));
}

void SimulatedActivity::StartActivity(const AndroidArgs& args) {
    args.Expect(1);
    auto intent = std::dynamic_pointer_cast<IntentObject>(args.Object(0));
    if (!intent) throw AndroidException(fmt::format("argument 1: expected an {}", kIntentClass));
    Record("startActivity", args);
    std::lock_guard lock(mutex_);
    // Stores a copy, so later setters on the same intent object do not alter the recorded entry.
    intents_.push_back(intent->intent);
}

// ---- tests and the window --------------------------------------------------------------------------

bool SimulatedActivity::SendChannelMessage(std::string message) {
    ChannelParams p;
    {
        std::lock_guard lock(mutex_);
        if (!params_) {
            Debug::LogError(
                fmt::format("channel: \"{}\" has no receiver (setParams was not called)", message));
            return false;
        }
        // The copy fixes the receiver for this message, even if another thread calls setParams
        // once the lock is released.
        p = *params_;
        sent_.push_back(message);
    }
    if (p.debug) Debug::Log(fmt::format("channel: {}.{} (\"{}\")", p.objectName, p.methodName, message));
    // Only queued for the game thread here, so true means the message was posted, not that a
    // component received it.
    engine::SendMessage(p.objectName, p.methodName, std::move(message));
    return true;
}

bool SimulatedActivity::AnswerExitDialog(bool confirm) {
    {
        std::lock_guard lock(mutex_);
        // Checked and cleared under one lock, so of two competing answers only one sends a
        // message. False can also mean that the dialog was open and is now closed, but no
        // parameters were set.
        if (!dialogOpen_) return false;
        dialogOpen_ = false;
    }
    return SendChannelMessage(confirm ? "ON_EXIT_SUCC" : "ON_EXIT_CANCELED");
}

void SimulatedActivity::SetExitDialog(ExitDialog behaviour) {
    std::lock_guard lock(mutex_);
    exitDialog_ = behaviour;
}

bool SimulatedActivity::exitDialogOpen() const {
    std::lock_guard lock(mutex_);
    return dialogOpen_;
}

void SimulatedActivity::SetLoginAnswer(std::string message) {
    std::lock_guard lock(mutex_);
    loginAnswer_ = std::move(message);
}

std::optional<SimulatedActivity::ChannelParams> SimulatedActivity::params() const {
    std::lock_guard lock(mutex_);
    return params_;
}

std::vector<SimulatedActivity::Call> SimulatedActivity::calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads add calls.
    std::lock_guard lock(mutex_);
    return calls_;
}

int SimulatedActivity::CallCount(std::string_view method) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

std::vector<SimulatedActivity::Intent> SimulatedActivity::startedIntents() const {
    std::lock_guard lock(mutex_);
    return intents_;
}

std::vector<std::string> SimulatedActivity::sentMessages() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

}  // namespace engine
