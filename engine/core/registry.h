// The type registry: names of the game's types mapped to factories, fields and text-callable methods.
// Templates are built through it, live objects are cloned through it, and the game's run-time type
// look-ups (create by name, enumerate types, call a method with text arguments) go through it.
//
//   ENGINE_REGISTRATION(Toast) {
//       engine::TypeRegistry::Get().Component<Toast>("Toast").Base<BaseUI>().Field("tip", &Toast::tip);
//   }
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/exception.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

class Asset;

// Resolves references while a template is applied.
class ReadContext {
public:
    ReadContext(std::string source, GameObject* root) : source_(std::move(source)), root_(root) {}
    const std::string& source() const { return source_; }
    GameObject* root() const { return root_; }
    // Objects outside the template, referenced by index from a clone.
    std::vector<Handle<Object>>& externals() { return externals_; }
    // {"ref": "a/b"} or {"ref": "#/0/1"}: an object of the template; null (with an error) when missing.
    GameObject* ResolveObject(const Json& ref);
    Object* ResolveExternal(const Json& ref);
    Asset* LoadAsset(const std::type_info& type, std::string_view path);
    void Error(const std::string& message);

private:
    std::string source_;
    GameObject* root_;
    std::vector<Handle<Object>> externals_;
};

// Turns references into template form while a live object is copied.
class WriteContext {
public:
    explicit WriteContext(const GameObject* root) : root_(root) {}
    const GameObject* root() const { return root_; }
    Json WriteReference(const Object* target);
    std::vector<Handle<Object>>& externals() { return externals_; }

private:
    const GameObject* root_;
    std::vector<Handle<Object>> externals_;
};

// How one C++ type is read from and written to template fields. The primary template serves records
// registered with their fields; the specialisations below serve values, lists, maps and references.
template <class T, class = void>
struct FieldCodec;

enum class FieldContainer { None, List, Map };

class TypeInfo;

// A registered field. Every access goes through the accessors below, which take the object as the pointer
// that travels with it: its address as the registered type the caller knows it by (`type`, the type that
// registered the field or one registered below it). The address is up-cast to the registering type first,
// so the right member is reached under multiple inheritance.
struct FieldInfo {
    std::string name;
    std::string typeName;             // readable kind, for tools and error texts
    const TypeInfo* owner = nullptr;  // the type that registered the field

    // The C++ shape of the value, for run-time look-ups (text parsers, reflection helpers).
    std::type_index valueType = typeid(void);
    FieldContainer container = FieldContainer::None;
    std::type_index elementType = typeid(void);    // of a list or map value
    std::type_index referenceType = typeid(void);  // T of a Handle<T> field, or of a list of them
    bool isProperty = false;                       // kept behind a getter and setter
    bool isPublic = true;                          // false: a private field registered with Private()

    void Read(const TypeInfo& type, void* object, const Json& value, ReadContext& ctx) const;
    Json Write(const TypeInfo& type, const void* object, WriteContext& ctx) const;
    // Reference fields and lists of them: the referenced objects in order (gone ones as null), and a setter
    // that replaces them all.
    bool HasReferences() const { return static_cast<bool>(getReferences_); }
    std::vector<Object*> GetReferences(const TypeInfo& type, const void* object) const;
    void SetReferences(const TypeInfo& type, void* object, const std::vector<Object*>& targets) const;

private:
    template <class T>
    friend class TypeBuilder;
    const void* OwnerAddress(const TypeInfo& type, const void* object) const;

    // These take the object as the registering type.
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read_;
    std::function<Json(const void* object, WriteContext& ctx)> write_;
    std::function<std::vector<Object*>(const void* object)> getReferences_;
    std::function<void(void* object, const std::vector<Object*>& targets)> setReferences_;
};

