// Typed variables of behaviour trees: each tree's shared variables, the global ones, and task
// parameters that either hold a value of their own or stand for a variable.
//
// In tree data a variable is declared {"name": "Target", "type": "SharedGameObject", "value": ...} and
// a task parameter of type Shared<T> is written one of three ways:
//   {"var": "Target"}          the tree's variable (made with T's default when the tree declares none)
//   {"global": "guideRunning"} a global variable of the runtime
//   anything else              a value of its own, read like a template field of type T
// Variable types are known by name: SharedBool, SharedInt, SharedFloat, SharedString, SharedVector2,
// SharedVector3, SharedGameObject, SharedTransform; the game adds its own with RegisterVariableType.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine::bt {

class Variable {
public:
    explicit Variable(std::string name) : name_(std::move(name)) {}
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    const std::string& name() const { return name_; }
    virtual std::type_index valueType() const = 0;
    // The registered variable type name ("SharedInt"), or the value's C++ name.
    virtual std::string typeName() const = 0;

    virtual void Read(const Json& value, ReadContext& ctx) = 0;
    virtual Json Write(WriteContext& ctx) const = 0;
    virtual std::unique_ptr<Variable> Clone() const = 0;
    // Takes the other's value; false when it holds another type.
    virtual bool Assign(const Variable& other) = 0;

private:
    std::string name_;
};

std::string VariableTypeName(const std::type_info& type);

template <class T>
class TypedVariable final : public Variable {
public:
    explicit TypedVariable(std::string name, T initial = T{})
        : Variable(std::move(name)), value(std::move(initial)) {}

    T value;

    std::type_index valueType() const override { return typeid(T); }
    std::string typeName() const override { return VariableTypeName(typeid(T)); }
    void Read(const Json& v, ReadContext& ctx) override { FieldCodec<T>::Read(value, v, ctx); }
    Json Write(WriteContext& ctx) const override { return FieldCodec<T>::Write(value, ctx); }
    std::unique_ptr<Variable> Clone() const override {
        return std::make_unique<TypedVariable>(name(), value);
    }
    bool Assign(const Variable& other) override {
        auto* o = dynamic_cast<const TypedVariable*>(&other);
        if (!o) return false;
        value = o->value;
        return true;
    }
};

// Named variables in declaration order. Variables are never removed, so pointers to them stay valid for
// the set's life (task parameters keep such pointers).
class Blackboard {
public:
    Variable* Find(std::string_view name) const;
    template <class T>
    TypedVariable<T>* Find(std::string_view name) const {
        return dynamic_cast<TypedVariable<T>*>(Find(name));
    }
    // Adds a variable; false (and the variable is dropped) when the name is taken.
    bool Add(std::unique_ptr<Variable> variable);
    // The variable of that name and type, made with T's default when missing; null when the name holds
    // another type.
    template <class T>
    TypedVariable<T>* FindOrAdd(std::string_view name) {
        if (Variable* v = Find(name)) return dynamic_cast<TypedVariable<T>*>(v);
        auto made = std::make_unique<TypedVariable<T>>(std::string(name));
        auto* raw = made.get();
        vars_.push_back(std::move(made));
        return raw;
    }

    // The value, or `def` when there is no such variable of type T.
    template <class T>
    T GetValue(std::string_view name, T def = T{}) const {
        auto* v = Find<T>(name);
        return v ? v->value : def;
    }
    // Sets the value, making the variable when missing; false with an error on the log when the name holds
    // another type.
    template <class T>
    bool SetValue(std::string_view name, T value) {
        auto* v = FindOrAdd<T>(name);
        if (!v) {
            ReportTypeClash(name, typeid(T));
            return false;
        }
        v->value = std::move(value);
        return true;
    }

    // Gives every variable that `values` also holds (same name and type) that value.
    void AssignFrom(const Blackboard& values);
    std::unique_ptr<Blackboard> Clone() const;
    size_t size() const { return vars_.size(); }
    const std::vector<std::unique_ptr<Variable>>& all() const { return vars_; }

    // Reads a declaration list [{"name", "type", "value"}]; false on the first entry it cannot read.
    bool ReadDeclarations(const Json& list, ReadContext& ctx);
    Json WriteDeclarations(WriteContext& ctx) const;

private:
    void ReportTypeClash(std::string_view name, const std::type_info& wanted) const;
    std::vector<std::unique_ptr<Variable>> vars_;
};

// ---- variable types by name ---------------------------------------------------------------------------

