/*
 * Fills objects of registered types from name and text pairs. Table2Instance makes the object and
 * passes each pair to Set, which finds the field, turns the text into a Json value by the field's
 * container and type, and lets the field read that value into the object. A pair that fails is
 * logged and answered with false, and the remaining pairs are still applied.
 */
#include "foundation/utility/string2_instance.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "foundation/utility/parse_binder.h"
#include "foundation/utility/type_utility.h"

namespace game {

namespace {
// A field that is not public counts as missing, so a table cannot set it.
const engine::FieldInfo* FindExact(const engine::TypeInfo& type, const std::string& name) {
    const engine::FieldInfo* f = type.FindField(name);
    return f && f->isPublic ? f : nullptr;
}

// Null for a registered type of another kind too, which lets Set go on to its later branches.
const engine::TypeInfo* EnumType(std::type_index t) {
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(t);
    return info && info->kind == engine::TypeKind::Enum ? info : nullptr;
}
}  // namespace

// The results of Set are not gathered: the object is returned even when some entries failed, and
// those show up in the log alone.
std::shared_ptr<void> String2Instance::Table2Instance(const engine::TypeInfo& type, const ConfigMap& table) {
    if (!type.newRecord) return nullptr;
    std::shared_ptr<void> object = type.newRecord();
    for (const auto& [name, text] : table)
        Set(object.get(), type, name, text);
    return object;
}

bool String2Instance::Set(void* object, const engine::TypeInfo& type, const std::string& name,
                          const std::string& text) {
    const engine::FieldInfo* field = FindExact(type, name);
    if (!field) {
        engine::Debug::LogError(
            fmt::format("Property [{0}] function not exist in class {1}", name, type.name));
        return false;
    }
    // Checked before the type is looked at, so empty text is refused for strings and lists as
    // well.
    if (text.empty()) {
        engine::Debug::LogError(fmt::format("key = {0} value = {1} is null叫策划填写配置", name, text));
        return false;
    }
    // The value is built here first; the object is not touched until the field reads it at the
    // end.
    engine::Json value;
    try {
        if (field->container == engine::FieldContainer::None && field->valueType == typeid(std::string)) {
            value = text;
        } else if (field->container == engine::FieldContainer::None && field->valueType == typeid(bool)) {
            value = ParseBinder::ParseInteger(text, INT32_MIN, INT32_MAX) != 0;
        } else if (const engine::TypeInfo* e = field->container == engine::FieldContainer::None
                                                   ? EnumType(field->valueType)
                                                   : nullptr) {
            auto v = e->EnumValue(text);
            if (!v) {
                engine::Debug::LogError(fmt::format("枚举{0} 没有值{1}", e->name, text));
                return false;
            }
            value = *v;
        } else if (field->container == engine::FieldContainer::List &&
                   field->elementType == typeid(engine::Vector3)) {
            // "1,2,3#0#4,5" gives the single vector 1, 2, 3: the "0" item is skipped and "4,5" has
            // too few parts. Parts after the third are ignored.
            value = engine::Json::array();
            for (const auto& item : StringExtension::ParseList(text, '#')) {
                if (item == "0") continue;
                auto parts = StringExtension::ParseList(item, ',');
                if (parts.size() < 3) continue;
                value.push_back({ParseBinder::ParseNumber(parts[0]), ParseBinder::ParseNumber(parts[1]),
                                 ParseBinder::ParseNumber(parts[2])});
            }
        } else if (field->container == engine::FieldContainer::List) {
            value = engine::Json::array();
            for (const auto& item : StringExtension::ParseList(text, ',')) {
                // Items are already trimmed and non-empty here, so "3, 0,,5" gives 3 and 5.
                if (item == "0") continue;
                auto parsed = StringExtension::ParseValue(item, field->elementType);
                if (!parsed) throw ParseError("no parser for the items of " + field->typeName);
                value.push_back(std::move(*parsed));
            }
        } else {
            // Whatever is left, map fields included, is looked up by its value type.
            const ParseBinder::Parser* parse = ParseBinder::FindParse(field->valueType);
            if (!parse) {
                engine::Debug::LogError(fmt::format("no method {0}", field->typeName));
                return false;
            }
            value = (*parse)(text);
        }
        engine::ReadContext ctx("table " + type.name, nullptr);
        field->Read(type, object, value, ctx);
        return true;
    } catch (const std::exception&) {
        engine::Debug::LogError(
            fmt::format("parse exception key = {0} value = {1},error code ={0}", name, text));
        return false;
    }
}

}  // namespace game