// The shape of a field's C++ type: list and map elements, and the referenced type of handles.
template <class M>
struct FieldShape {
    static constexpr FieldContainer container = FieldContainer::None;
    static std::type_index element() { return typeid(void); }
    static std::type_index reference() { return typeid(void); }
};
template <class U>
struct FieldShape<Handle<U>> {
    static constexpr FieldContainer container = FieldContainer::None;
    static std::type_index element() { return typeid(void); }
    static std::type_index reference() { return typeid(U); }
    static std::vector<Object*> Get(const Handle<U>& h) { return {h.get()}; }
    static void Set(Handle<U>& h, const std::vector<Object*>& targets) {
        h = targets.empty() ? nullptr : dynamic_cast<U*>(targets.front());
    }
};
template <class E>
struct FieldShape<std::vector<E>> {
    static constexpr FieldContainer container = FieldContainer::List;
    static std::type_index element() { return typeid(E); }
    static std::type_index reference() { return FieldShape<E>::reference(); }
};
template <class U>
struct FieldShape<std::vector<Handle<U>>> {
    static constexpr FieldContainer container = FieldContainer::List;
    static std::type_index element() { return typeid(Handle<U>); }
    static std::type_index reference() { return typeid(U); }
    static std::vector<Object*> Get(const std::vector<Handle<U>>& list) {
        std::vector<Object*> out;
        out.reserve(list.size());
        for (const auto& h : list)
            out.push_back(h.get());
        return out;
    }
    static void Set(std::vector<Handle<U>>& list, const std::vector<Object*>& targets) {
        list.clear();
        for (Object* o : targets)
            list.emplace_back(dynamic_cast<U*>(o));
    }
};
template <class K, class V>
struct FieldShape<std::map<K, V>> {
    static constexpr FieldContainer container = FieldContainer::Map;
    static std::type_index element() { return typeid(V); }
    static std::type_index reference() { return typeid(void); }
};

template <class M, class = void>
struct HasReferenceAccess : std::false_type {};
template <class M>
struct HasReferenceAccess<M, std::void_t<decltype(FieldShape<M>::Get(std::declval<const M&>()))>>
    : std::true_type {};

// A registered text-callable method; the target travels as a field's object does (see FieldInfo).
struct MethodInfo {
    std::string name;
    int parameterCount = 0;
    bool isStatic = false;
    std::vector<std::string> tags;    // attribute-like marks (for example "Command")
    const TypeInfo* owner = nullptr;  // the type that registered the method

    // Calls with text arguments: `target` is the object's address as `type`.
    void Invoke(const TypeInfo& type, void* target, const std::vector<std::string>& args) const;
    // Static methods: no target.
    void InvokeStatic(const std::vector<std::string>& args) const;

private:
    template <class T>
    friend class TypeBuilder;
    std::function<void(void* target, const std::vector<std::string>& args)> invoke_;  // target as the owner
};

enum class TypeKind { Component, Asset, Record, Enum };

class TypeInfo {
public:
    std::string name;      // "SkillManager"
    std::string fullName;  // "Skill.SkillManager"
    std::type_index type = typeid(void);
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> newComponent;
    std::function<std::unique_ptr<Object>()> newAsset;
    std::function<std::shared_ptr<void>()> newRecord;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Enumerations: the names of the values, in registration order.
    std::vector<std::pair<std::string, int64_t>> enumValues;
    // The object as its direct base (set by Base<B>; the address can differ under multiple inheritance).
    void* (*toBase)(void*) = nullptr;
    // Types derived from Object: a live object as this type, null when it is not one.
    void* (*fromObject)(Object*) = nullptr;

    // Own fields and the base's, base first; a later field of the same name hides an earlier one.
    const FieldInfo* FindField(std::string_view field) const;
    std::vector<const FieldInfo*> AllFields() const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(const TypeInfo* other) const;
    // `object` (of this type) as an object of the ancestor `target`; null when target is not an ancestor.
    void* UpCast(void* object, const TypeInfo* target) const;
    const void* UpCast(const void* object, const TypeInfo* target) const;
    // The address of a live object as this type (what fields and methods of this type are given); null
    // when the object is not one or the type does not derive from Object.
    void* AddressOf(Object* object) const { return object && fromObject ? fromObject(object) : nullptr; }
    const void* AddressOf(const Object* object) const { return AddressOf(const_cast<Object*>(object)); }
    // Enumerations: the value of a registered name.
    std::optional<int64_t> EnumValue(std::string_view valueName) const;
};

