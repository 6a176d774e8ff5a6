/*
 * Checks object reuse on two levels: pools that copy one template, and a builder that keeps a pool
 * for each resource path. The pool tests follow copies between the free queue and the used set.
 * The builder tests add what it does on top: parking copies under a root, switching them off,
 * refusing paths and serving queued requests over several frames. Where an object is destroyed, a
 * handle is taken first and a frame stepped before it is checked, because the raw pointer can no
 * longer be used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/utility/component_pool.h"
#include "foundation/utility/game_object_pool.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using game::GameObjectPool;
using game::ResourcesBuilder;

// Carries one value that shows whether a copy kept its template's data: 5 is set on a template
// built in code, while the 7 expected from kBlast comes with the loaded resource.
class PoolItem : public engine::Component {
public:
    int power = 0;
};

ENGINE_REGISTRATION(PoolTestTypes) {
    engine::TypeRegistry::Get().Component<PoolItem>("Tests.PoolItem").Field("power", &PoolItem::power);
}

constexpr const char* kBlast = "Effect/TestBlast";

class PoolTest : public testing_support::GameTest {
protected:
    // Counts the pool's events.
    template <class Pool, class T>
    void Count(Pool& pool, std::vector<std::string>& events) {
        // All three handlers append to one vector, so it keeps the order across the events as well
        // as their number. It is captured by reference and has to be alive whenever the pool
        // raises one. T must be named by the caller, as it cannot be deduced from the arguments.
        pool.Builded.Add(
            engine::Event<T*>::Handler::Bind(nullptr, [&events](T*) { events.push_back("built"); }));
        pool.Spawned.Add(
            engine::Event<T*>::Handler::Bind(nullptr, [&events](T*) { events.push_back("spawned"); }));
        pool.Recycled.Add(
            engine::Event<T*>::Handler::Bind(nullptr, [&events](T*) { events.push_back("recycled"); }));
    }
    ResourcesBuilder& builder() { return *ResourcesBuilder::Instance(); }
};

TEST_F(PoolTest, GameObjectPoolHandsOutFirstInFirstOutAndRefusesStrangers) {
    auto* parent = GameObject::Create("parent");
    auto* tmpl = GameObject::Create("Row", parent->transform());
    GameObjectPool pool;
    std::vector<std::string> events;
    Count<GameObjectPool, GameObject>(pool, events);
    // The handlers are attached first because the copies are built inside this call; attached
    // later, they would miss both built events.
    pool.CreatePool(tmpl, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"built", "built"}));
    EXPECT_EQ(pool.FreeCount(), 2u);
    EXPECT_EQ(pool.Template(), tmpl);

    GameObject* a = pool.Spawn();
    GameObject* b = pool.Spawn();
    GameObject* c = pool.Spawn();  // the queue ran empty: a new copy
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(a->transform()->parent(), parent->transform()) << "copies go under the template's parent";
    EXPECT_EQ(pool.UsedCount(), 3u);

    // Recycling works only for a copy in use. The first call moves it to the free queue, so the
    // second no longer finds it and is refused like any foreign object, the template included.
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_FALSE(pool.Recycle(a)) << "a second recycle of the same copy";
    EXPECT_EQ(log().Count(engine::LogType::Error, a->name() + " not belong to pool!"), 1);
    EXPECT_FALSE(pool.Recycle(tmpl));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "Row not belong to pool!"));
    EXPECT_TRUE(a->activeSelf()) << "the pool itself never switches copies off";

    // A pool keeps its first template; the error names the one that was turned down.
    pool.CreatePool(GameObject::Create("Other"), 1);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "Other has already been created!"));
    EXPECT_EQ(pool.Template(), tmpl);

    // A free copy destroyed from outside is skipped.
    EXPECT_TRUE(pool.Recycle(b));
    // This copy was recycled before b and so stands at the head of the queue. Spawn has to drop it
    // and go on to b, which leaves no free copy.
    engine::Object::Destroy(a);
    EXPECT_EQ(pool.Spawn(), b);
    Step();
    EXPECT_EQ(pool.FreeCount(), 0u);

    engine::Handle<GameObject> hb(b), hc(c);
    pool.Destroy(c);
    EXPECT_EQ(pool.UsedCount(), 1u);
    // Only b is left, and it is in use while the queue is empty, so hb turning false shows that
    // true also covers copies in use.
    pool.Destroy(true);
    Step();
    EXPECT_FALSE(hb);
    EXPECT_FALSE(hc);
    EXPECT_EQ(pool.UsedCount(), 0u);
    EXPECT_EQ(pool.Template(), tmpl) << "the template stays";
    // The last entry is still from the spawn of b: destroying copies raises none of the three
    // events.
    EXPECT_EQ(events.back(), "spawned");
}

TEST_F(PoolTest, ComponentPoolCopiesTheWholeObject) {
    auto* tmpl = GameObject::Create("Item")->AddComponent<PoolItem>();
    tmpl->power = 5;
    game::ComponentPool<PoolItem> pool;
    pool.CreatePool(tmpl);
    PoolItem* a = pool.Spawn();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, tmpl);
    EXPECT_NE(a->gameObject(), tmpl->gameObject());
    EXPECT_EQ(a->power, 5);
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_FALSE(pool.Recycle(a));
    EXPECT_EQ(pool.Spawn(), a);
    // Taken before the destroy, since the component cannot be asked for its object afterwards.
    engine::Handle<GameObject> go(a->gameObject());
    pool.Destroy(a);
    Step();
    EXPECT_FALSE(go) << "destroying a copy destroys its object";
}

TEST_F(PoolTest, BuilderReusesRecycledCopiesParkedUnderThePathRoot) {
    GameObject* first = builder().GetGameObject(kBlast);
    GameObject* second = builder().GetGameObject(kBlast);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetComponent<PoolItem>()->power, 7);
    EXPECT_TRUE(first->activeSelf()) << "a fresh copy comes as the template is";

    // Copies of one path share a root named after the path, which hangs under the builder unless
    // the first request gave a parent.
    GameObject* root = first->transform()->parent()->gameObject();
    EXPECT_EQ(root->name(), kBlast);
    EXPECT_EQ(root->transform()->parent(), builder().transform());

    // The builder switches a copy off when parking it and does not switch it on when handing it
    // out again. Callers must activate a reused copy themselves.
    builder().Recycle(first);
    EXPECT_FALSE(first->activeSelf());
    GameObject* third = builder().GetGameObject(kBlast, GameObject::Create("ignored")->transform());
    EXPECT_EQ(third, first);
    EXPECT_FALSE(third->activeSelf()) << "a reused copy comes switched off";
    EXPECT_EQ(third->transform()->parent(), root->transform())
        << "the parent is ignored once the pool exists";
    // Counts the copies handed out and not yet returned: second, and first again under the name
    // third.
    EXPECT_EQ(builder().RecordedCount(), 2u);

    // Recycling twice through the builder: the second time it no longer knows the copy and destroys it.
    builder().Recycle(third);
    engine::Handle<GameObject> h(third);
    builder().Recycle(third);
    Step();
    EXPECT_FALSE(h);
}

TEST_F(PoolTest, BuilderMakesANewPoolUnderTheGivenParent) {
    auto* parent = GameObject::Create("parent");
    // The offset makes the check below meaningful: a root that kept its world position when
    // parented would have the local position (-5, 0, 0), not zero.
    parent->transform()->SetPosition({5, 0, 0});
    GameObject* obj = builder().GetGameObject(kBlast, parent->transform());
    ASSERT_NE(obj, nullptr);
    engine::Transform* root = obj->transform()->parent();
    EXPECT_EQ(root->parent(), parent->transform());
    EXPECT_EQ(root->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(root->localScale(), engine::Vector3::one());
}

TEST_F(PoolTest, BuilderDestroysWhatItDidNotHandOut) {
    auto* stranger = GameObject::Create("stranger");
    engine::Handle<GameObject> h(stranger);
    // The builder has no record of this object and so no pool to return it to; it destroys it
    // instead.
    builder().Recycle(stranger);
    Step();
    EXPECT_FALSE(h);

    GameObject* obj = builder().GetGameObject(kBlast);
    engine::Handle<GameObject> ho(obj);
    // Unlike Recycle, this ends a copy the builder did hand out, and its record has to go too.
    builder().Destroy(obj);
    Step();
    EXPECT_FALSE(ho);
    EXPECT_EQ(builder().RecordedCount(), 0u);
}

TEST_F(PoolTest, MissingAndRefusedPathsGiveNullAndAnError) {
    struct Case {
        const char* path;
        const char* error;
    };
    // The first path is well formed but names nothing. The others leave the resource tree, by a
    // leading or inner \"..\" or as an absolute path, and are refused with a different message.
    const Case cases[] = {
        {"Effect/NoSuchEffect", "Effect/NoSuchEffect 资源不存在!"},
        {"../outside/Effect", "refused resource path \"../outside/Effect\""},
        {"Effect/../../etc/passwd", "refused resource path"},
        {"/tmp/Effect", "refused resource path \"/tmp/Effect\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so the count of 2 comes from the two calls below alone.
        log().Clear();
        EXPECT_EQ(builder().GetGameObject(c.path), nullptr);
        EXPECT_EQ(builder().GetGameObject(c.path), nullptr);
        EXPECT_EQ(log().Count(engine::LogType::Error, c.error), 2) << "logged on every call";
        EXPECT_EQ(builder().FindPool(c.path), nullptr) << "no pool is recorded";
    }
    EXPECT_FALSE(log().Contains(engine::LogType::Error, "passwd 资源不存在"));
}

TEST_F(PoolTest, QueuedRequestsAreServedWithinTheFrameBudget) {
    Step();  // the builder's per-frame step runs from the next frame on
    std::vector<uint32_t> served;
    auto slow = [&](GameObject* obj, const std::vector<std::any>& args) {
        EXPECT_NE(obj, nullptr);
        // any_cast needs the exact stored type. The argument i + 1 is a uint32_t because i is one;
        // a plain int would make this throw.
        served.push_back(std::any_cast<uint32_t>(args.at(0)));
        clock().Advance(0.2);  // as if loading took 0.2 s
    };
    uint32_t ids[4];
    for (uint32_t i = 0; i < 4; ++i)
        ids[i] = builder().GetRequest(kBlast, slow, {std::any(i + 1)});
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[3], 4u);
    builder().CanceRequest(ids[2]);
    builder().CanceRequest(99);  // unknown: nothing
    EXPECT_EQ(builder().QueuedCount(), 3u);
    // Each callback uses up 0.2 s of the fake clock, more than one frame's budget, so a step
    // serves a single request and leaves the rest queued.
    Step();
    EXPECT_EQ(served, (std::vector<uint32_t>{1}));
    Step();
    EXPECT_EQ(served, (std::vector<uint32_t>{1, 2}));
    // Two frames are enough for request 4 whether or not the cancelled one takes up a frame, and
    // an unwanted call would show in the list.
    Step();
    Step();
    EXPECT_EQ(served, (std::vector<uint32_t>{1, 2, 4})) << "the cancelled request never calls back";

    // Fast requests share one frame.
    std::vector<GameObject*> got;
    for (int i = 0; i < 3; ++i)
        builder().GetRequest("Effect/NoSuchEffect",
                             [&](GameObject* obj, const auto&) { got.push_back(obj); });
    // These callbacks leave the clock alone, so the budget is not used up. A resource that cannot
    // be loaded still calls back, with null, so a requester is not left waiting.
    Step();
    EXPECT_EQ(got, (std::vector<GameObject*>{nullptr, nullptr, nullptr}));
}

}  // namespace
