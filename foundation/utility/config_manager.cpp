/*
 * Turns JSON or XML text into typed records in two stages. ParseData2Maps flattens the text into
 * one string map per record, with the class name under classKey; ParseToInstance then finds that
 * class in the type registry, creates the record and lets it read the map. The loading methods
 * fetch text resources, append each text to texts, which nothing here empties, and collect the
 * records, leaving out maps that give none.
 */
#include "foundation/utility/config_manager.h"

#include <pugixml.hpp>

#include "engine/resources/resources.h"
#include "foundation/utility/type_utility.h"

namespace game {

namespace {
std::string AsText(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_null()) return {};
    // A nested array or object becomes its compact JSON text, such as [1,2].
    return v.dump();
}
}  // namespace

std::vector<ConfigManager::Record> ConfigManager::Load() {
    std::vector<Record> out;
    for (const auto& resource : engine::Resources::Get().List(path, {".json", ".txt", ".bytes"})) {
        auto* asset = engine::Resources::Load<engine::TextAsset>(resource);
        if (!asset) continue;
        texts.emplace_back(asset->text());
        for (auto& r : ParseToInstances(asset->text(), kJson))
            out.push_back(std::move(r));
    }
    return out;
}

std::vector<ConfigManager::Record> ConfigManager::LoadRecords(std::string_view resourcePath) {
    auto* asset = engine::Resources::Load<engine::TextAsset>(resourcePath);
    if (!asset) {
        engine::Debug::LogError(fmt::format("没有读取到文件:{0}", resourcePath));
        return {};
    }
    texts.emplace_back(asset->text());
    return ParseToInstances(asset->text(), kJson);
}

std::vector<ConfigMap> ConfigManager::ParseData2Maps(std::string_view text, int kind) const {
    std::vector<ConfigMap> maps;
    if (kind == kXml) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(text.data(), text.size());
        if (!result) {
            engine::Debug::LogError(
                fmt::format("Config text is not XML: {} (at byte {})", result.description(), result.offset));
            return maps;
        }
        for (pugi::xml_node node : doc.document_element().children()) {
            if (node.type() != pugi::node_element) continue;
            // The element name goes in first, so an attribute with the same name as classKey
            // replaces it.
            ConfigMap map{{classKey, node.name()}};
            for (pugi::xml_attribute a : node.attributes())
                map[a.name()] = a.value();
            maps.push_back(std::move(map));
        }
        return maps;
    }
    auto json = engine::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Debug::LogError("Config text is not a JSON object");
        return maps;
    }
    std::string className;
    if (auto it = json.find("class_name"); it != json.end()) className = AsText(*it);
    auto data = json.find("dataMaps");
    if (data == json.end() || !data->is_array()) return maps;
    for (size_t i = 0; i < data->size(); ++i) {
        const auto& entry = (*data)[i];
        if (!entry.is_object()) {
            engine::Debug::LogError(fmt::format(
                "Config text of {}: entry {} of dataMaps is not an object; skipped", className, i));
            continue;
        }
        // With class_name "ShopItem", the entry {"id": "1", "price": 30} gives classKey=ShopItem,
        // id=1, price=30. An entry key equal to classKey overrides the shared class.
        ConfigMap map{{classKey, className}};
        for (auto it = entry.begin(); it != entry.end(); ++it)
            map[it.key()] = AsText(it.value());
        maps.push_back(std::move(map));
    }
    return maps;
}

ConfigManager::Record ConfigManager::ParseToInstance(const ConfigMap& map) const {
    auto cls = map.find(classKey);
    const engine::TypeInfo* base = engine::TypeRegistry::Get().Find<Config::BaseConfig<>>();
    const engine::TypeInfo* type = TypeUtility::GetSubTypeByName(base, cls == map.end() ? "" : cls->second);
    if (!type || !type->newRecord) return nullptr;
    std::shared_ptr<void> made = type->newRecord();
    auto* record = static_cast<Config::BaseConfig<>*>(type->UpCast(made.get(), base));
    if (!record) return nullptr;
    // Shares ownership with made while pointing at its base part, so the whole record lives until
    // the last Record goes. This constructor does not set up weak_from_this, which
    // BaseConfig<T>::OnParse uses to store the record; that depends on newRecord having made it
    // under a shared_ptr of its own type.
    Record out(made, record);
    // The result is dropped: a record with a property that failed to parse is still returned.
    out->OnParse(map);
    out->OnParseAfter();
    return out;
}

std::vector<ConfigManager::Record> ConfigManager::ParseToInstances(std::string_view text, int kind) const {
    std::vector<Record> out;
    for (const auto& map : ParseData2Maps(text, kind)) {
        if (auto r = ParseToInstance(map)) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace game
