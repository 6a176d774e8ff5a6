/*
 * Answers type questions by scanning the engine's registry and keeping the results in one
 * process-wide pair of maps. GetSubTypes fills the first map per base, and the name list, the
 * look-up by simple name and the creation of instances all go through it; GetTypeByName fills the
 * second. A type registered after its base was scanned does not show up there until Clear.
 */
#include "foundation/utility/type_utility.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "foundation/utility/array_utility.h"

namespace game {

namespace {
struct Caches {
    std::map<TypeUtility::Type, std::vector<TypeUtility::Type>> subTypes;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, TypeUtility::Type, std::less<>> byName;
};
Caches& Cache() {
    static Caches c;
    return c;
}
bool Scanned(const engine::TypeInfo* t) {
    return t->fullName.find("Editor") == std::string::npos;
}
bool Constructible(const engine::TypeInfo* t) {
    return t->newRecord || t->newComponent || t->newAsset;
}
}  // namespace

// The reference points into the cache: adding other bases leaves it valid, since map nodes do not
// move, but Clear ends it. A null base gets an empty list.
const std::vector<TypeUtility::Type>& TypeUtility::GetSubTypes(Type base) {
    auto it = Cache().subTypes.find(base);
    if (it != Cache().subTypes.end()) return it->second;
    std::vector<Type> out;
    if (base) {
        for (const engine::TypeInfo* t : engine::TypeRegistry::Get().All()) {
            if (t != base && Scanned(t) && Constructible(t) && t->IsA(base)) out.push_back(t);
        }
    }
    return Cache().subTypes.emplace(base, std::move(out)).first->second;
}

std::vector<std::string> TypeUtility::GetSubTypeNames(Type base) {
    std::vector<std::string> out;
    for (Type t : GetSubTypes(base))
        out.push_back(t->name);
    return out;
}

TypeUtility::Type TypeUtility::GetSubTypeByName(Type base, std::string_view name) {
    Type found = ArrayUtility::FindA(GetSubTypes(base), [&](Type t) { return t->name == name; });
    if (!found)
        engine::Debug::LogWarning(
            fmt::format("not find the sub class[{0}] in [{1}]", name, base ? base->name : std::string()));
    return found;
}

std::shared_ptr<void> TypeUtility::GetSubInstanceByName(Type base, std::string_view name) {
    Type t = GetSubTypeByName(base, name);
    // A sub-type that has only a component or asset factory is found without a warning, yet gives
    // null here.
    if (!t || !t->newRecord) return nullptr;
    return t->newRecord();
}

std::optional<int64_t> TypeUtility::GetValueByName(Type enumType, std::string_view name) {
    std::optional<int64_t> v;
    if (enumType && enumType->kind == engine::TypeKind::Enum) v = enumType->EnumValue(name);
    if (!v)
        engine::Debug::LogError(
            fmt::format("node find {0} in class {1}", name, enumType ? enumType->name : std::string()));
    return v;
}

TypeUtility::Type TypeUtility::GetTypeByName(std::string_view fullName) {
    auto& byName = Cache().byName;
    if (auto it = byName.find(fullName); it != byName.end()) return it->second;
    Type found = nullptr;
    for (const engine::TypeInfo* t : engine::TypeRegistry::Get().All()) {
        // The scan runs to the end, so among equal full names the last one wins.
        if (Scanned(t) && t->fullName == fullName) found = t;
    }
    // Only hits are cached; a missing name is scanned for again on each call and can be found once
    // registered.
    if (found) byName.emplace(std::string(fullName), found);
    return found;
}

void TypeUtility::Clear() {
    Cache() = {};
}

}  // namespace game
