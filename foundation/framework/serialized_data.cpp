/*
 * Keeps named, typed values in insertion order and converts them to a binary record and back.
 * entries_ holds the values and index_ maps each name to its position there, so every change has
 * to update both. A value pairs a code, which selects the stored format, with a variant holding
 * the data. AlternativeOf, WriteValue and ReadValue each spell out the link between code and
 * variant, so a new kind of value must be added to all three, and to KindName and ToString.
 */
#include "foundation/framework/serialized_data.h"

#include <fmt/format.h>

#include <stdexcept>

#include "foundation/framework/format_error.h"
#include "foundation/framework/log.h"
#include "foundation/framework/util.h"

namespace Vessmark {

namespace {

// The variant alternative that each value code carries (0: none, the code carries no value).
size_t AlternativeOf(int32_t code) {
    // The numbers are positions in the variant, so they depend on the order in which its
    // alternatives are declared. A result of 0, as for Temp, also switches off the type check in
    // SetValue.
    switch (code) {
        case SerializedData::Int:
            return 1;
        case SerializedData::Float:
            return 2;
        case SerializedData::Vector2:
            return 3;
        case SerializedData::Vector2Int:
            return 4;
        case SerializedData::Bool:
            return 5;
        case SerializedData::String:
            return 6;
        case SerializedData::Long:
            return 7;
        case SerializedData::Vector3:
            return 8;
        case SerializedData::IntArray:
            return 9;
        case SerializedData::StringArray:
            return 10;
        case SerializedData::FloatArray:
            return 11;
        case SerializedData::BoolArray:
            return 12;
        case SerializedData::ByteArray:
            return 13;
        default:
            return 0;
    }
}

const char* KindName(const SerializedData::Data& d) {
    // Indexed by the variant position, 0 for nothing up to 14 for object, so the order must match
    // the variant's alternatives.
    static const char* names[] = {"nothing",      "int",         "float",      "Vector2",    "Vector2Int",
                                  "bool",         "string",      "long",       "Vector3",    "int array",
                                  "string array", "float array", "bool array", "byte array", "object"};
    return names[d.index()];
}

// Turns 1, 2, 3 into "[1, 2, 3]" and an empty list into "[]"; the callable makes the text of one
// element.
std::string Join(const auto& values, auto&& text) {
    std::string out = "[";
    bool first = true;
    for (const auto& v : values) {
        if (!first) out += ", ";
        first = false;
        out += text(v);
    }
    return out + "]";
}

// std::get throws std::bad_variant_access when the data does not suit the code; the check in
// SetValue keeps such pairs out. A code without a value writes nothing, so a Temp entry leaves
// only its code and name in the record.
void WriteValue(StreamWriter& s, int32_t code, const SerializedData::Data& d) {
    switch (code) {
        case SerializedData::Int:
            return Util::WriteInt(s, std::get<int32_t>(d));
        case SerializedData::Float:
            return Util::WriteFloat(s, std::get<float>(d));
        case SerializedData::Vector2:
            return Util::WriteVector2(s, std::get<engine::Vector2>(d));
        case SerializedData::Vector2Int:
            return Util::WriteVector2Int(s, std::get<engine::Vector2Int>(d));
        case SerializedData::Bool:
            return Util::WriteBool(s, std::get<bool>(d));
        case SerializedData::String:
            // A string entry may hold no value and is then written as empty text, so it reads back
            // as a real empty string.
            return Util::WriteString(s, d.index() == 0 ? std::string_view() : std::get<std::string>(d));
        case SerializedData::Long:
            return Util::WriteLong(s, std::get<int64_t>(d));
        case SerializedData::Vector3:
            return Util::WriteVector3(s, std::get<engine::Vector3>(d));
        case SerializedData::IntArray:
            return Util::WriteIntArray(s, std::get<std::vector<int32_t>>(d));
        case SerializedData::StringArray:
            return Util::WriteStringArray(s, std::get<std::vector<std::string>>(d));
        case SerializedData::FloatArray:
            return Util::WriteFloatArray(s, std::get<std::vector<float>>(d));
        case SerializedData::BoolArray:
            return Util::WriteBoolArray(s, std::get<std::vector<bool>>(d));
        case SerializedData::ByteArray:
            return Util::WriteByteArray(s, std::get<std::vector<uint8_t>>(d));
        default:
            return;
    }
}

// Mirror of WriteValue: each case must consume just the bytes that its counterpart wrote, or the
// entries after it are read from the wrong place.
SerializedData::Data ReadValue(StreamReader& s, int32_t code) {
    switch (code) {
        case SerializedData::Int:
            return Util::ReadInt(s);
        case SerializedData::Float:
            return Util::ReadFloat(s);
        case SerializedData::Vector2:
            return Util::ReadVector2(s);
        case SerializedData::Vector2Int:
            return Util::ReadVector2Int(s);
        case SerializedData::Bool:
            return Util::ReadBool(s);
        case SerializedData::String:
            return Util::ReadString(s);
        case SerializedData::Long:
            return Util::ReadLong(s);
        case SerializedData::Vector3:
            return Util::ReadVector3(s);
        case SerializedData::IntArray:
            return Util::ReadIntArray(s);
        case SerializedData::StringArray:
            return Util::ReadStringArray(s);
        case SerializedData::FloatArray:
            return Util::ReadFloatArray(s);
        case SerializedData::BoolArray:
            return Util::ReadBoolArray(s);
        case SerializedData::ByteArray:
            return Util::ReadByteArray(s);
        // No bytes are consumed here, which matches WriteValue: a stored Temp entry comes back
        // with its name and code but no value.
        default:
            return std::monostate{};
    }
}

}  // namespace

std::string SerializedData::Value::ToString() const {
    // One overload for each alternative. std::any converts from almost any copyable type, so a new
    // class type without an overload of its own could still compile and print as "object".
    struct Text {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return fmt::format("{}", v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(engine::Vector2 v) const { return fmt::format("({}, {})", v.x, v.y); }
        std::string operator()(engine::Vector2Int v) const { return fmt::format("({}, {})", v.x, v.y); }
        std::string operator()(engine::Vector3 v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
        std::string operator()(const std::vector<int32_t>& v) const {
            return Join(v, [](int32_t x) { return std::to_string(x); });
        }
        std::string operator()(const std::vector<float>& v) const {
            return Join(v, [](float x) { return fmt::format("{}", x); });
        }
        std::string operator()(const std::vector<bool>& v) const {
            return Join(v, [](bool x) { return std::string(x ? "True" : "False"); });
        }
        std::string operator()(const std::vector<std::string>& v) const {
            return Join(v, [](const std::string& x) { return x; });
        }
        std::string operator()(const std::vector<uint8_t>& v) const {
            // Shows only the size, so 300 bytes print as "bytes[300]".
            return fmt::format("bytes[{}]", v.size());
        }
        std::string operator()(const std::any& v) const { return v.has_value() ? "object" : "null"; }
    };
    return std::visit(Text{}, data);
}

// Checks come before any change, so a throw leaves the record as it was. Codes for which
// AlternativeOf gives 0 take whatever value they are handed.
void SerializedData::SetValue(const std::string& name, Data value, int32_t type) {
    size_t want = AlternativeOf(type);
    if (want != 0) {
        // String is the one value code that may come without a value.
        bool emptyString = type == String && value.index() == 0;
        if (value.index() == 0 && !emptyString) {
            throw std::invalid_argument("entry '" + name + "': a value code needs a value");
        }
        // For example, code Int wants position 1; a float sits at position 2 and is refused.
        if (!emptyString && value.index() != want) {
            throw TypeMismatchError("entry '" + name + "': code " + std::to_string(type) + " cannot hold " +
                                    KindName(value));
        }
    }
    auto it = index_.find(name);
    if (it != index_.end()) {
        // Replaces in place, code included, so the entry keeps its original position and index_
        // needs no change.
        entries_[it->second].second = Value{type, std::move(value)};
        return;
    }
    // The size before the append is the position the new entry will get.
    index_.emplace(name, entries_.size());
    entries_.emplace_back(name, Value{type, std::move(value)});
}

// Moves the entries to keep into a new list in their old order, then rebuilds index_, because
// positions shift: of a, a Temp entry and b, b moves from 2 to 1.
void SerializedData::ClearTempObj() {
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (auto& e : entries_) {
        if (e.second.type != Temp) kept.push_back(std::move(e));
    }
    entries_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i].first, i);
}

// The pointer leads into entries_, so it must not be kept across a call that adds, removes or
// clears entries.
const SerializedData::Value* SerializedData::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// Has three outcomes: null for a missing name, a pointer when the stored alternative is T, and a
// throw otherwise. It looks at the data, not the code, so an entry without a value also throws,
// reported as holding "nothing".
template <class T>
const T* SerializedData::Get(std::string_view name, const char* kind) const {
    const Value* v = Find(name);
    if (!v) return nullptr;
    if (const T* p = std::get_if<T>(&v->data)) return p;
    throw TypeMismatchError(fmt::format("entry '{}' holds {}, not {}", name, KindName(v->data), kind));
}

// The default covers only a missing name. Nothing is converted: an entry stored as a long throws
// here, even if its number would fit an int. The getters below follow the same rule.
int32_t SerializedData::GetInt(std::string_view name, int32_t def) const {
    const auto* p = Get<int32_t>(name, "int");
    return p ? *p : def;
}
float SerializedData::GetFloat(std::string_view name, float def) const {
    const auto* p = Get<float>(name, "float");
    return p ? *p : def;
}
bool SerializedData::GetBool(std::string_view name, bool def) const {
    const auto* p = Get<bool>(name, "bool");
    return p ? *p : def;
}
int64_t SerializedData::GetLong(std::string_view name, int64_t def) const {
    const auto* p = Get<int64_t>(name, "long");
    return p ? *p : def;
}
std::string SerializedData::GetString(std::string_view name, std::string def) const {
    const Value* v = Find(name);
    // A string entry stored empty holds nothing and reads as the empty text.
    if (v && v->type == String && v->data.index() == 0) return {};
    const auto* p = Get<std::string>(name, "string");
    return p ? *p : def;
}
engine::Vector2 SerializedData::GetVector2(std::string_view name, engine::Vector2 def) const {
    const auto* p = Get<engine::Vector2>(name, "Vector2");
    return p ? *p : def;
}
engine::Vector3 SerializedData::GetVector3(std::string_view name, engine::Vector3 def) const {
    const auto* p = Get<engine::Vector3>(name, "Vector3");
    return p ? *p : def;
}
engine::Vector2Int SerializedData::GetVector2Int(std::string_view name, engine::Vector2Int def) const {
    const auto* p = Get<engine::Vector2Int>(name, "Vector2Int");
    return p ? *p : def;
}
std::vector<uint8_t> SerializedData::GetByteArray(std::string_view name, std::vector<uint8_t> def) const {
    const auto* p = Get<std::vector<uint8_t>>(name, "byte array");
    return p ? *p : def;
}
// Unlike the getters with a default, this and the next three answer nullopt for a missing name,
// which tells it apart from a stored empty array.
std::optional<std::vector<int32_t>> SerializedData::GetIntArray(std::string_view name) const {
    const auto* p = Get<std::vector<int32_t>>(name, "int array");
    return p ? std::optional(*p) : std::nullopt;
}
std::optional<std::vector<std::string>> SerializedData::GetStringArray(std::string_view name) const {
    const auto* p = Get<std::vector<std::string>>(name, "string array");
    return p ? std::optional(*p) : std::nullopt;
}
std::optional<std::vector<float>> SerializedData::GetFloatArray(std::string_view name) const {
    const auto* p = Get<std::vector<float>>(name, "float array");
    return p ? std::optional(*p) : std::nullopt;
}
std::optional<std::vector<bool>> SerializedData::GetBoolArray(std::string_view name) const {
    const auto* p = Get<std::vector<bool>>(name, "bool array");
    return p ? std::optional(*p) : std::nullopt;
}
std::any SerializedData::GetTempObj(std::string_view name) const {
    const Value* v = Find(name);
    // A missing entry and one without a value, such as a Temp entry read back from a record, both
    // give an empty any.
    if (!v || v->data.index() == 0) return {};
    const auto* p = Get<std::any>(name, "object");
    // Cannot be null: the name was found above, so Get either returned a pointer or threw.
    return *p;
}

void SerializedData::Remove(std::string_view name) {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) return;
    // Copied out first, because erasing the index entry below invalidates the iterator.
    size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    // Entries behind the removed one moved down by one: after removing position 1 of four,
    // positions 2 and 3 become 1 and 2. This visits every name, so the cost grows with the size of
    // the record.
    for (auto& [_, i] : index_) {
        if (i > at) --i;
    }
}

