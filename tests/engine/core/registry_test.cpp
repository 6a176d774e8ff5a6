// Fields and methods through the type registry, over the shapes a component's class takes. The pointer
// handed around is the object's address as its own registered type; each field and method sees it up-cast
// to the type that registered it, so the right member is reached under multiple inheritance and nothing
// beside it is touched.
#include "engine/core/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "engine/core/persistent_event.h"
#include "engine/platform/send_message.h"
#include "engine/resources/prefab.h"
#include "tests/support/engine_fixture.h"

namespace registry_tests {

// Words that must keep their value around every written member.
struct Guard {
    // The pattern written into each word and compared again later; a stray write goes unnoticed
    // only if it leaves this same value.
    static constexpr uint32_t kWord = 0xA5A5A5A5u;
    std::array<uint32_t, 6> words;
    Guard() { words.fill(kWord); }
    // True while no word has changed since construction. Nothing writes to the words on purpose,
    // so false means that a write missed its member.
    bool Intact() const {
        return std::all_of(words.begin(), words.end(), [](uint32_t w) { return w == kWord; });
    }
};

// A first base with data of its own and a virtual table, so the registered base after it sits at an offset.
struct Pad {
    virtual ~Pad() = default;
    Guard pad;
};

// A listener interface a component implements, named first among its bases.
struct Listener {
    virtual ~Listener() = default;
    virtual void Heard(int) = 0;
};

// The registered members lie between two guards, so a write that falls slightly short of them or
// runs past them is seen.
class SingleBase : public engine::Component {
public:
    Guard before;
    int a = 0;
    std::string s;
    Guard after;
};
// The plain case: one line of bases and one field added by the derived class.
class Single : public SingleBase {
public:
    int b = 0;
    Guard tail;
};

// Has the members of SingleBase but is a type of its own, so the same field names can be tested
// behind another base.
class SecondBase : public engine::Component {
public:
    Guard before;
    int a = 0;
    std::string s;
    Guard after;
};
// Pad comes first, so the SecondBase part does not start where the object does. An address of the
// whole object must be adjusted before a field of SecondBase is used on it.
class Second : public Pad, public SecondBase {
public:
    int b = 0;
    Guard tail;
};

// Here the component base itself comes second, and the fields are registered on the class
// directly, with no registered base in between.
class Hearing : public Listener, public engine::Component {
public:
    Guard before;
    int a = 0;
    std::string s;
    Guard after;
    void Heard(int) override {}
};

// Supplies the field that the derived class declares again under the same name.
class HiddenBase : public engine::Component {
public:
    Guard before;
    int value = 0;
    Guard after;
};
// Each object holds two integers called value, its own and the one in HiddenBase, so a write to
// the wrong one can be told apart.
class Hiding : public Pad, public HiddenBase {
public:
    int value = 0;
    Guard tail;
};

// Keeps a count and the last argument, so a test can tell how often the method ran and which call
// came last.
class CalledBase : public engine::Component {
public:
    Guard before;
    int calls = 0;
    std::string last;
    Guard after;
};
// Registers no field or method of its own: whatever is found on it by name belongs to CalledBase,
// which lies behind Pad.
class Caller : public Pad, public CalledBase {
public:
    Guard tail;
};

// Covers a field that holds references to scene objects, which must be resolved on reading and
// mapped to the new children on copying.
class ListBase : public engine::Component {
public:
    Guard before;
    std::vector<engine::Handle<engine::GameObject>> targets;
    Guard after;
};
class Listed : public Pad, public ListBase {
public:
    Guard tail;
};

}  // namespace registry_tests

