// One argument of a message: an int, a bool, a task kind, a 3D vector or a reference to an object.
// Listeners read arguments by position and kind; reading the wrong kind raises a cast error.
#pragma once

#include <concepts>
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "foundation/messaging/task_type.h"

namespace game {

class MsgArg {
public:
    enum class Kind { Int, Bool, Task, Vector3, Object };

    MsgArg(int32_t v) : value_(v) {}          // NOLINT: arguments are written as plain values
    MsgArg(bool v) : value_(v) {}             // NOLINT
    MsgArg(TaskType v) : value_(v) {}         // NOLINT
    MsgArg(engine::Vector3 v) : value_(v) {}  // NOLINT
    MsgArg(std::nullptr_t) : value_(engine::Handle<engine::Object>()) {}  // NOLINT
    template <std::derived_from<engine::Object> T>
    MsgArg(T* object) : value_(engine::Handle<engine::Object>(object)) {}  // NOLINT
    // A text would silently turn into a bool.
    MsgArg(const char*) = delete;

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    int32_t AsInt() const { return Get<int32_t>(Kind::Int); }
    bool AsBool() const { return Get<bool>(Kind::Bool); }
    TaskType AsTaskType() const { return Get<TaskType>(Kind::Task); }
    engine::Vector3 AsVector3() const { return Get<engine::Vector3>(Kind::Vector3); }
    // Null when the object has been destroyed since the send.
    engine::Object* AsObject() const { return Get<engine::Handle<engine::Object>>(Kind::Object).get(); }
    // The object as T; a live object of another type is a cast error.
    template <class T>
    T* As() const {
        engine::Object* o = AsObject();
        if (!o) return nullptr;
        if (auto* t = dynamic_cast<T*>(o)) return t;
        ThrowCast(Kind::Object, "an object of the expected type");
    }

    static const char* KindName(Kind kind);

private:
    template <class T>
    const T& Get(Kind wanted) const {
        if (const T* v = std::get_if<T>(&value_)) return *v;
        ThrowCast(wanted, nullptr);
    }
    [[noreturn]] void ThrowCast(Kind wanted, const char* what) const;

    std::variant<int32_t, bool, TaskType, engine::Vector3, engine::Handle<engine::Object>> value_;
};

using MsgArgs = std::vector<MsgArg>;

}  // namespace game
