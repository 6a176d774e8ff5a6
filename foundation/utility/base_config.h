// Records of the configuration-text loader, and JSON archives kept in the data folder.
//
// A record type derives from Config::BaseConfig<T> (its own map of records by key) and is registered with
// the engine's type registry, its properties as fields:
//   engine::TypeRegistry::Get().Record<ShopItem>("ShopItem").Base<Config::BaseConfig<>>()
//       .Field("price", &ShopItem::price);
// The loader finds it by its simple name and sets each property from the text of the key of the same name
// (case ignored).
//
// An archive derives from Config::BaseArchive<T> and is registered the same way; it is read from and
// written to "<data folder>/Config/Json/<name>.json", falling back to the resource "Config/Json/<name>".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "foundation/utility/string_extension.h"

namespace game::Config {

template <class T = void>
class BaseConfig;

// Base of the loader's records.
template <>
class BaseConfig<void> : public std::enable_shared_from_this<BaseConfig<void>> {
public:
    virtual ~BaseConfig() = default;

    std::string id;
    std::string name;

    // The record's key; the base answers `id`.
    virtual std::string Key() const { return id; }
    // Runs after parsing; the base does nothing.
    virtual void OnParseAfter() {}
    // Sets every public property named by a key (case ignored) from its text; afterwards an empty Key logs
    // the engine error "[{0}]类配置id不能为null". False when a property could not be set (logged).
    virtual bool OnParse(const ConfigMap& map);
    void Parse2Map(const ConfigMap& map) {
        OnParse(map);
        OnParseAfter();
    }

    // The registered type of this record (null when its type is not registered).
    const engine::TypeInfo* Type() const;
};

// A record type with one process-wide map of its records by key.
template <class T>
class BaseConfig : public BaseConfig<void> {
public:
    using DataMap = std::map<std::string, std::shared_ptr<T>, std::less<>>;

    static DataMap& dataMap() {
        static DataMap map;
        return map;
    }
    // The base parse, then the record is stored under its key (a key already there is replaced, with the
    // engine warning "配置表{0}中发现重复key:{1},已经被新的value覆盖"). Only records held by a shared_ptr
    // (as the loader makes them) can be stored.
    bool OnParse(const ConfigMap& map) override {
        bool ok = BaseConfig<void>::OnParse(map);
        auto self = std::dynamic_pointer_cast<T>(weak_from_this().lock());
        if (!self) return ok;
        auto [it, added] = dataMap().insert_or_assign(Key(), self);
        if (!added)
            engine::Debug::LogWarning(fmt::format("配置表{0}中发现重复key:{1},已经被新的value覆盖",
                                                  engine::TypeNameOf(typeid(T), false), Key()));
        return ok;
    }
    // The record of that key; when absent and the id is not "0", the engine warning "id = {0} 不存在{1}".
    static std::shared_ptr<BaseConfig<void>> GetBase(std::string_view key) { return Get(key); }
    static std::shared_ptr<T> Get(std::string_view key) {
        auto it = dataMap().find(key);
        if (it != dataMap().end()) return it->second;
        if (key != "0")
            engine::Debug::LogWarning(
                fmt::format("id = {0} 不存在{1}", key, engine::TypeNameOf(typeid(T), false)));
        return nullptr;
    }
    static void ClearMap() { dataMap().clear(); }
};

template <class T = void>
class BaseArchive;

// Base of JSON archive objects.
template <>
class BaseArchive<void> {
public:
    virtual ~BaseArchive() = default;

    std::string id;
    std::string name;

    virtual std::string Key() const { return id; }
    virtual void OnParseAfter() {}
    // As for records: properties from the map, then the engine error when Key is empty.
    virtual bool OnParse(const ConfigMap& map);
    void Parse(const ConfigMap& map) {
        OnParse(map);
        OnParseAfter();
    }
    const engine::TypeInfo* Type() const;
};

// The file side of archives, shared by every archive type.
struct ArchiveFiles {
    // "<data folder>/Config/Json", created when missing.
    static std::string Folder();
    // "{folder}/{name}.json".
    static std::string FilePath(std::string_view fileName);
    // A file name must be one plain name: no folder separators, no "." or "..", nothing empty. A refused
    // name is logged.
    static bool IsSafeName(std::string_view fileName);
    // The file's text; else the resource "Config/Json/<name>" (written to the file when `autoWrite`);
    // else the engine log line "在{0} 中没有找到配置表" and the empty text.
    static std::string LoadText(std::string_view fileName, bool autoWrite);
    // Replaces the file (atomically). False when refused or not written (logged).
    static bool SaveText(std::string_view fileName, std::string_view text);
    // The archive's fields as JSON text, and back (a field missing from the text keeps its value; a bad
    // one is logged and skipped). False when the text is not a JSON object (logged).
    static std::string ToJson(const engine::TypeInfo& type, const void* object);
    static bool FromJson(const engine::TypeInfo& type, void* object, std::string_view text,
                         std::string_view fileName);
};

template <class T>
class BaseArchive : public BaseArchive<void> {
public:
    // True: the resource copy is written to the data folder when the file is missing. Off by default.
    static bool& autoWriteIfNotExit() {
        static bool flag = false;
        return flag;
    }
    static void SetAutoWriteSingle(bool flag) { autoWriteIfNotExit() = flag; }
    static std::string DefaultName() { return engine::TypeNameOf(typeid(T), false); }

    static std::string LoadText(std::string_view fileName) {
        return ArchiveFiles::LoadText(fileName, autoWriteIfNotExit());
    }
    // The archive from its text. An empty text gives a new object, which is saved at once; a text that is
    // not JSON gives a new object and leaves the file as it is.
    static std::shared_ptr<T> LoadArchiveJson(std::string_view fileName = {}) {
        std::string file = fileName.empty() ? DefaultName() : std::string(fileName);
        auto archive = std::make_shared<T>();
        std::string text = LoadText(file);
        const engine::TypeInfo* type = archive->Type();
        if (!type) return archive;
        if (text.empty()) {
            SaveArchiveJson(*archive, file);
            return archive;
        }
        ArchiveFiles::FromJson(*type, static_cast<void*>(archive.get()), text, file);
        return archive;
    }
    static bool SaveArchiveJson(const T& archive, std::string_view fileName) {
        const engine::TypeInfo* type = archive.Type();
        if (!type) return false;
        return SaveText(fileName, ArchiveFiles::ToJson(*type, static_cast<const void*>(&archive)));
    }
    bool Save2Json(std::string_view fileName = {}) const {
        return SaveArchiveJson(static_cast<const T&>(*this), fileName.empty() ? DefaultName() : fileName);
    }
    static bool SaveText(std::string_view fileName, std::string_view text) {
        return ArchiveFiles::SaveText(fileName, text);
    }
};

}  // namespace game::Config