class TypeRegistry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <class B>
    TypeBuilder& Base();

    template <class M, class Owner>
    TypeBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::Name();
        f.owner = &info_;
        f.read_ = [member](void* o, const Json& v, ReadContext& ctx) {
            FieldCodec<M>::Read(static_cast<T*>(o)->*member, v, ctx);
        };
        f.write_ = [member](const void* o, WriteContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const T*>(o)->*member, ctx);
        };
        Describe<M>(f);
        if constexpr (HasReferenceAccess<M>::value) {
            f.getReferences_ = [member](const void* o) {
                return FieldShape<M>::Get(static_cast<const T*>(o)->*member);
            };
            f.setReferences_ = [member](void* o, const std::vector<Object*>& targets) {
                FieldShape<M>::Set(static_cast<T*>(o)->*member, targets);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks the field registered last as private (the reflection helpers tell public from private).
    TypeBuilder& Private() {
        if (!info_.fields.empty()) info_.fields.back().isPublic = false;
        return *this;
    }

    // A field kept behind a getter and setter.
    template <class M>
    TypeBuilder& Property(std::string name, std::function<M(const T&)> get, std::function<void(T&, M)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::Name();
        f.owner = &info_;
        f.read_ = [set](void* o, const Json& v, ReadContext& ctx) {
            M value{};
            FieldCodec<M>::Read(value, v, ctx);
            set(*static_cast<T*>(o), std::move(value));
        };
        f.write_ = [get](const void* o, WriteContext& ctx) {
            return FieldCodec<M>::Write(get(*static_cast<const T*>(o)), ctx);
        };
        Describe<M>(f);
        f.isProperty = true;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A method callable with text arguments.
    TypeBuilder& Method(std::string name, int parameterCount,
                        std::function<void(T&, const std::vector<std::string>&)> call,
                        std::vector<std::string> tags = {}) {
        MethodInfo m;
        m.name = std::move(name);
        m.parameterCount = parameterCount;
        m.tags = std::move(tags);
        m.owner = &info_;
        m.invoke_ = [call](void* target, const std::vector<std::string>& args) {
            call(*static_cast<T*>(target), args);
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    TypeBuilder& StaticMethod(std::string name, int parameterCount,
                              std::function<void(const std::vector<std::string>&)> call,
                              std::vector<std::string> tags = {}) {
        MethodInfo m;
        m.name = std::move(name);
        m.parameterCount = parameterCount;
        m.isStatic = true;
        m.tags = std::move(tags);
        m.owner = &info_;
        m.invoke_ = [call](void*, const std::vector<std::string>& args) { call(args); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // Enumerations: one named value.
    TypeBuilder& Value(std::string valueName, T value) {
        static_assert(std::is_enum_v<T>);
        info_.enumValues.emplace_back(std::move(valueName), static_cast<int64_t>(value));
        return *this;
    }

    const TypeInfo& info() const { return info_; }

private:
    template <class M>
    static void Describe(FieldInfo& f) {
        f.valueType = typeid(M);
        f.container = FieldShape<M>::container;
        f.elementType = FieldShape<M>::element();
        f.referenceType = FieldShape<M>::reference();
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    TypeBuilder<T> Component(std::string fullName) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        TypeInfo& info = Add(typeid(T), std::move(fullName), TypeKind::Component);
        SetFromObject<T>(info);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.newComponent = [] {
                auto made = std::make_unique<T>();
                FrameHooks::Mark(made.get());
                return std::unique_ptr<engine::Component>(std::move(made));
            };
        }
        return TypeBuilder<T>(*this, info);
    }
    template <class T>
    TypeBuilder<T> AssetType(std::string fullName) {
        TypeInfo& info = Add(typeid(T), std::move(fullName), TypeKind::Asset);
        SetFromObject<T>(info);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.newAsset = [] { return std::unique_ptr<Object>(new T()); };
        }
        return TypeBuilder<T>(*this, info);
    }
    template <class T>
    TypeBuilder<T> Record(std::string fullName) {
        TypeInfo& info = Add(typeid(T), std::move(fullName), TypeKind::Record);
        SetFromObject<T>(info);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.newRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        }
        return TypeBuilder<T>(*this, info);
    }

    template <class E>
    TypeBuilder<E> Enum(std::string fullName) {
        static_assert(std::is_enum_v<E>);
        return TypeBuilder<E>(*this, Add(typeid(E), std::move(fullName), TypeKind::Enum));
    }

    // By full name, else by short name (the last registered of that name, unless a type has that name as
    // its full name).
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindIgnoreCase(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // In registration order.
    const std::vector<const TypeInfo*>& All() const { return order_; }

private:
    TypeInfo& Add(std::type_index type, std::string fullName, TypeKind kind);
    template <class T>
    static void SetFromObject(TypeInfo& info) {
        if constexpr (std::is_base_of_v<Object, T>)
            info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    }

    std::map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::vector<const TypeInfo*> order_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = registry_.template Find<B>();
    if (!info_.base) throw Exception("base type registered after " + info_.fullName);
    info_.toBase = [](void* o) -> void* { return static_cast<B*>(static_cast<T*>(o)); };
    return *this;
}

// The registered name of a type, or its demangled C++ name with "::" written as ".".
std::string TypeNameOf(const std::type_info& type, bool full = true);
// A composite type's name ("list of ..."), built out of line: GCC 12 reports the inlined sum, moved into
// a field's type name, as out of bounds where it is not.
std::string PrefixedTypeName(std::string_view prefix, const std::string& name);

// Calls the registered text-callable method of that name on every component of the object that has one
// (animation events); the argument is passed to methods that take one. Answers how many were called.
int InvokeOnComponents(GameObject* object, std::string_view method, const std::string& argument);

// Applies template fields to an object of a registered type (`object` is its address as `info`),
// reporting unknown fields.
void ApplyFields(const TypeInfo& info, void* object, const Json& fields, ReadContext& ctx);
Json WriteFields(const TypeInfo& info, const void* object, WriteContext& ctx);

// Any other class: a record registered with its fields.
template <class T, class>
struct FieldCodec {
    static std::string Name() { return TypeNameOf(typeid(T)); }
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        const TypeInfo* info = TypeRegistry::Get().Find<T>();
        if (!info) throw Exception("type " + TypeNameOf(typeid(T)) + " is not registered");
        ApplyFields(*info, &out, v, ctx);
    }
    static Json Write(const T& v, WriteContext& ctx) {
        const TypeInfo* info = TypeRegistry::Get().Find<T>();
        if (!info) throw Exception("type " + TypeNameOf(typeid(T)) + " is not registered");
        return WriteFields(*info, &v, ctx);
    }
};

// ---- codecs ---------------------------------------------------------------------------------------

namespace detail {
[[noreturn]] void CodecError(const std::string& what, const Json& value);
[[noreturn]] void RangeError(bool isInteger, bool isSigned, size_t bits, const Json& value);
// Throws when the value nests deeper than kMaxJsonDepth.
void CheckJsonDepth(const Json& value);
float JsonFloat(const Json& v);

// Whether the JSON number converts to T without leaving T's range (a fraction read into an integer is cut
// toward zero, as the conversion does). Outside it the conversion would wrap or be undefined.
template <class T>
bool NumberFits(const Json& v) {
    if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number_integer()) return true;
        const double d = v.get<double>();
        return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else {
        if (v.is_number_unsigned()) return std::in_range<T>(v.get<uint64_t>());
        if (v.is_number_integer()) return std::in_range<T>(v.get<int64_t>());
        const double d = v.get<double>();
        if (!std::isfinite(d)) return false;
        const double t = std::trunc(d);
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);  // one past the largest value
        return t < limit && (std::is_signed_v<T> ? t >= -limit : t >= 0);
    }
}

// A number of type T from JSON: not a number, or one outside T's range, is an error.
template <class T>
T JsonNumber(const Json& v) {
    if (!v.is_number()) CodecError("a number", v);
    if (!NumberFits<T>(v)) RangeError(std::is_integral_v<T>, std::is_signed_v<T>, sizeof(T) * 8, v);
    return v.get<T>();
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Name() { return std::is_integral_v<T> ? "int" : "float"; }
    static void Read(T& out, const Json& v, ReadContext&) { out = detail::JsonNumber<T>(v); }
    static Json Write(const T& v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Read(bool& out, const Json& v, ReadContext&) {
        if (v.is_boolean()) {
            out = v.get<bool>();
        } else if (v.is_number()) {
            out = v.get<double>() != 0;
        } else {
            detail::CodecError("a bool", v);
        }
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Read(std::string& out, const Json& v, ReadContext&) {
        if (!v.is_string()) detail::CodecError("a string", v);
        out = v.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

// A field kept as it stands in the template, for data its owner builds itself later (typed objects
// nested in an asset, made once per user). Copying recurses once a level, so a value nested deeper than
// kMaxJsonDepth is refused either way.
template <>
struct FieldCodec<Json> {
    static const char* Name() { return "json"; }
    static void Read(Json& out, const Json& v, ReadContext&) {
        detail::CheckJsonDepth(v);
        out = v;
    }
    static Json Write(const Json& v, WriteContext&) {
        detail::CheckJsonDepth(v);
        return v;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* Name() { return "enum"; }
    static void Read(T& out, const Json& v, ReadContext&) {
        if (!v.is_number_integer()) detail::CodecError("an enumeration value", v);
        out = static_cast<T>(detail::JsonNumber<std::underlying_type_t<T>>(v));
    }
    static Json Write(const T& v, WriteContext&) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct FieldCodec<Vector2> {
    static const char* Name() { return "Vector2"; }
    static void Read(Vector2& out, const Json& v, ReadContext&);
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static const char* Name() { return "Vector3"; }
    static void Read(Vector3& out, const Json& v, ReadContext&);
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static const char* Name() { return "Vector4"; }
    static void Read(Vector4& out, const Json& v, ReadContext&);
    static Json Write(const Vector4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Vector2Int> {
    static const char* Name() { return "Vector2Int"; }
    static void Read(Vector2Int& out, const Json& v, ReadContext&);
    static Json Write(const Vector2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Quaternion> {
    static const char* Name() { return "Quaternion"; }
    // [x, y, z] Euler degrees or [x, y, z, w].
    static void Read(Quaternion& out, const Json& v, ReadContext&);
    static Json Write(const Quaternion& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "Color"; }
    // [r, g, b] / [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static void Read(Color& out, const Json& v, ReadContext&);
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<Rect> {
    static const char* Name() { return "Rect"; }
    static void Read(Rect& out, const Json& v, ReadContext&);
    static Json Write(const Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};
template <>
struct FieldCodec<Matrix4x4> {
    static const char* Name() { return "Matrix4x4"; }
    // Four rows of four numbers, or the sixteen numbers row by row.
    static void Read(Matrix4x4& out, const Json& v, ReadContext&);
    static Json Write(const Matrix4x4& v, WriteContext&);
};
template <>
struct FieldCodec<AnimationCurve> {
    static const char* Name() { return "AnimationCurve"; }
    // {"keys": [[time, value, inTangent, outTangent], ...]}
    static void Read(AnimationCurve& out, const Json& v, ReadContext&);
    static Json Write(const AnimationCurve& v, WriteContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return PrefixedTypeName("list of ", FieldCodec<T>::Name()); }
    static void Read(std::vector<T>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_array()) detail::CodecError("a list", v);
        out.clear();
        out.reserve(v.size());
        for (const auto& e : v) {
            T item{};
            FieldCodec<T>::Read(item, e, ctx);
            out.push_back(std::move(item));
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static const char* Name() { return "map"; }
    static void Read(std::map<std::string, T>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object()) detail::CodecError("an object", v);
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it)
            FieldCodec<T>::Read(out[it.key()], it.value(), ctx);
    }
    static Json Write(const std::map<std::string, T>& v, WriteContext& ctx) {
        Json o = Json::object();
        for (const auto& [k, e] : v)
            o[k] = FieldCodec<T>::Write(e, ctx);
        return o;
    }
};

namespace detail {
Object* ResolveReference(const Json& v, ReadContext& ctx, const std::type_info& wanted,
                         const std::function<Object*(Object*)>& cast);
}  // namespace detail

// References: objects of the template ({"ref": path, "component": type}), outside objects of a clone
// ({"ext": n}), or resources ({"res": path}).
template <class T>
struct FieldCodec<Handle<T>> {
    static const char* Name() { return "reference"; }
    static void Read(Handle<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        Object* o = detail::ResolveReference(v, ctx, typeid(T), [](Object* candidate) -> Object* {
            return dynamic_cast<T*>(candidate) ? candidate : nullptr;
        });
        out = o ? static_cast<T*>(dynamic_cast<T*>(o)) : nullptr;
    }
    static Json Write(const Handle<T>& v, WriteContext& ctx) { return ctx.WriteReference(v.get()); }
};

}  // namespace engine

#define ENGINE_REGISTRATION_CAT2(a, b) a##b
#define ENGINE_REGISTRATION_CAT(a, b) ENGINE_REGISTRATION_CAT2(a, b)
// Runs the block when the library loads (one block per name and file).
#define ENGINE_REGISTRATION(tag)                                                   \
    static void ENGINE_REGISTRATION_CAT(engine_register_, tag)();                  \
    namespace {                                                                    \
    [[maybe_unused]] const bool ENGINE_REGISTRATION_CAT(engine_registered_, tag) = \
        (ENGINE_REGISTRATION_CAT(engine_register_, tag)(), true);                  \
    }                                                                              \
    static void ENGINE_REGISTRATION_CAT(engine_register_, tag)()