using VariableFactory = std::function<std::unique_ptr<Variable>(std::string name)>;
void RegisterVariableType(std::string typeName, std::type_index type, VariableFactory factory);
// Registers T as the value type of the variable type `typeName` ("SharedMonster").
template <class T>
void RegisterVariableType(std::string typeName) {
    RegisterVariableType(std::move(typeName), typeid(T), [](std::string name) {
        return std::make_unique<TypedVariable<T>>(std::move(name));
    });
}
// A new variable of the named type; null when the type is unknown.
std::unique_ptr<Variable> MakeVariable(std::string_view typeName, std::string name);

// ---- global variables ---------------------------------------------------------------------------------

// The runtime's global variables. When made, it reads the declarations in the resource
// "BehaviorTree/GlobalVariables" (a JSON {"variables": [...]}) if there is one.
class GlobalVariables : public RuntimeService {
public:
    explicit GlobalVariables(Runtime& runtime);

    static GlobalVariables& Get();
    Blackboard& variables() { return vars_; }

    template <class T>
    static T GetValue(std::string_view name, T def = T{}) {
        return Get().vars_.GetValue<T>(name, def);
    }
    template <class T>
    static bool SetValue(std::string_view name, T value) {
        return Get().vars_.SetValue<T>(name, std::move(value));
    }

private:
    Blackboard vars_;
};

// ---- task parameters ----------------------------------------------------------------------------------

template <class T>
class Shared {
public:
    Shared() = default;
    // A plain value wraps into a parameter of its own.
    Shared(T value) : local_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    // ... and so does anything a T is made from (a component pointer for a handle parameter).
    // The constraint keeps Shared and T themselves out, so the copy and move constructors stay reachable.
    template <class U>
    requires(!std::is_same_v<std::decay_t<U>, Shared> && !std::is_same_v<std::decay_t<U>, T> &&
             std::is_constructible_v<T, U&&>)
        Shared(U&& value)                    // NOLINT(bugprone-forwarding-reference-overload)
        : local_(std::forward<U>(value)) {}  // NOLINT(google-explicit-constructor)

    const T& Value() const { return bound_ ? bound_->value : local_; }
    T& Value() { return bound_ ? bound_->value : local_; }
    void SetValue(T value) { Value() = std::move(value); }
    Shared& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }

    bool IsBound() const { return bound_ != nullptr; }
    bool isGlobal() const { return global_; }
    // The variable it stands for; empty for a value of its own.
    const std::string& variableName() const { return name_; }

    void Bind(TypedVariable<T>* variable, std::string name, bool global) {
        bound_ = variable;
        name_ = variable ? std::move(name) : std::string();
        global_ = variable && global;
    }
    void Unbind() { Bind(nullptr, {}, false); }

private:
    T local_{};
    TypedVariable<T>* bound_ = nullptr;
    std::string name_;
    bool global_ = false;
};

namespace detail {
// The variables of the tree whose data is being read on this thread (null outside tree loading).
Blackboard* BuildingTreeVariables();
void SetBuildingTreeVariables(Blackboard* board);
}  // namespace detail

}  // namespace engine::bt

namespace engine {

template <class T>
struct FieldCodec<bt::Shared<T>> {
    static std::string Name() { return PrefixedTypeName("shared ", FieldCodec<T>::Name()); }
    static void Read(bt::Shared<T>& out, const Json& v, ReadContext& ctx) {
        bool global = v.is_object() && v.size() == 1 && v.contains("global");
        bool local = v.is_object() && v.size() == 1 && v.contains("var");
        if (!global && !local) {
            out.Unbind();
            FieldCodec<T>::Read(out.Value(), v, ctx);
            return;
        }
        const Json& n = global ? v["global"] : v["var"];
        if (!n.is_string() || n.get<std::string>().empty()) detail::CodecError("a variable name", n);
        std::string name = n.get<std::string>();
        bt::Blackboard* board =
            global ? &bt::GlobalVariables::Get().variables() : bt::detail::BuildingTreeVariables();
        out.Unbind();
        // Reported by the field reader, which names the field and the template.
        if (!board) throw Exception("the variable \"" + name + "\" is used outside a behaviour tree");
        bt::TypedVariable<T>* var = board->template FindOrAdd<T>(name);
        if (!var) {
            throw Exception("the variable \"" + name + "\" is " + board->Find(name)->typeName() + ", not " +
                            bt::VariableTypeName(typeid(T)));
        }
        out.Bind(var, name, global);
    }
    static Json Write(const bt::Shared<T>& v, WriteContext& ctx) {
        if (v.IsBound()) return Json{{v.isGlobal() ? "global" : "var", v.variableName()}};
        return FieldCodec<T>::Write(v.Value(), ctx);
    }
};

}  // namespace engine
