/*
 * Checks how the singleton bases choose, create and replace their instance, with small types that
 * record their setup calls. A component becomes the instance through its creation hook or, failing
 * that, on a read of Instance, which takes one from the scene before it makes a new object. The
 * plain singleton has no scene object and is built on first use.
 */
#include "foundation/utility/singleton.h"

#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;

// Keeps the creation hook of its base. The count tells the instance, where Init ran once, from a
// duplicate, where it stays 0.
class Manager : public game::MonoSingleton<Manager> {
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};

// A manager with its own creation hook: it becomes the instance only through Instance.
class OwnAwake : public game::MonoSingleton<OwnAwake> {
public:
    bool awoke = false;

protected:
    void Awake() override { awoke = true; }
};

// With this base a later component takes over as the instance, while for Manager the first one
// stays.
class Framework : public Vessmark::NormalSingleMono<Framework> {};

struct Plain : game::Singleton<Plain> {
    // Static, so it carries over between tests and resets; compare differences, not totals.
    static inline int constructed = 0;
    Plain() { ++constructed; }
};

ENGINE_REGISTRATION(SingletonTestTypes) {
    auto& r = engine::TypeRegistry::Get();
    // The template below refers to this name, and a manager made on demand gives it to its object.
    r.Component<Manager>("Tests.Manager");
    r.Component<OwnAwake>("Tests.OwnAwake");
    r.Component<Framework>("Tests.Framework");
}

class SingletonTest : public testing_support::GameTest {};

TEST_F(SingletonTest, FirstCreatedSceneComponentWinsAndRunsInitOnce) {
    auto* a = GameObject::Create("a")->AddComponent<Manager>();
    auto* b = GameObject::Create("b")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_EQ(a->inits, 1);
    // The duplicate stays in the scene as a component, but its setup is not run.
    EXPECT_EQ(b->inits, 0);
    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_EQ(a->inits, 1);
}

TEST_F(SingletonTest, InstanceReadBeforeTheCreationHookRunsInitOnce) {
    engine::TemplateNode scene;
    engine::TemplateNode reader;
    reader.name = "manager";
    reader.components.push_back({"Tests.Manager", true, {}});
    // Creation hooks are held back from here until EndConstruct, which opens the gap in which
    // Instance is read.
    runtime().BeginConstruct();
    GameObject* go = engine::Instantiate(reader, "test");
    // Still under construction: no creation hook has run, but Instance finds it.
    Manager* m = Manager::Instance();
    EXPECT_EQ(m, go->GetComponent<Manager>());
    EXPECT_EQ(m->inits, 1);
    // The hook runs now on a component that Instance has already set up, and must not call Init
    // again.
    runtime().EndConstruct(go);
    EXPECT_EQ(m->inits, 1);
}

TEST_F(SingletonTest, MissingManagerIsMadeUnderOneSuperManager) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(m->gameObject()->name(), "Tests.Manager");
    GameObject* super = GameObject::Find("SuperManager");
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(m->transform()->parent(), super->transform());
    // The second missing manager has to reuse the parent made for the first, which gives that
    // parent two children.
    OwnAwake* o = OwnAwake::Instance();
    EXPECT_TRUE(o->awoke);
    EXPECT_EQ(o->transform()->parent(), super->transform());
    EXPECT_EQ(super->transform()->childCount(), 2);
    // A destroyed manager is replaced by the next Instance.
    engine::Object::Destroy(m->gameObject());
    Step();
    Manager* again = Manager::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->inits, 1);
}

TEST_F(SingletonTest, OwnCreationHookDoesNotRegister) {
    auto* first = GameObject::Create("first")->AddComponent<OwnAwake>();
    EXPECT_TRUE(first->awoke);
    EXPECT_EQ(OwnAwake::Instance(), first);  // found in the scene, not registered by its hook
}

TEST_F(SingletonTest, NormalSingleMonoLastCreatedWins) {
    GameObject::Create("a")->AddComponent<Framework>();
    auto* b = GameObject::Create("b")->AddComponent<Framework>();
    EXPECT_EQ(Framework::Instance(), b);
}

TEST_F(SingletonTest, PlainSingletonIsMadeOnceUntilATestReset) {
    int before = Plain::constructed;
    Plain& a = Plain::Instance();
    Plain& b = Plain::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Plain::constructed, before + 1);
    // The reset drops the built object, so the next read constructs another: before + 1 becomes
    // before + 2.
    game::SingletonRegistry::ResetAllForTests();
    Plain::Instance();
    EXPECT_EQ(Plain::constructed, before + 2);
}

}  // namespace
