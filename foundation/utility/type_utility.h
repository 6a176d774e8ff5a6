// Type look-ups over the engine's type registry for the configuration-text loader: sub-types of a base by
// simple name, types by full name, enumeration values by name. Types whose full name contains "Editor"
// (tool code) are left out of the scan. Results are cached; Clear drops the caches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace game {

class TypeUtility {
public:
    using Type = const engine::TypeInfo*;

    // Every constructible registered type that derives from the base (the base itself excluded).
    static const std::vector<Type>& GetSubTypes(Type base);
    static std::vector<std::string> GetSubTypeNames(Type base);
    // The sub-type of that simple name; the engine warning "not find the sub class[{0}] in [{1}]" when none.
    static Type GetSubTypeByName(Type base, std::string_view name);
    // A new object of that sub-type (null when none).
    static std::shared_ptr<void> GetSubInstanceByName(Type base, std::string_view name);
    // The value of a name of a registered enumeration; the engine error "node find {0} in class {1}" when
    // there is none.
    static std::optional<int64_t> GetValueByName(Type enumType, std::string_view name);
    // The type of that full name among the scanned types.
    static Type GetTypeByName(std::string_view fullName);
    static Type GetType(std::string_view fullName) { return GetTypeByName(fullName); }
    static std::string GetSoleName(Type type) { return type ? type->name : std::string(); }
    static std::type_index GetMemberType(const engine::FieldInfo& member) { return member.valueType; }
    static void Clear();
};

}  // namespace game