// Each base is registered ahead of the type that names it through Base, and a derived type
// registers only the fields it adds. The names given here are the ones the templates below use.
ENGINE_REGISTRATION(RegistryTestShapes) {
    using namespace registry_tests;
    auto& r = engine::TypeRegistry::Get();
    r.Component<SingleBase>("RegistryTests.SingleBase").Field("a", &SingleBase::a).Field("s", &SingleBase::s);
    r.Component<Single>("RegistryTests.Single").Base<SingleBase>().Field("b", &Single::b);
    r.Component<SecondBase>("RegistryTests.SecondBase").Field("a", &SecondBase::a).Field("s", &SecondBase::s);
    r.Component<Second>("RegistryTests.Second").Base<SecondBase>().Field("b", &Second::b);
    r.Component<Hearing>("RegistryTests.Hearing").Field("a", &Hearing::a).Field("s", &Hearing::s);
    r.Component<HiddenBase>("RegistryTests.HiddenBase").Field("value", &HiddenBase::value);
    // The same name is already registered on the base. Lookups starting from Hiding must prefer
    // this entry.
    r.Component<Hiding>("RegistryTests.Hiding").Base<HiddenBase>().Field("value", &Hiding::value);
    r.Component<CalledBase>("RegistryTests.CalledBase")
        .Field("calls", &CalledBase::calls)
        .Method("Bump", 1, [](CalledBase& c, const std::vector<std::string>& args) {
            ++c.calls;
            // at() throws on an empty argument list instead of reading past its end.
            c.last = args.at(0);
        });
    r.Component<Caller>("RegistryTests.Caller").Base<CalledBase>();
    r.Component<ListBase>("RegistryTests.ListBase").Field("targets", &ListBase::targets);
    r.Component<Listed>("RegistryTests.Listed").Base<ListBase>();
}

