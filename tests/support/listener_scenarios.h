// The ways a listener stops being one around a raise, for the tables of the engine's events, the message
// centre and the framework event hub. Three listening components, raised in the order first, second,
// third; the second goes as the scenario says, and every raise must reach the first and the third only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace testing_support {

enum class ListenerGone { DestroyedBefore, DestroyedByAnEarlierListener, RemovedByAnEarlierListener };

struct ListenerGoneScenario {
    const char* what;
    ListenerGone when;
    bool wholeObject;  // the scene object goes, not only the component
};

inline constexpr ListenerGoneScenario kListenerGoneScenarios[] = {
    {"component destroyed before the raise", ListenerGone::DestroyedBefore, false},
    {"object destroyed before the raise", ListenerGone::DestroyedBefore, true},
    {"component destroyed by an earlier listener", ListenerGone::DestroyedByAnEarlierListener, false},
    {"object destroyed by an earlier listener", ListenerGone::DestroyedByAnEarlierListener, true},
    {"removed by an earlier listener", ListenerGone::RemovedByAnEarlierListener, false},
};

// A listening component. Its name is read at every call, so a call after it is freed is a use after free.
struct NamedListener : engine::Component {
    std::string name;
    std::vector<std::string>* heard = nullptr;
    void Note() { heard->push_back(name); }
};

// The three listeners of one scenario, of a type derived from NamedListener; what is left of them is
// destroyed at the end.
template <class L>
class ListenerTrio {
public:
    ListenerTrio(const ListenerGoneScenario& s, std::vector<std::string>& heard)
        : scenario_(s),
          first(Make("first", heard)),
          second(Make("second", heard)),
          third(Make("third", heard)) {}
    ~ListenerTrio() {
        for (auto& h : objects_) {
            if (engine::GameObject* go = h.get()) engine::Object::DestroyImmediate(go);
        }
    }
    ListenerTrio(const ListenerTrio&) = delete;
    ListenerTrio& operator=(const ListenerTrio&) = delete;

    // For the first listener to call at every raise: the first time, destroys the second or calls
    // `removeSecond`, as the scenario says.
    template <class F>
    void FromFirst(F&& removeSecond) {
        if (std::exchange(acted_, true)) return;
        if (scenario_.when == ListenerGone::DestroyedByAnEarlierListener) {
            engine::Object::DestroyImmediate(Victim());
        } else if (scenario_.when == ListenerGone::RemovedByAnEarlierListener) {
            removeSecond();
        }
    }
    // Before the first raise: destroys the second the deferred way, when the scenario says so; the caller
    // then steps a frame, so it is carried out without the listener being removed.
    bool DestroyBefore() {
        if (scenario_.when != ListenerGone::DestroyedBefore) return false;
        engine::Object::Destroy(Victim());
        return true;
    }

private:
    L* Make(const char* name, std::vector<std::string>& heard) {
        auto* l = engine::GameObject::Create(name)->AddComponent<L>();
        l->name = name;
        l->heard = &heard;
        objects_.emplace_back(l->gameObject());
        return l;
    }
    engine::Object* Victim() {
        return scenario_.wholeObject ? static_cast<engine::Object*>(second->gameObject()) : second;
    }

    const ListenerGoneScenario& scenario_;
    std::vector<engine::Handle<engine::GameObject>> objects_;
    bool acted_ = false;

public:
    L* const first;
    L* const second;
    L* const third;
};

}  // namespace testing_support
