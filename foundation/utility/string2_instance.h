// Objects of a registered type from a table of property name to text, with the table rules of the
// loader's older form: bools as integers, enumerations by name, lists of 3-float vectors split at "#",
// other lists at "," without empty or "0" items, other types through their Parse. Every problem is
// logged on the engine's error log and the property keeps its value.
#pragma once

#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "foundation/utility/string_extension.h"

namespace game {

struct String2Instance {
    // A new object of the type with Set applied to every entry; null when the type cannot be made.
    static std::shared_ptr<void> Table2Instance(const engine::TypeInfo& type, const ConfigMap& table);
    template <class T>
    static std::shared_ptr<T> Table2Instance(const ConfigMap& table) {
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find<T>();
        if (!type) return nullptr;
        return std::static_pointer_cast<T>(Table2Instance(*type, table));
    }
    // True when the property was set.
    static bool Set(void* object, const engine::TypeInfo& type, const std::string& name,
                    const std::string& text);
};

}  // namespace game
