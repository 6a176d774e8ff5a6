// The configuration-text loader: JSON or XML texts turned into typed records (Config::BaseConfig
// subclasses found by simple name in the engine's type registry). The game's own tables use the binary
// format instead; this loader serves tools and texts that want a readable form.
//
// JSON:  {"class_name": "ShopItem", "dataMaps": [{"id": "1", "price": 30}, ...]}
// XML:   <root><ShopItem id="1" price="30"/>...</root>
// Every value arrives as text (JSON numbers in their JSON spelling, true and false as "1" and "0") and is
// parsed by the property's type. A malformed text, an entry that is not an object or a value that does
// not parse is logged and skipped; the rest still loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/utility/base_config.h"
#include "foundation/utility/singleton.h"
#include "foundation/utility/string_extension.h"

namespace game {

class ConfigManager : public Singleton<ConfigManager> {
public:
    using Record = std::shared_ptr<Config::BaseConfig<>>;
    // The texts' kinds for ParseData2Maps.
    static constexpr int kXml = 0;
    static constexpr int kJson = 1;

    std::string path = "Config/Json/Config";
    // The map entry that names a record's class.
    std::string classKey = "classKey";
    // The texts loaded so far, in load order.
    std::vector<std::string> texts;

    // Every text resource under `path`, each parsed as JSON records.
    std::vector<Record> Load();
    // The records of type T from one JSON text resource; a missing resource logs the engine error
    // "没有读取到文件:{0}" and gives none.
    template <class T>
    std::vector<std::shared_ptr<T>> Load(std::string_view resourcePath) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& r : LoadRecords(resourcePath)) {
            if (auto t = std::dynamic_pointer_cast<T>(r)) out.push_back(std::move(t));
        }
        return out;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> LoadResourceConfig(std::string_view name) {
        return Load<T>("Configs/" + std::string(name));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> LoadResourceLevelCollider(std::string_view name) {
        return Load<T>("Configs/LevelColliderConfigs/" + std::string(name));
    }

    // Kind 0 parses XML, any other kind JSON, into one map per record, each with the entry "classKey".
    std::vector<ConfigMap> ParseData2Maps(std::string_view text, int kind) const;
    // A new record of the class that map["classKey"] names, parsed from the map; null when there is no such
    // class. The typed form also answers null for a record of another type.
    Record ParseToInstance(const ConfigMap& map) const;
    template <class T>
    std::shared_ptr<T> ParseToInstance(const ConfigMap& map) const {
        return std::dynamic_pointer_cast<T>(ParseToInstance(map));
    }
    std::vector<Record> ParseToInstances(std::string_view text, int kind = kJson) const;

private:
    std::vector<Record> LoadRecords(std::string_view resourcePath);
};

}  // namespace game
