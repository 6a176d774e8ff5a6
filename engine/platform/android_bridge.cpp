/*
 * Imitates calls into Android classes with values whose kind is checked at run time and handlers
 * found by name. Calls on objects, classes and proxies go through AndroidMethods::Invoke, and the
 * handler reads its arguments with the AndroidArgs getters. A wrong kind, a missing argument or an
 * unknown name throws AndroidException, and the layers above add the argument position and the
 * method name on the way out. Static fields and the class registry have mutexes of their own.
 */
#include "engine/platform/android_bridge.h"

#include <fmt/format.h>

#include "engine/platform/android_device.h"

namespace engine {

namespace {

// Being noreturn, it lets the getters end here without a return value.
[[noreturn]] void WrongKind(const char* wanted, AndroidValue::Kind got) {
    throw AndroidException(fmt::format("expected {}, got {}", wanted, AndroidKindName(got)));
}

}  // namespace

// The names carry their article so they fit straight into messages such as "expected an int, got a
// string".
const char* AndroidKindName(AndroidValue::Kind kind) {
    switch (kind) {
        case AndroidValue::Kind::Null:
            return "null";
        case AndroidValue::Kind::Bool:
            return "a boolean";
        case AndroidValue::Kind::Int:
            return "an int";
        case AndroidValue::Kind::Long:
            return "a long";
        case AndroidValue::Kind::String:
            return "a string";
        case AndroidValue::Kind::LongArray:
            return "a long array";
        case AndroidValue::Kind::Object:
            return "an object";
        case AndroidValue::Kind::Proxy:
            return "a proxy";
    }
    return "?";
}

// ---- AndroidValue ----------------------------------------------------------------------------------

bool AndroidValue::AsBool() const {
    if (auto* v = std::get_if<bool>(&v_)) return *v;
    WrongKind("a boolean", kind());
}

// The kind must match exactly: a Long is refused even if its value would fit, and AsLong refuses
// an Int.
int32_t AndroidValue::AsInt() const {
    if (auto* v = std::get_if<int32_t>(&v_)) return *v;
    WrongKind("an int", kind());
}

int64_t AndroidValue::AsLong() const {
    if (auto* v = std::get_if<int64_t>(&v_)) return *v;
    WrongKind("a long", kind());
}

// The reference points into this value, so it is good only while the value lives and keeps its
// string.
const std::string& AndroidValue::AsString() const {
    if (auto* v = std::get_if<std::string>(&v_)) return *v;
    WrongKind("a string", kind());
}

const std::vector<int64_t>& AndroidValue::AsLongArray() const {
    if (auto* v = std::get_if<std::vector<int64_t>>(&v_)) return *v;
    WrongKind("a long array", kind());
}

std::shared_ptr<AndroidObject> AndroidValue::AsObject() const {
    // Null is a legal object reference and comes back as nullptr, whereas the getters for
    // booleans, numbers, strings and arrays throw on it. AsProxy does the same.
    if (IsNull()) return nullptr;
    if (auto* v = std::get_if<std::shared_ptr<AndroidObject>>(&v_)) return *v;
    WrongKind("an object", kind());
}

std::shared_ptr<AndroidProxy> AndroidValue::AsProxy() const {
    if (IsNull()) return nullptr;
    if (auto* v = std::get_if<std::shared_ptr<AndroidProxy>>(&v_)) return *v;
    WrongKind("a proxy", kind());
}

// The text shows the kind as well: int 5 prints as 5, long 5 as 5L, and string 5 in quotes. Quotes
// inside a string are not escaped.
std::string AndroidValue::ToString() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return AsBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(AsInt());
        case Kind::Long:
            return std::to_string(AsLong()) + "L";
        case Kind::String:
            return "\"" + AsString() + "\"";
        case Kind::LongArray:
            return fmt::format("[{}]", fmt::join(AsLongArray(), ", "));
        case Kind::Object:
            return "<" + AsObject()->className() + ">";
        case Kind::Proxy:
            return "<proxy " + AsProxy()->interfaceName() + ">";
    }
    return "?";
}

// ---- AndroidArgs -----------------------------------------------------------------------------------

void AndroidArgs::Expect(size_t count) const {
    if (values_.size() != count) {
        throw AndroidException(
            fmt::format("takes {} argument{}, got {}", count, count == 1 ? "" : "s", values_.size()));
    }
}

const AndroidValue& AndroidArgs::At(size_t i) const {
    // Indexes start at 0 but messages count from 1: At(0) on an empty list says "argument 1 is
    // missing (0 given)".
    if (i >= values_.size()) {
        throw AndroidException(fmt::format("argument {} is missing ({} given)", i + 1, values_.size()));
    }
    return values_[i];
}

// Runs a typed getter on one argument and adds its position to a kind error. decltype(auto) passes
// references through, so String and LongArray return the stored value and not a copy.
template <class F>
decltype(auto) AndroidArgs::Get(size_t i, F&& get) const {
    // Outside the try, because the message from At already names the position.
    const AndroidValue& v = At(i);
    try {
        return get(v);
    } catch (const AndroidException& e) {
        throw AndroidException(fmt::format("argument {}: {}", i + 1, e.what()));
    }
}

