// The simulated activity with the channel SDK, intents, and messages to scene objects by name.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/android_device.h"
#include "engine/platform/send_message.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AndroidArgs;
using Strings = std::vector<std::string>;

// Receives the channel's messages as a game component would.
class ChannelReceiver : public engine::Component {
public:
    // The message is stored before anything reacts to it, so one that quits or throws still shows
    // up in messages.
    void OnSolvinMsg(const std::string& message) {
        messages.push_back(message);
        // Once set, the flag stays set, so a single delivery on the wrong thread is still visible
        // after many good ones.
        if (!engine::LogStream::OnGameThread()) offGameThread = true;
        if (message == "ON_EXIT_SUCC") engine::Runtime::Current().Quit();
        if (message == "throw") throw engine::Exception("bad message");
    }
    Strings messages;
    // Counts calls of the hook without parameters, which has no text to store.
    int pings = 0;
    bool offGameThread = false;
};

// Makes the component's methods reachable by name. The number after each name is how many
// arguments the hook takes: OnSolvinMsg receives the message, while Ping is called without it.
ENGINE_REGISTRATION(ChannelReceiverForTests) {
    engine::TypeRegistry::Get()
        .Component<ChannelReceiver>("Tests.ChannelReceiver")
        .Method("OnSolvinMsg", 1,
                [](ChannelReceiver& r, const std::vector<std::string>& a) { r.OnSolvinMsg(a.at(0)); })
        .Method("Ping", 0, [](ChannelReceiver& r, const std::vector<std::string>&) { ++r.pings; });
}

// Gets the activity by class name and static field, so calls made on it pass through the bridge's
// argument checks. The channel() accessor below goes to the simulated side directly, for its
// settings and records.
std::shared_ptr<engine::AndroidObject> Activity() {
    return engine::AndroidClass::Find(engine::SimulatedActivity::kPlayerClass)
        ->GetStatic("currentActivity")
        .AsObject();
}

class SimulatedActivityTest : public testing_support::EngineTest {
protected:
    engine::SimulatedActivity& channel() { return engine::AndroidDevice::Get().activity(); }

    // Each call creates a new object, so a second receiver on the same object has to be added
    // through GameObject::Find, as the message test further down does.
    ChannelReceiver* Receiver(const std::string& name = "SDK") {
        return engine::GameObject::Create(name)->AddComponent<ChannelReceiver>();
    }
    // Tells the channel which object and method receive its answers. Until this has run, the
    // channel has no receiver to send to.
    void Init(const std::string& name = "SDK", bool debug = false) {
        Activity()->Call("setParams", {name, "OnSolvinMsg", debug});
    }
};

TEST_F(SimulatedActivityTest, ExitIsAnsweredOnTheGameThreadInTheNextFrame) {
    ChannelReceiver* r = Receiver();
    Init();
    ASSERT_TRUE(channel().params());
    EXPECT_EQ(channel().params()->objectName, "SDK");
    EXPECT_EQ(channel().params()->methodName, "OnSolvinMsg");
    EXPECT_FALSE(channel().params()->debug);

    // The answer is only queued by this call. The next Step delivers it, and the receiver then
    // asks the runtime to quit.
    Activity()->Call("exit");
    EXPECT_TRUE(r->messages.empty());  // not during the call
    Step();
    EXPECT_EQ(r->messages, Strings{"ON_EXIT_SUCC"});
    EXPECT_FALSE(r->offGameThread);
    EXPECT_TRUE(runtime().QuitRequested());
    EXPECT_EQ(channel().CallCount("exit"), 1);
    auto calls = channel().calls();
    // Calls are recorded in order, setParams first and exit second, with their arguments in the
    // same text form that AndroidArgs prints.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "setParams");
    EXPECT_EQ(calls[0].arguments, "(\"SDK\", \"OnSolvinMsg\", false)");
}

