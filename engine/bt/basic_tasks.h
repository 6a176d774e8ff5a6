// Actions and conditions that any tree can use (the game's own tasks live with the game).
//
//   Wait            Running until `duration` seconds of game time (real time with `realTime`) have
//                   passed since it started; paused time does not count
//   Idle            Running for ever (a branch that waits to be interrupted)
//   Log             writes `text` to the engine log (as an error with `logError`); Success
//   SetBool / SetInt / SetFloat / SetString             `variable` = `value`; Success
//   CompareBool / CompareInt / CompareFloat / CompareString
//                   Success when `variable` equals `compareTo`, else Failure
//   SetActive       switches `gameObject` on or off (`active`); Failure without an object
//   IsActive        Success when `gameObject` is active in its hierarchy (on screen), else Failure
//   FindChild       `result` = the descendant of `parent` at `path` (a name or "a/b"); with `activeOnly`
//                   only objects active in their hierarchy count, and among children of the same name the
//                   first that leads to a match is taken; Failure (and `result` emptied) when none.
//                   Without a `parent` given (no value and no variable) the path starts at a root of the
//                   loaded scenes ("UIRoot/DropCanvas/..."); a `parent` variable left empty fails
#pragma once

#include <string>

#include "engine/bt/task.h"
#include "engine/bt/variable.h"
#include "engine/core/game_object.h"

namespace engine::bt {

class Wait : public Action {
public:
    Shared<float> duration = 1.0f;
    bool realTime = false;

protected:
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnPause(bool paused) override;

private:
    double Now() const;
    double start_ = 0;
    double pausedAt_ = 0;
};

class Idle : public Action {
protected:
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

class Log : public Action {
public:
    Shared<std::string> text;
    bool logError = false;

protected:
    TaskStatus OnUpdate() override;
};

template <class T>
class SetVariable : public Action {
public:
    Shared<T> variable;
    Shared<T> value;

protected:
    TaskStatus OnUpdate() override {
        variable.SetValue(value.Value());
        return TaskStatus::Success;
    }
};

template <class T>
class CompareVariable : public Conditional {
public:
    Shared<T> variable;
    Shared<T> compareTo;

protected:
    TaskStatus OnUpdate() override {
        return variable.Value() == compareTo.Value() ? TaskStatus::Success : TaskStatus::Failure;
    }
};

class SetActive : public Action {
public:
    Shared<Handle<GameObject>> gameObject;
    Shared<bool> active = true;

protected:
    TaskStatus OnUpdate() override;
};

class IsActive : public Conditional {
public:
    Shared<Handle<GameObject>> gameObject;

protected:
    TaskStatus OnUpdate() override;
};

class FindChild : public Action {
public:
    Shared<Handle<Transform>> parent;
    Shared<std::string> path;
    bool activeOnly = false;
    Shared<Handle<Transform>> result;

protected:
    TaskStatus OnUpdate() override;
};

using SetBool = SetVariable<bool>;
using SetInt = SetVariable<int>;
using SetFloat = SetVariable<float>;
using SetString = SetVariable<std::string>;
using CompareBool = CompareVariable<bool>;
using CompareInt = CompareVariable<int>;
using CompareFloat = CompareVariable<float>;
using CompareString = CompareVariable<std::string>;

}  // namespace engine::bt
