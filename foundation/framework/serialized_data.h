// The typed key/value record of the stream format (the debug command service's wire record).
//
// Entries keep their insertion order, which is the order they are written in. Stream form: an int32 count of
// the entries with a non-empty name, then per entry its type code (int32), its name (string) and, for the
// codes 1 to 13, its value; any other code (the temporary code -1 included) carries no value.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "foundation/framework/stream_data.h"

namespace Vessmark {

class SerializedData : public IStreamData {
public:
    // Type codes of an entry.
    enum Code : int32_t {
        Temp = -1,
        Int = 1,
        Float = 2,
        Vector2 = 3,
        Vector2Int = 4,
        Bool = 5,
        String = 6,
        Long = 7,
        Vector3 = 8,
        IntArray = 9,
        StringArray = 10,
        FloatArray = 11,
        BoolArray = 12,
        ByteArray = 13,
    };

    using Data =
        std::variant<std::monostate, int32_t, float, engine::Vector2, engine::Vector2Int, bool, std::string,
                     int64_t, engine::Vector3, std::vector<int32_t>, std::vector<std::string>,
                     std::vector<float>, std::vector<bool>, std::vector<uint8_t>, std::any>;

    struct Value {
        int32_t type = 0;
        Data data;
        // A readable text of the value ("1", "abc", "(1, 2)", "[1, 2]").
        std::string ToString() const;
    };
    using Entry = std::pair<std::string, Value>;

    // Stores the value under the name with its code: an existing entry takes the new code and value in its
    // place, else the entry is added at the end. The value's kind must be the code's (a string entry may be
    // empty); storing nothing under a value code is a caller error (std::invalid_argument).
    void SetValue(const std::string& name, Data value, int32_t type);
    void SetInt(const std::string& name, int32_t v) { SetValue(name, v, Int); }
    void SetFloat(const std::string& name, float v) { SetValue(name, v, Float); }
    void SetVector2(const std::string& name, engine::Vector2 v) { SetValue(name, v, Vector2); }
    void SetVector2Int(const std::string& name, engine::Vector2Int v) { SetValue(name, v, Vector2Int); }
    void SetBool(const std::string& name, bool v) { SetValue(name, v, Bool); }
    void SetString(const std::string& name, std::string v) { SetValue(name, std::move(v), String); }
    void SetLong(const std::string& name, int64_t v) { SetValue(name, v, Long); }
    void SetVector3(const std::string& name, engine::Vector3 v) { SetValue(name, v, Vector3); }
    void SetIntArray(const std::string& name, std::vector<int32_t> v) {
        SetValue(name, std::move(v), IntArray);
    }
    void SetStringArray(const std::string& name, std::vector<std::string> v) {
        SetValue(name, std::move(v), StringArray);
    }
    void SetFloatArray(const std::string& name, std::vector<float> v) {
        SetValue(name, std::move(v), FloatArray);
    }
    void SetBoolArray(const std::string& name, std::vector<bool> v) {
        SetValue(name, std::move(v), BoolArray);
    }
    void SetByteArray(const std::string& name, std::vector<uint8_t> v) {
        SetValue(name, std::move(v), ByteArray);
    }
    // Any object, kept only locally (code -1): written as its code and name alone.
    void SaveTempObj(const std::string& name, std::any object) { SetValue(name, std::move(object), Temp); }
    void ClearTempObj();

    // The stored value when the name is present, else the default. An entry holding another kind of value
    // throws TypeMismatchError.
    int32_t GetInt(std::string_view name, int32_t def = 0) const;
    float GetFloat(std::string_view name, float def = 0) const;
    bool GetBool(std::string_view name, bool def = false) const;
    int64_t GetLong(std::string_view name, int64_t def = 0) const;
    std::string GetString(std::string_view name, std::string def = {}) const;
    engine::Vector2 GetVector2(std::string_view name, engine::Vector2 def = {}) const;
    engine::Vector3 GetVector3(std::string_view name, engine::Vector3 def = {}) const;
    engine::Vector2Int GetVector2Int(std::string_view name, engine::Vector2Int def = {}) const;
    std::vector<uint8_t> GetByteArray(std::string_view name, std::vector<uint8_t> def = {}) const;
    // None when the name is absent.
    std::optional<std::vector<int32_t>> GetIntArray(std::string_view name) const;
    std::optional<std::vector<std::string>> GetStringArray(std::string_view name) const;
    std::optional<std::vector<float>> GetFloatArray(std::string_view name) const;
    std::optional<std::vector<bool>> GetBoolArray(std::string_view name) const;
    // The temporary object, or an empty one when absent.
    std::any GetTempObj(std::string_view name) const;

    bool HasData(std::string_view name) const { return Find(name) != nullptr; }
    void Remove(std::string_view name);
    void Clear();
    const std::vector<Entry>& Datas() const { return entries_; }
    const Value* Find(std::string_view name) const;

    // An empty first line, then "key:<name>\tvalue:<text>" a line.
    std::string ToString() const;

    void WriteStreamData(StreamWriter& stream) const override;
    // Reads a record and logs every entry at info level ("name:value").
    void ReadStreamData(StreamReader& stream) override { Read(stream, true); }
    // The same, optionally silent (a reader in the same process as the logger's callback must not feed its
    // own input back to itself).
    void Read(StreamReader& stream, bool logEntries);

    std::vector<uint8_t> Encode() const;

private:
    template <class T>
    const T* Get(std::string_view name, const char* kind) const;

    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Vessmark