namespace {

using namespace registry_tests;
using engine::Component;
using engine::GameObject;
using engine::Json;

class RegistryTest : public testing_support::EngineTest {};

// One row of the table: what goes in through the template, what must come out through the
// registry, and a check on the real C++ members. The two sets of values differ only for
// references, which go in by name and come out by child index.
struct Shape {
    const char* name;
    const char* type;  // the template's component type
    Json fields;       // what the template writes
    Json readBack;     // what the registry reads back (references in copy form: child indices)
    // Checks the members and the guard words of `c` on `host`; may go on through other callers.
    std::function<void(GameObject* host, Component* c)> check;
};

// The named child must exist, since the transform found is used at once.
GameObject* Child(GameObject* host, const char* name) {
    return host->transform()->Find(name)->gameObject();
}

TEST_F(RegistryTest, FieldsAndMethodsReachTheirMembersUnderEveryShape) {
    const Shape shapes[] = {
        {"single inheritance",
         "RegistryTests.Single",
         {{"a", 1}, {"s", "one"}, {"b", 2}},
         {{"a", 1}, {"s", "one"}, {"b", 2}},
         [](GameObject*, Component* c) {
             // Goes from the component part to the whole object, whatever the offset between them,
             // and gives null if the template built another class. The assertion after it leaves
             // only this lambda, so the remaining rows still run.
             auto* o = dynamic_cast<Single*>(c);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->a, 1);
             EXPECT_EQ(o->s, "one");
             EXPECT_EQ(o->b, 2);
             EXPECT_TRUE(o->before.Intact() && o->after.Intact() && o->tail.Intact());
         }},
        {"a second base with fields",
         "RegistryTests.Second",
         {{"a", 3}, {"s", "two"}, {"b", 4}},
         {{"a", 3}, {"s", "two"}, {"b", 4}},
         [](GameObject*, Component* c) {
             auto* o = dynamic_cast<Second*>(c);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->a, 3);
             EXPECT_EQ(o->s, "two");
             EXPECT_EQ(o->b, 4);
             // The pad guard matters most here: a write made through an unadjusted address would
             // land near the start of the object, where Pad lies.
             EXPECT_TRUE(o->pad.Intact() && o->before.Intact() && o->after.Intact() && o->tail.Intact());
         }},
        {"a listener interface first",
         "RegistryTests.Hearing",
         {{"a", 5}, {"s", "three"}},
         {{"a", 5}, {"s", "three"}},
         [](GameObject*, Component* c) {
             auto* o = dynamic_cast<Hearing*>(c);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->a, 5);
             EXPECT_EQ(o->s, "three");
             EXPECT_TRUE(o->before.Intact() && o->after.Intact());
         }},
        {"a field hidden by a later one of its name",
         "RegistryTests.Hiding",
         {{"value", 6}},
         {{"value", 6}},
         [](GameObject*, Component* c) {
             auto* o = dynamic_cast<Hiding*>(c);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->value, 6);
             // The base's field of the same name keeps its initial 0, so the 6 went to the derived
             // member alone.
             EXPECT_EQ(static_cast<HiddenBase*>(o)->value, 0);
             EXPECT_TRUE(o->pad.Intact() && o->before.Intact() && o->after.Intact() && o->tail.Intact());
             const auto* info = engine::TypeRegistry::Get().Find<Hiding>();
             // The owner is the type that registered the field. Comparing it with Hiding's own
             // info shows that the lookup did not stop at HiddenBase's entry.
             EXPECT_EQ(info->FindField("value")->owner, info);
         }},
        {"a base's method called by name",
         "RegistryTests.Caller",
         {{"calls", 10}},
         {{"calls", 10}},
         [](GameObject* host, Component* c) {
             auto* o = dynamic_cast<Caller*>(c);
             ASSERT_NE(o, nullptr);
             EXPECT_EQ(o->calls, 10);
             const int before = o->calls;
             // Three ways to reach the method by name follow: on the components of an object, by
             // the object's path, and through a stored call with a target handle. The first two
             // return how many receivers answered, here 1.
             EXPECT_EQ(engine::InvokeOnComponents(host, "Bump", "x"), 1);
             EXPECT_EQ(engine::SendMessageNow(host->transform()->Path(), "Bump", "y"), 1);
             engine::InvokePersistentCall({engine::Handle<engine::Object>(c), "Bump", {"z"}});
             // The count starts at 10 from the template, so three calls make it 13, and the last
             // argument is the one passed last.
             EXPECT_EQ(o->calls, before + 3);
             EXPECT_EQ(o->last, "z");
             EXPECT_TRUE(o->pad.Intact() && o->before.Intact() && o->after.Intact() && o->tail.Intact());
         }},
        {"a list of handles on a base",
         "RegistryTests.Listed",
         {{"targets", {{{"ref", "A"}}, {{"ref", "B"}}}}},
         {{"targets", {{{"ref", "#/0"}}, {{"ref", "#/1"}}}}},
         [](GameObject* host, Component* c) {
             auto* o = dynamic_cast<Listed*>(c);
             ASSERT_NE(o, nullptr);
             GameObject* a = Child(host, "A");
             GameObject* b = Child(host, "B");
             ASSERT_EQ(o->targets.size(), 2u);
             EXPECT_EQ(o->targets[0].get(), a);
             EXPECT_EQ(o->targets[1].get(), b);
             const auto* info = engine::TypeRegistry::Get().Find<Listed>();
             const engine::FieldInfo* f = info->FindField("targets");
             // The address as a Listed, not the Component pointer itself. The field functions
             // expect the address that goes with the type info passed beside it.
             void* address = info->AddressOf(c);
             EXPECT_EQ(f->GetReferences(*info, address), (std::vector<engine::Object*>{a, b}));
             // Writes three references over a list of two, one of them twice: the list must grow,
             // keep the order and keep the duplicate.
             f->SetReferences(*info, address, {b, a, b});
             EXPECT_EQ(f->GetReferences(*info, address), (std::vector<engine::Object*>{b, a, b}));
             ASSERT_EQ(o->targets.size(), 3u);
             EXPECT_EQ(o->targets[0].get(), b);
             // Shrinks the list from three back to the two targets it started with, before the
             // guards are checked.
             f->SetReferences(*info, address, {a, b});
             EXPECT_TRUE(o->pad.Intact() && o->before.Intact() && o->after.Intact() && o->tail.Intact());
         }},
    };

    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Cleared for each row, so the error counts at the end of the loop belong to this shape
        // alone.
        log().Clear();
        // Every shape gets children A and B, though only the list of handles refers to them.
        Json node{{"name", shape.type},
                  {"components", {{{"type", shape.type}, {"fields", shape.fields}}}},
                  {"children", {{{"name", "A"}}, {{"name", "B"}}}}};
        GameObject* host = engine::Instantiate(engine::TemplateNode::Parse(node, shape.name), shape.name);
        ASSERT_NE(host, nullptr);
        // Only the template's component is in the list, so index 0 is the one under test; the
        // transform is not counted.
        ASSERT_EQ(host->components().size(), 1u);
        Component* c = host->components()[0].get();
        // A copy of the live object goes through both directions.
        GameObject* copy = engine::Instantiate(*host);
        ASSERT_NE(copy, nullptr);

        // Read back through the registry.
        const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(shape.type);
        ASSERT_NE(info, nullptr);
        // The host is the root for references: its children A and B are written as "#/0" and
        // "#/1", not by name.
        engine::WriteContext wctx(host);
        Json written = engine::WriteFields(*info, info->AddressOf(c), wctx);
        // Goes through the expected keys only, so further fields in the output do no harm. A
        // missing key reads as a null value and fails the comparison instead of throwing.
        for (auto it = shape.readBack.begin(); it != shape.readBack.end(); ++it)
            EXPECT_EQ(written.value(it.key(), Json()), it.value()) << it.key();

        // Must follow both the copying and the reading back, because some checks change the
        // component: the method calls raise the count, and the list check rewrites its targets.
        shape.check(host, c);
        {
            SCOPED_TRACE("the copy");
            // The same check with the copy as host. For the list of handles this means that the
            // targets must be the copy's own A and B, not those of the original.
            shape.check(copy, copy->components()[0].get());
        }
        EXPECT_EQ(log().Count(engine::LogType::Error), 0);
        EXPECT_EQ(log().Count(engine::LogType::Exception), 0);
    }
}

