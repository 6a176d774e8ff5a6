/*
 * Answers questions about registered types by walking each type's base chain. The field and
 * property getters choose a filter and go through one cache, keyed by type and filter, so a
 * repeated query costs a map look-up; method and component names are gathered afresh on each call.
 * The returned lists are references into that cache and hold pointers into the registry's own type
 * records. Clear ends the life of those lists.
 */
#include "foundation/utility/reflection_utility.h"

#include <map>

namespace game {

namespace {

enum class Look { Public, PublicProperties, Serialize, SerializeOwn, Private, PrivateOwn, Everything };

// A map keeps its entries in place when others are added. Walk needs that: it iterates over one
// cached list while its recursion may add lists for further types.
std::map<std::pair<const engine::TypeInfo*, Look>, ReflectionUtility::Fields>& Cache() {
    static std::map<std::pair<const engine::TypeInfo*, Look>, ReflectionUtility::Fields> cache;
    return cache;
}

// The type first, then each base up to the root; `take` decides per field and per depth (0: the type).
template <class Take>
ReflectionUtility::Fields Collect(const engine::TypeInfo* type, Take take) {
    ReflectionUtility::Fields out;
    int depth = 0;
    for (const engine::TypeInfo* t = type; t; t = t->base, ++depth) {
        for (const auto& f : t->fields) {
            // Stores the address of the registry's own record, so a list is good only while the
            // type's fields stay where they are.
            if (take(f, depth)) out.push_back(&f);
        }
    }
    return out;
}

// Builds a list on the first request and returns the stored one afterwards. Fields registered
// after that first request do not appear until Clear. A null type gets a shared empty list and
// adds no cache entry.
const ReflectionUtility::Fields& Lookup(const engine::TypeInfo* type, Look look) {
    static const ReflectionUtility::Fields none;
    if (!type) return none;
    auto key = std::make_pair(type, look);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    ReflectionUtility::Fields fields;
    switch (look) {
        case Look::Public:
            fields =
                Collect(type, [](const engine::FieldInfo& f, int) { return !f.isProperty && f.isPublic; });
            break;
        case Look::PublicProperties:
            fields = Collect(type, [](const engine::FieldInfo& f, int) { return f.isProperty; });
            break;
        case Look::Serialize:
            fields = Collect(type, [](const engine::FieldInfo& f, int) { return !f.isProperty; });
            break;
        // Take a type with private field a whose base has private b and public c: this gives a and
        // c, while Serialize gives a, b and c.
        case Look::SerializeOwn:
            fields = Collect(type, [](const engine::FieldInfo& f, int depth) {
                return !f.isProperty && (depth == 0 || f.isPublic);
            });
            break;
        case Look::Private:
            fields =
                Collect(type, [](const engine::FieldInfo& f, int) { return !f.isProperty && !f.isPublic; });
            break;
        // Depth 0 is the type itself, so private fields of its bases are left out.
        case Look::PrivateOwn:
            fields = Collect(type, [](const engine::FieldInfo& f, int depth) {
                return !f.isProperty && !f.isPublic && depth == 0;
            });
            break;
        case Look::Everything:
            fields = Collect(type, [](const engine::FieldInfo&, int) { return true; });
            break;
    }
    return Cache().emplace(key, std::move(fields)).first->second;
}

std::vector<std::string> Names(const ReflectionUtility::Fields& fields) {
    std::vector<std::string> out;
    for (const auto* f : fields)
        out.push_back(f->name);
    return out;
}

}  // namespace

const ReflectionUtility::Fields& ReflectionUtility::GetFields(Type type) {
    return Lookup(type, Look::Serialize);
}

// The type's own fields come first in the list, so when a base has a field of the same name, the
// derived one is found. Null when there is no match.
const engine::FieldInfo* ReflectionUtility::GetField(Type type, std::string_view name) {
    for (const auto* f : GetFields(type)) {
        if (f->name == name) return f;
    }
    return nullptr;
}

const engine::FieldInfo* ReflectionUtility::GetProperty(Type type, std::string_view name) {
    for (const auto* f : GetPublicProperties(type)) {
        if (f->name == name) return f;
    }
    return nullptr;
}

const ReflectionUtility::Fields& ReflectionUtility::GetPublicFields(Type type) {
    return Lookup(type, Look::Public);
}

const ReflectionUtility::Fields& ReflectionUtility::GetPublicProperties(Type type) {
    return Lookup(type, Look::PublicProperties);
}

// The flag decides only about the bases' private fields; their public ones are listed either way.
const ReflectionUtility::Fields& ReflectionUtility::GetSerializeFields(Type type, bool withBaseClasses) {
    return Lookup(type, withBaseClasses ? Look::Serialize : Look::SerializeOwn);
}

const ReflectionUtility::Fields& ReflectionUtility::GetSerializePrivateFields(Type type,
                                                                              bool withBaseClasses) {
    return Lookup(type, withBaseClasses ? Look::Private : Look::PrivateOwn);
}

const ReflectionUtility::Fields& ReflectionUtility::GetAllFields(Type type) {
    return Lookup(type, Look::Everything);
}

std::vector<std::string> ReflectionUtility::GetFieldNames(Type type) {
    return Names(GetPublicFields(type));
}

std::vector<std::string> ReflectionUtility::GetPropertyNames(Type type) {
    return Names(GetPublicProperties(type));
}

// Properties come first, then public fields; a caller that shows the list by index depends on this
// order.
std::vector<std::string> ReflectionUtility::GetPropertyAndFieldNames(Type type) {
    auto out = GetPropertyNames(type);
    for (auto& n : GetFieldNames(type))
        out.push_back(std::move(n));
    return out;
}

// A name registered both in a type and in its base is listed twice, since nothing is merged on the
// way up. A null type gives an empty list.
std::vector<std::string> ReflectionUtility::GetMethodNames(Type type) {
    std::vector<std::string> out;
    for (const engine::TypeInfo* t = type; t; t = t->base) {
        for (const auto& m : t->methods) {
            if (!m.isStatic && m.parameterCount == 0) out.push_back(m.name);
        }
    }
    return out;
}

std::vector<std::string> ReflectionUtility::GetAllComponentNames() {
    std::vector<std::string> out;
    for (const engine::TypeInfo* t : engine::TypeRegistry::Get().All()) {
        if (t->kind == engine::TypeKind::Component) out.push_back(t->fullName);
    }
    return out;
}

// Equality is ruled out here, while DerivesFrom leaves the answer for identical types to IsA.
bool ReflectionUtility::IsSubclassOf(Type type, Type base) {
    return type && base && type != base && type->IsA(base);
}

// Invalidates every list reference handed out by the getters, so it must not run while a caller,
// such as Walk, is iterating over one. Single FieldInfo pointers are not owned by the cache and
// are unaffected.
void ReflectionUtility::Clear() {
    Cache().clear();
}

// Dereferencing inside typeid yields the object's dynamic type rather than Object. With no
// registry entry for that type the result is null, and Walk then goes no deeper.
ReflectionUtility::Type ReflectionUtility::TypeOf(const engine::Object* object) {
    return object ? engine::TypeRegistry::Get().Find(std::type_index(typeid(*object))) : nullptr;
}

// A null base arises when GetAllReferenceInstance is used with an unregistered T; the answer is
// then false, leaving only its exact type and kind tests to match.
bool ReflectionUtility::DerivesFrom(std::type_index type, Type base) {
    if (!base) return false;
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(type);
    return t && t->IsA(base);
}

}  // namespace game

namespace game {

// An unregistered type is of no kind, so the result is false for each kind asked.
bool ReflectionUtility::IsKind(std::type_index type, engine::TypeKind kind) {
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(type);
    return t && t->kind == kind;
}

}  // namespace game
