// Text to typed values, and typed records filled from maps of property name to text (the configuration-text
// loader's parse rules).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/registry.h"

namespace game {

// Property name to text, as one record of a configuration text gives it.
using ConfigMap = std::map<std::string, std::string>;

struct StringExtension {
    // Without blanks at either end.
    static std::string_view Trim(std::string_view text);
    // Empty text gives an empty list; otherwise the trimmed text split at the separator, every non-empty
    // item trimmed.
    static std::vector<std::string> ParseList(std::string_view text, char separator = ',');
    // The template form of the text as a value of the type: text for text, the ParseBinder parser for
    // other plain types (none when there is none). Throws ParseError for text that is no such value.
    static std::optional<engine::Json> ParseValue(std::string_view text, std::type_index type);
    // As above for a field's type: a list splits the text at "," and parses each item as the element
    // type; a map gives an empty one.
    static std::optional<engine::Json> ParseValue(std::string_view text, const engine::FieldInfo& field);
};

struct ObjectExtension {
    // The public field or property of that name (case ignored), or null.
    static const engine::FieldInfo* FindProperty(const engine::TypeInfo& type, std::string_view key);
    // Sets the property named `key` from the text. A failure logs the engine error
    // "读取配置失败 class = {0},id = {3},key = {1},value = {2}" and answers false; the object keeps the old
    // value. A key that names no property is skipped (true).
    static bool SetProperty(void* object, const engine::TypeInfo& type, const std::string& key,
                            const std::string& text, const ConfigMap& map);
    // Every entry of the map; false when any failed (each failure logged, the others still set).
    static bool SetValue(void* object, const engine::TypeInfo& type, const ConfigMap& map);
};

}  // namespace game