TEST_F(RegistryTest, AFieldOrMethodUsedOnAnObjectOfAnotherTypeIsRefused) {
    auto* host = GameObject::Create("Host");
    auto* single = host->AddComponent<Single>();
    const auto& reg = engine::TypeRegistry::Get();
    const engine::TypeInfo* second = reg.Find<Second>();
    const engine::TypeInfo* singleInfo = reg.Find<Single>();
    engine::ReadContext ctx("test", nullptr);
    // Second's field on a Single: the types are unrelated, so nothing is written.
    EXPECT_THROW(second->FindField("b")->Read(*singleInfo, singleInfo->AddressOf(single), 7, ctx),
                 engine::Exception);
    // Still the initial 0 and not the 7 that was offered, so the refusal came before any write.
    EXPECT_EQ(single->b, 0);
    // For an unrelated type the address is null, not a pointer shifted by a wrong offset.
    EXPECT_EQ(second->AddressOf(single), nullptr);
    // Looked up on Caller but registered on CalledBase, so finding it also shows that methods are
    // inherited.
    const engine::MethodInfo* bump = reg.Find<Caller>()->FindMethod("Bump");
    EXPECT_THROW(bump->Invoke(*singleInfo, single, {"x"}), engine::Exception);
    EXPECT_TRUE(single->before.Intact() && single->after.Intact() && single->tail.Intact());
}

}  // namespace

namespace registry_tests {
// Four distinct types, because each registration below ties one C++ type to one name. They are
// registered inside the test, which lets it control the order.
class Panel : public engine::Component {};
class PanelStandIn : public engine::Component {};
class Later : public engine::Component {};
class LaterStandIn : public engine::Component {};
}  // namespace registry_tests

namespace {

TEST(RegistryNames, AShortNameNeverHidesATypeRegisteredUnderItAsItsFullName) {
    using namespace registry_tests;
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // The real type first, a stand-in of the same short name after it, and the other way round.
    r.Component<Panel>("RegistryNamesPanel");
    // The short name is the part after the dot, so this type and Panel compete for the same
    // lookup.
    r.Component<PanelStandIn>("StandIns.RegistryNamesPanel");
    r.Component<LaterStandIn>("StandIns.RegistryNamesLater");
    EXPECT_EQ(r.Find("RegistryNamesLater"), r.Find<LaterStandIn>());  // no real one yet: the short name
    r.Component<Later>("RegistryNamesLater");
    for (const char* name : {"RegistryNamesPanel", "RegistryNamesLater"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* found = r.Find(name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->fullName, name);
        const std::string standIn = std::string("StandIns.") + name;
        ASSERT_NE(r.Find(standIn), nullptr);
        EXPECT_EQ(r.Find(standIn)->name, name);
    }
}

}  // namespace
