/*
 * Converts configuration text to Json values and writes them into registered objects. SetValue
 * walks a record and calls SetProperty for each entry, which finds the field, has ParseValue build
 * the value for the field's container and type, and then lets the field read it. Parse problems
 * travel as exceptions up to SetProperty, which logs them and answers false.
 */
#include "foundation/utility/string_extension.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "foundation/utility/parse_binder.h"

namespace game {

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The casts to unsigned char are needed because tolower is undefined for negative values,
    // which a plain char may hold for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// The result is a view into the caller's text and must not outlive it.
std::string_view StringExtension::Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> StringExtension::ParseList(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::string_view t = Trim(text);
    if (t.empty()) return out;
    size_t start = 0;
    // Runs once more after the last separator, so the tail is taken too: "a, ,b" gives "a" and
    // "b", and the blank item between them is dropped.
    for (;;) {
        size_t end = t.find(separator, start);
        std::string_view item = Trim(t.substr(start, end == std::string_view::npos ? t.npos : end - start));
        if (!item.empty()) out.emplace_back(item);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::optional<engine::Json> StringExtension::ParseValue(std::string_view text, std::type_index type) {
    // No result means that there is no parser for the type, while bad text is reported by an
    // exception; callers turn the former into a ParseError.
    if (type == typeid(void)) return std::nullopt;
    if (type == typeid(std::string)) return engine::Json(std::string(text));
    const ParseBinder::Parser* parser = ParseBinder::Find(type);
    if (!parser) return std::nullopt;
    return (*parser)(text);
}

std::optional<engine::Json> StringExtension::ParseValue(std::string_view text,
                                                        const engine::FieldInfo& field) {
    switch (field.container) {
        case engine::FieldContainer::List: {
            engine::Json list = engine::Json::array();
            for (const auto& item : ParseList(text, ',')) {
                auto value = ParseValue(item, field.elementType);
                // Reached from inside the loop, so empty text gives an empty list even when the
                // element type has no parser.
                if (!value) throw ParseError(fmt::format("no parser for the items of {}", field.typeName));
                list.push_back(std::move(*value));
            }
            return list;
        }
        // The text of a map field is not looked at.
        case engine::FieldContainer::Map:
            return engine::Json::object();
        case engine::FieldContainer::None:
            break;
    }
    return ParseValue(text, field.valueType);
}

const engine::FieldInfo* ObjectExtension::FindProperty(const engine::TypeInfo& type, std::string_view key) {
    const engine::FieldInfo* found = nullptr;
    // Own fields hide the bases' ones of the same name.
    for (const engine::FieldInfo* f : type.AllFields()) {
        // The search goes on after a match, so the last matching field in the order of AllFields
        // wins.
        if (f->isPublic && SameIgnoringCase(f->name, key)) found = f;
    }
    return found;
}

bool ObjectExtension::SetProperty(void* object, const engine::TypeInfo& type, const std::string& key,
                                  const std::string& text, const ConfigMap& map) {
    const engine::FieldInfo* field = FindProperty(type, key);
    if (!field) return true;
    try {
        auto value = StringExtension::ParseValue(text, *field);
        if (!value) throw ParseError("no parser for " + field->typeName);
        engine::ReadContext ctx("config " + type.name, nullptr);
        field->Read(type, object, *value, ctx);
        return true;
    } catch (const std::exception& e) {
        // The record's "id" is used for the message alone, and is left blank there when the record
        // has none.
        auto id = map.find("id");
        engine::Debug::LogError(fmt::format("读取配置失败 class = {0},id = {3},key = {1},value = {2}",
                                            type.name, key, text,
                                            id == map.end() ? std::string() : id->second) +
                                "\n" + e.what());
        return false;
    }
}

bool ObjectExtension::SetValue(void* object, const engine::TypeInfo& type, const ConfigMap& map) {
    bool ok = true;
    // The &= does not short-circuit, so entries after a failed one are still set. Entries come in
    // key order: with both "HP" and "hp" present, "hp" is applied last and its value stays.
    for (const auto& [key, text] : map)
        ok &= SetProperty(object, type, key, text, map);
    return ok;
}

}  // namespace game
