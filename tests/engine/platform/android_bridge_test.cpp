// The Android bridge: typed values, classes by name with static calls and fields, objects, proxies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/android_device.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AndroidArgs;
using engine::AndroidException;
using engine::AndroidValue;
using Kind = engine::AndroidValue::Kind;

// The message of the AndroidException the call raises, or "" when it raises none.
template <class F>
std::string Refusal(F&& call) {
    // Only AndroidException is turned into text here. Any other exception type passes through the
    // helper, so an unrelated failure cannot be mistaken for a refusal.
    try {
        call();
    } catch (const AndroidException& e) {
        return e.what();
    }
    return "";
}

TEST(AndroidValue, EachKindReadsBackAndRefusesTheOthers) {
    // Kept in a named variable because it is used twice: the table stores it as an Object value,
    // and the last check below tries to read it as a proxy.
    auto object = std::make_shared<engine::AndroidObject>("com.example.Thing");
    struct Case {
        AndroidValue value;
        Kind kind;
        std::string text;
    };
    // The C++ type of each entry picks the kind, so the explicit integer widths matter: 7 as
    // int32_t prints as "7", while 300 as int64_t prints as "300L". The last row passes a typed
    // object pointer that holds nothing and must become Null, not an Object without a target.
    const Case cases[] = {
        {AndroidValue(), Kind::Null, "null"},
        {true, Kind::Bool, "true"},
        {int32_t{7}, Kind::Int, "7"},
        {int64_t{300}, Kind::Long, "300L"},
        {"market://details?id=x", Kind::String, "\"market://details?id=x\""},
        {std::vector<int64_t>{100, 50}, Kind::LongArray, "[100, 50]"},
        {object, Kind::Object, "<com.example.Thing>"},
        {std::shared_ptr<engine::AndroidObject>(), Kind::Null, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
    // A literal text stays a string (never a boolean), an int never passes as a long.
    EXPECT_EQ(AndroidValue("x").kind(), Kind::String);
    // The message gives the wanted type first and the held type second. Even int to long is
    // refused, although the number would fit, because the bridge keeps the two as distinct types.
    EXPECT_EQ(Refusal([] { AndroidValue(int32_t{1}).AsLong(); }), "expected a long, got an int");
    EXPECT_EQ(Refusal([] { AndroidValue(int64_t{1}).AsInt(); }), "expected an int, got a long");
    EXPECT_EQ(Refusal([] { AndroidValue("1").AsBool(); }), "expected a boolean, got a string");
    EXPECT_EQ(Refusal([] { AndroidValue().AsString(); }), "expected a string, got null");
    // A null reference is a valid object or proxy argument.
    EXPECT_EQ(AndroidValue().AsObject(), nullptr);
    // Null reads back as a null pointer here, whereas AsString above refuses it. Code that takes
    // an object or a proxy therefore has to check the pointer itself.
    EXPECT_EQ(AndroidValue().AsProxy(), nullptr);
    EXPECT_EQ(Refusal([&] { AndroidValue(object).AsProxy(); }), "expected a proxy, got an object");
}

// Getters count positions from 0 but messages count from 1, so a failed Int(1) is reported as
// argument 2.
TEST(AndroidArgs, GettersNameTheArgumentThatDoesNotFit) {
    AndroidArgs args{"id", int64_t{5}};
    EXPECT_EQ(args.String(0), "id");
    EXPECT_EQ(args.Long(1), 5);
    EXPECT_EQ(Refusal([&] { args.Int(1); }), "argument 2: expected an int, got a long");
    // Index 2 is one past the two given arguments. It is refused with the number given, which
    // keeps an absent argument apart from one of the wrong type.
    EXPECT_EQ(Refusal([&] { args.Bool(2); }), "argument 3 is missing (2 given)");
    // Expect wants the exact count and fails in both directions: 2 given for 3 wanted here, 1
    // given for 0 wanted on the next line.
    EXPECT_EQ(Refusal([&] { args.Expect(3); }), "takes 3 arguments, got 2");
    EXPECT_EQ(Refusal([&] { AndroidArgs{"x"}.Expect(0); }), "takes 0 arguments, got 1");
    EXPECT_EQ(args.ToString(), "(\"id\", 5L)");
}

// The registry is looked up through the device at every call, so the fixture holds no reference of
// its own.
class AndroidBridgeTest : public testing_support::EngineTest {
protected:
    engine::AndroidClassRegistry& classes() { return engine::AndroidDevice::Get().classes(); }
};

TEST_F(AndroidBridgeTest, ClassesByNameWithStaticCallsFieldsAndConstructors) {
    // A native object whose methods are lambdas registered by name in the constructor. They
    // capture this, so they rely on the Counter staying at its address; creating it with
    // make_shared keeps it in place.
    struct Counter : engine::AndroidObject {
        explicit Counter(int64_t start) : AndroidObject("com.example.Counter"), value(start) {
            Method("add", [this](const AndroidArgs& a) {
                a.Expect(1);
                value += a.Long(0);
                return AndroidValue(value);
            });
            // This handler returns nothing, and the caller then receives a Null value, which the
            // IsNull check below relies on.
            Method("reset", [this](const AndroidArgs&) { value = 0; });
        }
        int64_t value;
    };
    auto cls = std::make_shared<engine::AndroidClass>("com.example.Counter");
    // The registration calls chain, so a class is described in one expression. The constructor
    // lambda accepts either no argument, starting at 0, or one long.
    cls->StaticField("MAX", int32_t{99})
        .StaticMethod("twice", [](const AndroidArgs& a) { return AndroidValue(a.String(0) + a.String(0)); })
        .SetConstructor(
            [](const AndroidArgs& a) { return std::make_shared<Counter>(a.empty() ? 0 : a.Long(0)); });
    classes().Register(cls);

    auto found = engine::AndroidClass::Find("com.example.Counter");
    ASSERT_EQ(found, cls);
    EXPECT_EQ(found->CallStatic("twice", {"ab"}).AsString(), "abab");
    EXPECT_EQ(found->GetStatic("MAX").AsInt(), 99);
    // Setting replaces the value of a declared field only. The MIN checks below show that an
    // unknown name is refused and not created.
    found->SetStatic("MAX", int32_t{5});
    EXPECT_EQ(found->GetStatic("MAX").AsInt(), 5);

    // Traced through the handlers: start 10, add 5 gives 15, reset sets 0, add 1 gives 1.
    auto counter = found->New({int64_t{10}});
    EXPECT_EQ(counter->Call("add", {int64_t{5}}).AsLong(), 15);
    EXPECT_TRUE(counter->Call("reset").IsNull());
    EXPECT_EQ(counter->Call("add", {int64_t{1}}).AsLong(), 1);

    // The argument error raised inside the handler comes out with the class and method in front,
    // or with "new" and the class for a constructor. Long(0) throws before the addition, so the
    // total stays as it was.
    EXPECT_EQ(Refusal([&] { counter->Call("add", {int32_t{1}}); }),
              "com.example.Counter.add: argument 1: expected a long, got an int");
    EXPECT_EQ(Refusal([&] { counter->Call("sub", {int64_t{1}}); }), "com.example.Counter has no method sub");
    EXPECT_EQ(Refusal([&] { found->GetStatic("MIN"); }), "com.example.Counter has no static field MIN");
    EXPECT_EQ(Refusal([&] { found->SetStatic("MIN", true); }), "com.example.Counter has no static field MIN");
    EXPECT_EQ(Refusal([&] { found->New({"ten"}); }),
              "new com.example.Counter: argument 1: expected a long, got a string");
    // No SetConstructor was called on this class, so New has nothing to run and refuses.
    EXPECT_EQ(Refusal([] { engine::AndroidClass("com.example.Static").New(); }),
              "com.example.Static cannot be constructed");

    // Unregistering ends the lookup by name only; cls and found still own the class.
    classes().Unregister("com.example.Counter");
    EXPECT_EQ(engine::AndroidClass::Find("com.example.Counter"), nullptr);
}

TEST_F(AndroidBridgeTest, TheDeviceOffersTheClassesTheGameReaches) {
    for (const char* name : {"com.vorn.solvin.AdManager", "com.vorn.Misc.MiscHelp", "android.content.Intent",
                             "android.net.Uri", engine::SimulatedActivity::kPlayerClass}) {
        EXPECT_NE(engine::AndroidClass::Find(name), nullptr) << name;
    }
    // An unknown class gives a null pointer, not an exception, unlike an unknown method or field.
    EXPECT_EQ(engine::AndroidClass::Find("com.vorn.solvin.Nothing"), nullptr);
    auto activity = engine::AndroidClass::Find(engine::SimulatedActivity::kPlayerClass)
                        ->GetStatic("currentActivity")
                        .AsObject();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->className(), engine::SimulatedActivity::kClassName);
    auto manager =
        engine::AndroidClass::Find("com.vorn.solvin.AdManager")->CallStatic("getInstance").AsObject();
    // Two calls must return the same pointer: getInstance hands out one shared manager, not a new
    // one per call.
    EXPECT_EQ(manager,
              engine::AndroidClass::Find("com.vorn.solvin.AdManager")->CallStatic("getInstance").AsObject());
    EXPECT_TRUE(manager->HasMethod("showInserAd"));
    EXPECT_EQ(Refusal([] {
                  engine::AndroidClass::Find("com.vorn.solvin.AdManager")->CallStatic("getInstance", {1});
              }),
              "com.vorn.solvin.AdManager.getInstance: takes 0 arguments, got 1");
}

TEST(AndroidProxy, ImplementsOneInterfaceAndAnswersOnlyItsMethods) {
    // Handlers are registered with On, and as in Counter they capture this, so the listener must
    // outlive any call made to it.
    struct Listener : engine::AndroidProxy {
        Listener() : AndroidProxy("com.example.IListener") {
            On("onValue", [this](const AndroidArgs& a) { got.push_back(a.Int(0)); });
            On("name", [](const AndroidArgs&) { return AndroidValue("listener"); });
        }
        std::vector<int32_t> got;
    };
    Listener l;
    EXPECT_TRUE(l.Implements("com.example.IListener"));
    EXPECT_FALSE(l.Implements("com.example.IOther"));
    l.Invoke("onValue", {int32_t{3}});
    l.Invoke("onValue", {int32_t{4}});
    EXPECT_EQ(l.got, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(l.Invoke("name", {}).AsString(), "listener");
    EXPECT_TRUE(l.Handles("onValue"));
    // The prefix is the interface name passed to the AndroidProxy constructor, not the name of the
    // C++ struct.
    EXPECT_EQ(Refusal([&] { l.Invoke("onOther", {}); }), "com.example.IListener has no method onOther");
    // Text is not parsed into a number: "3" is refused where an int is read.
    EXPECT_EQ(Refusal([&] { l.Invoke("onValue", {"3"}); }),
              "com.example.IListener.onValue: argument 1: expected an int, got a string");
}

}  // namespace
