// SceneManager::sceneLoaded: once per load, after the scene is built and woken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;

// Notes whether it has woken and been enabled, and whether it has started.
class Sleeper : public engine::Component {
public:
    bool awake = false;
    bool enabled = false;
    bool started = false;

protected:
    void Awake() override { awake = true; }
    void OnEnable() override { enabled = true; }
    void Start() override { started = true; }
};

// The state as it was during the event, held as plain values, so it can be compared after the
// scene and its objects are gone.
struct Seen {
    std::string scene;
    LoadSceneMode mode;
    bool loaded;
    bool awake;
    bool enabled;
    bool started;
    // Compares every member, which lets whole lists of events be checked in one expectation.
    bool operator==(const Seen&) const = default;
};

class SceneLoadedTest : public testing_support::EngineTest {
protected:
    SceneLoadedTest() {
        for (const char* name : {"First", "Second", "Third"}) {
            // The capture copies only the pointer, which stays valid because it points to a string
            // literal. The root's name is built from the scene's, so the handler can find it.
            SceneManager::RegisterScene(name, [name](engine::Scene&) {
                GameObject::Create(std::string(name) + "Root")->AddComponent<Sleeper>();
            });
        }
        // Members are initialised before the constructor's body runs, so the handler declared
        // below is ready here.
        SceneManager::sceneLoaded.Add(handler_);
    }
    // The handler captures this fixture and must not stay registered after it.
    ~SceneLoadedTest() override { SceneManager::sceneLoaded.Remove(handler_); }

    std::vector<Seen> seen_;
    engine::Delegate<engine::Scene*, LoadSceneMode> handler_ = engine::Delegate<
        engine::Scene*, LoadSceneMode>::Bind(this, [this](engine::Scene* s, LoadSceneMode m) {
        // The results are used without a check, so the scene must already be built when the event
        // is raised.
        auto* sleeper = GameObject::Find(s->name() + "Root")->GetComponent<Sleeper>();
        seen_.push_back({s->name(), m, s->isLoaded(), sleeper->awake, sleeper->enabled, sleeper->started});
    });
};

TEST_F(SceneLoadedTest, OneEventPerLoadAfterTheSceneIsWoken) {
    // Loads and raises the event within the call: one entry is there before any Step.
    SceneManager::LoadSceneNow("First");
    SceneManager::LoadScene("Second", LoadSceneMode::Additive);
    SceneManager::LoadScene("Second", LoadSceneMode::Additive);  // already requested: no second load
    EXPECT_EQ(seen_.size(), 1u) << "a requested load waits for the end of the frame";
    Step();
    // Without a mode the load is Single, as the third expected row shows.
    SceneManager::LoadScene("Third");
    Step(2);
    EXPECT_EQ(SceneManager::LoadSceneNow("NoSuchScene"), nullptr) << "a failed load raises nothing";
    SceneManager::LoadSceneNow("First", LoadSceneMode::Additive);

    // started is false in every row: the event falls after Awake and OnEnable but before the first
    // Start.
    const std::vector<Seen> expected = {
        {"First", LoadSceneMode::Single, true, true, true, false},
        {"Second", LoadSceneMode::Additive, true, true, true, false},
        {"Third", LoadSceneMode::Single, true, true, true, false},
        {"First", LoadSceneMode::Additive, true, true, true, false},
    };
    EXPECT_EQ(seen_, expected);
}

TEST_F(SceneLoadedTest, AHandlerThatThrowsIsLoggedAndTheLoadStands) {
    auto thrower = engine::Delegate<engine::Scene*, LoadSceneMode>::Bind(
        nullptr, [](engine::Scene*, LoadSceneMode) { throw engine::Exception("no thanks"); });
    SceneManager::sceneLoaded.Add(thrower);
    auto* scene = SceneManager::LoadSceneNow("First");
    // Removed before the assertions, so a failing one cannot leave it registered.
    SceneManager::sceneLoaded.Remove(thrower);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(GameObject::Find("FirstRoot"), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogType::Exception, "no thanks"));
    // The fixture's own handler was still told of the load, exactly once.
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(SceneLoadedTest, HandlersEndWithTheirRuntime) {
    // Makes sure the fixture's handler is there, or the empty list after the restart would prove
    // nothing.
    ASSERT_FALSE(SceneManager::sceneLoaded.Empty());
    Restart();
    EXPECT_TRUE(SceneManager::sceneLoaded.Empty());
}

}  // namespace
