// Tasks only the tests use (registered in tree_test.cpp); each writes "<name>:<hook>" to the journal.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bt/behavior_tree.h"
#include "engine/bt/task.h"
#include "engine/bt/variable.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace bt_tests {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

inline engine::bt::TaskStatus StatusFromName(const std::string& s) {
    if (s == "Success") return engine::bt::TaskStatus::Success;
    if (s == "Failure") return engine::bt::TaskStatus::Failure;
    if (s == "Running") return engine::bt::TaskStatus::Running;
    throw std::invalid_argument("no status " + s);
}

// Answers its script one entry an update (the last one repeats); `throwIn` names a hook that throws.
class Scripted : public engine::bt::Action {
public:
    std::vector<std::string> script;
    std::string throwIn;
    int updates = 0;

protected:
    void Note(const char* hook) {
        Journal().push_back(name() + ":" + hook);
        if (throwIn == hook) throw std::runtime_error(std::string("broken ") + hook);
    }
    void OnAwake() override { Note("awake"); }
    void OnStart() override { Note("start"); }
    engine::bt::TaskStatus OnUpdate() override {
        Note("update");
        if (script.empty()) return engine::bt::TaskStatus::Success;
        size_t i = static_cast<size_t>(updates++);
        return StatusFromName(script[i < script.size() ? i : script.size() - 1]);
    }
    void OnEnd() override { Note("end"); }
    void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnReset() override {
        Note("reset");
        updates = 0;
    }
};

// The scripted action behind another base with data, so the registered base sits at an offset.
struct Padding {
    virtual ~Padding() = default;
    int words[4] = {7, 7, 7, 7};
};
class PaddedScripted : public Padding, public Scripted {
public:
    int extra = 0;
};

// Names the objects its parameters point at.
class Point : public engine::bt::Action {
public:
    engine::Handle<engine::GameObject> target;
    engine::bt::Shared<engine::Handle<engine::Transform>> node;

protected:
    engine::bt::TaskStatus OnUpdate() override {
        engine::Transform* n = node.Value().get();
        if (!target.get() || !n) return engine::bt::TaskStatus::Failure;
        Journal().push_back("point:" + target->transform()->Path() + ":" + n->Path());
        return engine::bt::TaskStatus::Success;
    }
};

class CountDown : public engine::bt::Action {
public:
    engine::bt::Shared<int> counter;

protected:
    engine::bt::TaskStatus OnUpdate() override {
        counter = counter.Value() - 1;
        Journal().push_back("count:" + std::to_string(counter.Value()));
        return engine::bt::TaskStatus::Success;
    }
};

// A component of "the game" with its own shared-variable type.
class ProbeComponent : public engine::Component {
public:
    int touched = 0;
};
using SharedProbe = engine::bt::Shared<engine::Handle<ProbeComponent>>;

class UseProbe : public engine::bt::Action {
public:
    SharedProbe probe;

protected:
    engine::bt::TaskStatus OnUpdate() override {
        ProbeComponent* p = probe.Value().get();
        if (!p) return engine::bt::TaskStatus::Failure;
        ++p->touched;
        return engine::bt::TaskStatus::Success;
    }
};

// Calls its owner from inside the tick: "restart", "stop", "pause", "deactivate", "replace".
class OwnerCall : public engine::bt::Action {
public:
    std::string call;
    int calls = 0;

protected:
    engine::bt::TaskStatus OnUpdate() override {
        Journal().push_back(name() + ":update");
        if (calls++ > 0) return engine::bt::TaskStatus::Running;
        auto* o = owner();
        if (call == "restart") o->Restart();
        if (call == "stop") o->DisableBehavior(false);
        if (call == "pause") o->DisableBehavior(true);
        if (call == "deactivate") o->gameObject()->SetActive(false);
        if (call == "replace") o->SetTree(nullptr);
        return engine::bt::TaskStatus::Running;
    }
    void OnEnd() override { Journal().push_back(name() + ":end"); }
    void OnReset() override { calls = 0; }
};

}  // namespace bt_tests
