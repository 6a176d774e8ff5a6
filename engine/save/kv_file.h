// The key-value save file: typed values of one named file, cached in memory.
//
// Reads take a default and never store; writes change the cache only; WriteAll writes the whole file at
// once (atomically: a crash at any moment leaves the last complete file), through the runtime's save writer
// (engine/save/save_writer.h) so writes of one file keep their order. The file is human-readable JSON:
//   {"format": 1, "values": {"key_player_level": {"type": "int", "value": 3}, ...}}
// Lists of records are stored as JSON objects with the record's registered field names.
// A file that cannot be parsed is never overwritten: it is moved aside as <name>.corrupt-<time>, the reason
// is logged, and the cache starts empty; so is a file nested deeper than kMaxDepth (reading or writing it
// would recurse once a level). A value stored with another type, or one that does not fit its type (a
// number outside its range), reads as the default (logged once per key).
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"

namespace engine {

namespace kv_detail {
// Values whose codecs never report through the read context (numbers, flags, texts, enumerations and lists
// of them): their reads skip building the context's label.
template <class T>
struct Plain
    : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>> {};
template <class T>
struct Plain<std::vector<T>> : Plain<T> {};
}  // namespace kv_detail

class KvFile {
public:
    KvFile() = default;
    // Loads the file at once (an absent file gives an empty cache).
    explicit KvFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // The file as the game would read it, or nothing with `error` set (an absent file is an error here:
    // there is nothing to look at). Never moves, deletes or writes anything.
    static std::optional<KvFile> Peek(const std::filesystem::path& file, std::string* error);

    // Where a corrupt file was moved (empty when none was).
    const std::filesystem::path& movedAside() const { return movedAside_; }

    template <class T>
    T Load(std::string_view key, const T& def) const;
    // A value nested deeper than the file allows is refused (logged) and the key keeps what it held.
    template <class T>
    void Save(std::string_view key, const T& value);

    // Stores an explicit "nothing": HasKey is true, IsNull is true, and every Load gives its default.
    void SaveNull(std::string_view key) { values_[std::string(key)] = Entry{"null", nullptr}; }
    bool IsNull(std::string_view key) const {
        auto it = values_.find(key);
        return it != values_.end() && it->second.type == "null";
    }
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) { values_.erase(std::string(key)); }
    void Clear() { values_.clear(); }
    std::vector<std::string> Keys() const;

    // Writes the whole cache to the file and waits; false (and logged) when it cannot be written.
    bool WriteAll() const;
    // Hands the whole cache to the runtime's save writer and returns at once: the frame never waits for
    // the disk. A later load of the file waits for it. A run of failed writes is logged once, by its first.
    void WriteAllAsync() const;
    std::string Serialize() const;

    static bool DeleteFile(const std::filesystem::path& file);

    // A file nested deeper than this is refused as corrupt.
    static constexpr int kMaxDepth = 64;

    // The type tag a value of T is stored with.
    template <class T>
    static std::string TypeTag();

private:
    struct Entry {
        std::string type;
        nlohmann::json value;
    };
    void Parse(const std::string& text);
    // Fills the cache from the text; the reason it cannot (the cache left empty), else empty.
    std::string ParseValues(const std::string& text);
    static void FlushPendingWrites();
    bool Store(std::string_view key, std::string type, nlohmann::json value);
    void ReportUnstored(std::string_view key, const std::string& reason) const;
    void ReportMismatch(std::string_view key, const std::string& stored, const std::string& wanted) const;

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    std::map<std::string, Entry, std::less<>> values_;
    mutable std::set<std::string, std::less<>> reported_;
    // Set by the writer's thread while writes of the file fail.
    std::shared_ptr<std::atomic<bool>> failing_ = std::make_shared<std::atomic<bool>>(false);
};

template <class T>
std::string KvFile::TypeTag() {
    if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_enum_v<T>) {
        return "enum " + TypeNameOf(typeid(T), false);
    } else {
        return FieldCodec<T>::Name();
    }
}

template <class T>
T KvFile::Load(std::string_view key, const T& def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type == "null") return def;
    const std::string wanted = TypeTag<T>();
    if (it->second.type != wanted) {
        ReportMismatch(key, it->second.type, wanted);
        return def;
    }
    try {
        T out{};
        ReadContext ctx(kv_detail::Plain<T>::value ? std::string() : "save file " + file_.filename().string(),
                        nullptr);
        FieldCodec<T>::Read(out, it->second.value, ctx);
        return out;
    } catch (const std::exception& e) {
        // A value that does not fit its type (a number outside its range) reads as one of another type.
        ReportMismatch(key, it->second.type + " (" + e.what() + ")", wanted);
        return def;
    }
}

template <class T>
void KvFile::Save(std::string_view key, const T& value) {
    WriteContext ctx(nullptr);
    try {
        Store(key, TypeTag<T>(), FieldCodec<T>::Write(value, ctx));
    } catch (const std::exception& e) {
        ReportUnstored(key, e.what());
    }
}

}  // namespace engine