void SerializedData::Clear() {
    entries_.clear();
    index_.clear();
}

// Starts with a line break, so the listing begins on a line of its own; an int 5 named hp gives
// "key:hp", a tab, "value:5" and a line break.
std::string SerializedData::ToString() const {
    std::string out = "\n";
    for (const auto& [name, value] : entries_)
        out += "key:" + name + "\tvalue:" + value.ToString() + "\n";
    return out;
}

// The layout is a count, then code, name and value for each entry. The count comes first, so one
// pass counts and another writes; both must skip the same entries, those with an empty name, or
// the reader would expect the wrong number.
void SerializedData::WriteStreamData(StreamWriter& stream) const {
    int32_t count = 0;
    for (const auto& e : entries_) {
        if (!e.first.empty()) ++count;
    }
    Util::WriteInt(stream, count);
    for (const auto& [name, value] : entries_) {
        if (name.empty()) continue;
        Util::WriteInt(stream, value.type);
        Util::WriteString(stream, name);
        WriteValue(stream, value.type, value.data);
    }
}

// Adds to the entries already present, so a name that exists before the call counts as a repeat
// too. A count of zero or less reads no entries. When a read or the repeat check throws, the
// entries added before it stay.
void SerializedData::Read(StreamReader& stream, bool logEntries) {
    int32_t count = Util::ReadInt(stream);
    for (int32_t i = 0; i < count; ++i) {
        int32_t code = Util::ReadInt(stream);
        std::string name = Util::ReadString(stream);
        Value value{code, ReadValue(stream, code)};
        if (logEntries) Log::Info(name + ":" + value.ToString());
        if (index_.contains(name)) throw DuplicateKeyError("record repeats the entry '" + name + "'");
        // The index copies the name before the next line moves it into the entry, so these two
        // lines must keep their order.
        index_.emplace(name, entries_.size());
        entries_.emplace_back(std::move(name), std::move(value));
    }
}

// Gives the same bytes as WriteStreamData, from a writer of its own.
std::vector<uint8_t> SerializedData::Encode() const {
    StreamWriter w;
    WriteStreamData(w);
    return w.Release();
}

}  // namespace Vessmark