TEST_F(SimulatedActivityTest, AnExitDialogLeftOpenAnswersOnceWhenThePlayerChooses) {
    ChannelReceiver* r = Receiver();
    Init();
    // With StayOpen, exit opens the dialog and sends nothing until AnswerExitDialog is called.
    channel().SetExitDialog(engine::SimulatedActivity::ExitDialog::StayOpen);
    Activity()->Call("exit");
    // A second exit while the dialog is open counts as a call but does not lead to a second
    // answer.
    Activity()->Call("exit");
    Step(3);
    EXPECT_TRUE(r->messages.empty());
    EXPECT_TRUE(channel().exitDialogOpen());
    EXPECT_EQ(channel().CallCount("exit"), 2);

    // The result tells whether a dialog was open to be answered. False means the player stays, so
    // the game gets ON_EXIT_CANCELED and no quit is requested.
    EXPECT_TRUE(channel().AnswerExitDialog(false));
    EXPECT_FALSE(channel().AnswerExitDialog(true));  // already closed
    Step();
    EXPECT_EQ(r->messages, Strings{"ON_EXIT_CANCELED"});
    EXPECT_FALSE(runtime().QuitRequested());

    // In this mode exit is answered with a cancel at once, without AnswerExitDialog. The answer
    // still arrives with the next frame.
    channel().SetExitDialog(engine::SimulatedActivity::ExitDialog::Cancel);
    Activity()->Call("exit");
    Step();
    EXPECT_EQ(r->messages, (Strings{"ON_EXIT_CANCELED", "ON_EXIT_CANCELED"}));
    EXPECT_EQ(channel().sentMessages(), (Strings{"ON_EXIT_CANCELED", "ON_EXIT_CANCELED"}));
}

TEST_F(SimulatedActivityTest, WithoutStartParametersTheChannelHasNowhereToAnswer) {
    ChannelReceiver* r = Receiver();
    // Init was left out on purpose: the exit call itself is accepted and counted, but its answer
    // is reported as an error and dropped.
    Activity()->Call("exit");
    Step();
    EXPECT_TRUE(r->messages.empty());
    EXPECT_TRUE(log().Contains(engine::LogType::Error,
                               "\"ON_EXIT_SUCC\" has no receiver (setParams was not called)"));
    // A message sent directly meets the same condition and says so through its return value.
    EXPECT_FALSE(channel().SendChannelMessage("ON_LOGIN_FAILED"));
    EXPECT_EQ(channel().CallCount("exit"), 1);
}

TEST_F(SimulatedActivityTest, LoginAnswersAndTestsSendAnyMessage) {
    ChannelReceiver* r = Receiver();
    Init("SDK", true);
    Activity()->Call("login");
    // The setting applies to later logins only. The first login was already answered with
    // ON_LOGIN_SUCC_OFFLINE, although that answer has not been delivered yet.
    channel().SetLoginAnswer("ON_LOGIN_FAILED");
    Activity()->Call("login");
    channel().SetLoginAnswer("");
    Activity()->Call("login");
    EXPECT_TRUE(channel().SendChannelMessage("ON_LOGIN_SUCC_ONLINE"));
    // One frame delivers everything queued since the start, in the order it was sent.
    Step();
    EXPECT_EQ(r->messages, (Strings{"ON_LOGIN_SUCC_OFFLINE", "ON_LOGIN_FAILED", "ON_LOGIN_SUCC_ONLINE"}));
    // With the debug flag the channel tells what it sends.
    EXPECT_TRUE(log().Contains(engine::LogType::Log, "channel: SDK.OnSolvinMsg (\"ON_LOGIN_FAILED\")"));
}

TEST_F(SimulatedActivityTest, ChannelCallsOfTheWrongShapeAreRefused) {
    // Four ways to get a call wrong follow: an int for the boolean flag, too few arguments, an
    // argument where none is taken, and text where an intent object is needed.
    EXPECT_THROW(Activity()->Call("setParams", {"SDK", "OnSolvinMsg", int32_t{1}}), engine::AndroidException);
    EXPECT_THROW(Activity()->Call("setParams", {"SDK", "OnSolvinMsg"}), engine::AndroidException);
    EXPECT_THROW(Activity()->Call("exit", {true}), engine::AndroidException);
    EXPECT_THROW(Activity()->Call("startActivity", {"market://details?id=x"}), engine::AndroidException);
    // A refused call leaves no trace: the parameters stay unset, and the list of calls does not
    // include it.
    EXPECT_FALSE(channel().params());
    EXPECT_TRUE(channel().calls().empty());
}