bool AndroidArgs::Bool(size_t i) const {
    return Get(i, [](const AndroidValue& v) { return v.AsBool(); });
}
int32_t AndroidArgs::Int(size_t i) const {
    return Get(i, [](const AndroidValue& v) { return v.AsInt(); });
}
int64_t AndroidArgs::Long(size_t i) const {
    return Get(i, [](const AndroidValue& v) { return v.AsLong(); });
}
const std::string& AndroidArgs::String(size_t i) const {
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // method would hand back a reference to a temporary.
    return Get(i, [](const AndroidValue& v) -> const std::string& { return v.AsString(); });
}
const std::vector<int64_t>& AndroidArgs::LongArray(size_t i) const {
    return Get(i, [](const AndroidValue& v) -> const std::vector<int64_t>& { return v.AsLongArray(); });
}
// A null argument gives nullptr; a missing one throws.
std::shared_ptr<AndroidObject> AndroidArgs::Object(size_t i) const {
    return Get(i, [](const AndroidValue& v) { return v.AsObject(); });
}
std::shared_ptr<AndroidProxy> AndroidArgs::Proxy(size_t i) const {
    return Get(i, [](const AndroidValue& v) { return v.AsProxy(); });
}

std::string AndroidArgs::ToString() const {
    std::string out = "(";
    for (size_t i = 0; i < values_.size(); ++i) {
        if (i) out += ", ";
        out += values_[i].ToString();
    }
    return out + ")";
}

// ---- AndroidMethods --------------------------------------------------------------------------------

void AndroidMethods::AddHandler(std::string name, Handler handler) {
    // A name has one handler, and adding it again replaces the first. Overloads therefore have to
    // be told apart inside the handler by its arguments.
    handlers_[std::move(name)] = std::move(handler);
}

AndroidValue AndroidMethods::Invoke(std::string_view owner, std::string_view name,
                                    const AndroidArgs& args) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) throw AndroidException(fmt::format("{} has no method {}", owner, name));
    try {
        return it->second(args);
    } catch (const AndroidException& e) {
        // Argument errors come from the typed getters without context; add it once.
        std::string prefix = fmt::format("{}.{}: ", owner, name);
        std::string what = e.what();
        // An error that already starts with this method's prefix goes on unchanged. One from a
        // different method called inside gains the outer name in front, as in "A.f: B.g: argument
        // 1: ...".
        if (what.rfind(prefix, 0) == 0) throw;
        throw AndroidException(prefix + what);
    }
}

// ---- objects, classes, proxies ---------------------------------------------------------------------

AndroidValue AndroidObject::Call(std::string_view method, const AndroidArgs& args) const {
    return methods_.Invoke(className_, method, args);
}

// Looks in the live device's registry; an unregistered name gives null, not an exception.
std::shared_ptr<AndroidClass> AndroidClass::Find(std::string_view name) {
    return AndroidDevice::Get().classes().Find(name);
}

AndroidValue AndroidClass::CallStatic(std::string_view method, const AndroidArgs& args) const {
    return statics_.Invoke(name_, method, args);
}

// The value is copied while the lock is held, so a later SetStatic does not affect what the caller
// got.
AndroidValue AndroidClass::GetStatic(std::string_view field) const {
    std::lock_guard lock(fieldsMutex_);
    auto it = fields_.find(field);
    if (it == fields_.end()) throw AndroidException(fmt::format("{} has no static field {}", name_, field));
    return it->second;
}

// Changes a declared field only. An unknown name throws, so a misspelling cannot create a field.
void AndroidClass::SetStatic(std::string_view field, AndroidValue value) {
    std::lock_guard lock(fieldsMutex_);
    auto it = fields_.find(field);
    if (it == fields_.end()) throw AndroidException(fmt::format("{} has no static field {}", name_, field));
    it->second = std::move(value);
}

// Declares a field or replaces its value, and returns the class so that declarations can be
// chained.
AndroidClass& AndroidClass::StaticField(std::string field, AndroidValue value) {
    std::lock_guard lock(fieldsMutex_);
    fields_[std::move(field)] = std::move(value);
    return *this;
}

std::shared_ptr<AndroidObject> AndroidClass::New(const AndroidArgs& args) const {
    // A class without a constructor function offers just its static side.
    if (!constructor_) throw AndroidException(name_ + " cannot be constructed");
    try {
        return constructor_(args);
    } catch (const AndroidException& e) {
        throw AndroidException(fmt::format("new {}: {}", name_, e.what()));
    }
}

AndroidValue AndroidProxy::Invoke(std::string_view method, const AndroidArgs& args) const {
    return methods_.Invoke(interfaceName_, method, args);
}

// The caller shares ownership, so a class it found outlives Unregister or a replacement.
std::shared_ptr<AndroidClass> AndroidClassRegistry::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

AndroidClass& AndroidClassRegistry::Register(std::shared_ptr<AndroidClass> cls) {
    std::lock_guard lock(mutex_);
    AndroidClass& ref = *cls;
    // std::move is only a cast, so cls->name() is still readable here; the pointer is taken by the
    // assignment afterwards. A class already under that name is replaced.
    classes_[cls->name()] = std::move(cls);
    return ref;
}

// An unknown name is ignored.
void AndroidClassRegistry::Unregister(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(name);
    if (it != classes_.end()) classes_.erase(it);
}

}  // namespace engine