TEST_F(SimulatedActivityTest, TheStorePageIntentIsRecorded) {
    // The address is built from the runtime's own identifier, so it follows the game's
    // configuration.
    auto uri = engine::AndroidClass::Find("android.net.Uri")
                   ->CallStatic("parse", {"market://details?id=" + runtime().options().identifier})
                   .AsObject();
    EXPECT_EQ(uri->Call("toString").AsString(), "market://details?id=com.minecastle.game");
    auto intentClass = engine::AndroidClass::Find("android.content.Intent");
    std::string action = intentClass->GetStatic("ACTION_VIEW").AsString();
    // An intent can be made from an action and a Uri object, or without arguments and then filled
    // through its setters, as the share intent below is.
    auto intent = intentClass->New({action, uri});
    Activity()->Call("startActivity", {intent});

    auto share = intentClass->New();
    // Each setter returns an object that takes the next call. AsObject is needed between them
    // because Call gives back an AndroidValue.
    share->Call("setAction", {intentClass->GetStatic("ACTION_SEND").AsString()})
        .AsObject()
        ->Call("setType", {"text/plain"})
        .AsObject()
        ->Call("putExtra", {"android.intent.extra.TEXT", "come and dig"});
    Activity()->Call("startActivity", {share});

    auto intents = channel().startedIntents();
    ASSERT_EQ(intents.size(), 2u);
    EXPECT_EQ(intents[0].action, "android.intent.action.VIEW");
    EXPECT_EQ(intents[0].data, "market://details?id=com.minecastle.game");
    EXPECT_EQ(intents[1].action, "android.intent.action.SEND");
    EXPECT_EQ(intents[1].type, "text/plain");
    // Extras are kept as pairs, with the key first and the text second.
    ASSERT_EQ(intents[1].extras.size(), 1u);
    EXPECT_EQ(intents[1].extras[0].second, "come and dig");
    // The address given as plain text is refused; it has to go through Uri.parse first.
    EXPECT_THROW(intentClass->New({action, "market://not-a-uri"}), engine::AndroidException);
}

TEST_F(SimulatedActivityTest, MessagesByNameReachOnlyRegisteredMethodsOfActiveObjects) {
    ChannelReceiver* a = Receiver("Target");
    // Two components of the same type sit on one object, so a single message has two receivers.
    ChannelReceiver* b = engine::GameObject::Find("Target")->AddComponent<ChannelReceiver>();
    engine::GameObject::Create("Plain");
    ChannelReceiver* hidden = Receiver("Hidden");
    hidden->gameObject()->SetActive(false);

    // The return value is the number of components that received the message, not the number of
    // objects.
    EXPECT_EQ(engine::SendMessageNow("Target", "OnSolvinMsg", "hello"), 2);
    EXPECT_EQ(a->messages, Strings{"hello"});
    EXPECT_EQ(b->messages, Strings{"hello"});
    // Ping is registered with no parameters, so the text is dropped and the hook still runs.
    EXPECT_EQ(engine::SendMessageNow("Target", "Ping", "ignored"), 2);
    EXPECT_EQ(a->pings, 1);

    struct Case {
        const char* object;
        const char* method;
        const char* error;
    };
    // An inactive object is reported just like one that does not exist. An object with no
    // component to take the message, or a method name that was not registered, is reported as
    // having no receiver.
    const Case refused[] = {
        {"Nobody", "OnSolvinMsg", "SendMessage OnSolvinMsg: no active object named \"Nobody\""},
        {"Hidden", "OnSolvinMsg", "SendMessage OnSolvinMsg: no active object named \"Hidden\""},
        {"Plain", "OnSolvinMsg", "SendMessage OnSolvinMsg: \"Plain\" has no receiver"},
        {"Target", "Quit", "SendMessage Quit: \"Target\" has no receiver"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(engine::SendMessageNow(c.object, c.method, "x"), 0);
        EXPECT_TRUE(log().Contains(engine::LogType::Error, c.error));
    }
    EXPECT_TRUE(hidden->messages.empty());

    // An error in the method is reported with the hook and the object; the other receiver still gets it.
    EXPECT_EQ(engine::SendMessageNow("Target", "OnSolvinMsg", "throw"), 2);
    // Both components throw, so the error is logged twice. A receiver that throws still counts in
    // the result, and the exception does not stop the delivery to the next one.
    EXPECT_EQ(log().Count(engine::LogType::Exception, "bad message"), 2);
    EXPECT_EQ(b->messages.back(), "throw");
}

TEST_F(SimulatedActivityTest, MessagesFromOtherThreadsArriveInOrderOnTheGameThread) {
    ChannelReceiver* r = Receiver();
    Init();
    // The other thread only queues its messages; no receiver runs on it.
    std::thread android([this] {
        for (int i = 0; i < 50; ++i)
            channel().SendChannelMessage("m" + std::to_string(i));
    });
    // Joining first means that all 50 messages are queued before the checks, so the outcome does
    // not depend on timing.
    android.join();
    EXPECT_TRUE(r->messages.empty());
    // A single frame has to empty the whole queue, not just take one message from it.
    Step();
    ASSERT_EQ(r->messages.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r->messages[static_cast<size_t>(i)], "m" + std::to_string(i));
    EXPECT_FALSE(r->offGameThread);
}

}  // namespace
