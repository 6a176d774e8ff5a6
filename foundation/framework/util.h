// The framework's byte formats and small helpers.
//
// Table format ("U" operations): values read from a byte array at a position the caller owns and passes by
// reference, written by appending to a byte list. Stream format: values read from a StreamReader and
// written to a StreamWriter. Both are little-endian, unaligned and untagged.
//
// A read whose width, or declared byte or element count, passes the end of the bytes throws
// OutOfRangeError before the position moves and before anything is allocated; a negative count is the
// same error. No operation keeps state between calls, so readers may run on several threads at once.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "foundation/framework/byte_stream.h"
#include "foundation/framework/format_error.h"
#include "foundation/framework/stream_data.h"

namespace engine {
class Transform;
}

namespace Vessmark {

// Names of an enumeration's values for the stream format; specialise per enumeration:
//   template <> struct EnumNames<Color> {
//       static constexpr std::pair<Color, std::string_view> values[] = {{Color::Red, "Red"}, ...};
//   };
template <class E>
struct EnumNames;

class Util {
public:
    using Bytes = std::span<const uint8_t>;
    using ByteList = std::vector<uint8_t>;

    // ---- table format: readers ----
    static int32_t ReadIntU(Bytes bytes, int& index);
    static int64_t ReadLongU(Bytes bytes, int& index);
    static float ReadFloatU(Bytes bytes, int& index);
    static double ReadDoubleU(Bytes bytes, int& index);
    // Any non-zero byte is true.
    static bool ReadBoolU(Bytes bytes, int& index);
    static std::string ReadStringU(Bytes bytes, int& index);
    static std::vector<int32_t> ReadIntArrayU(Bytes bytes, int& index);
    static std::vector<int64_t> ReadLongArrayU(Bytes bytes, int& index);
    static std::vector<float> ReadFloatArrayU(Bytes bytes, int& index);
    static std::vector<double> ReadDoubleArrayU(Bytes bytes, int& index);
    static std::vector<bool> ReadBoolArrayU(Bytes bytes, int& index);
    static std::vector<std::string> ReadStringArrayU(Bytes bytes, int& index);
    static engine::Vector2 ReadVector2U(Bytes bytes, int& index);
    static engine::Vector3 ReadVector3U(Bytes bytes, int& index);

    // ---- table format: writers ----
    static void WriteIntU(ByteList& out, int32_t value);
    static void WriteLongU(ByteList& out, int64_t value);
    static void WriteFloatU(ByteList& out, float value);
    static void WriteDoubleU(ByteList& out, double value);
    static void WriteBoolU(ByteList& out, bool value);
    static void WriteStringU(ByteList& out, std::string_view value);
    static void WriteIntArrayU(ByteList& out, std::span<const int32_t> values);
    static void WriteLongArrayU(ByteList& out, std::span<const int64_t> values);
    static void WriteFloatArrayU(ByteList& out, std::span<const float> values);
    static void WriteDoubleArrayU(ByteList& out, std::span<const double> values);
    static void WriteBoolArrayU(ByteList& out, const std::vector<bool>& values);
    static void WriteStringArrayU(ByteList& out, std::span<const std::string> values);
    static void WriteVector2U(ByteList& out, engine::Vector2 value);
    static void WriteVector3U(ByteList& out, engine::Vector3 value);

    // ---- stream format: readers ----
    static int32_t ReadInt(StreamReader& s);
    static int64_t ReadLong(StreamReader& s);
    static float ReadFloat(StreamReader& s);
    static double ReadDouble(StreamReader& s);
    // Only the byte 1 is true.
    static bool ReadBool(StreamReader& s);
    static uint8_t ReadByte(StreamReader& s);
    // No replacement is applied; the count 0 reads as the empty string.
    static std::string ReadString(StreamReader& s);
    static std::vector<int32_t> ReadIntArray(StreamReader& s);
    static std::vector<float> ReadFloatArray(StreamReader& s);
    static std::vector<bool> ReadBoolArray(StreamReader& s);
    static std::vector<std::string> ReadStringArray(StreamReader& s);
    static std::vector<uint8_t> ReadByteArray(StreamReader& s);
    static engine::Vector2 ReadVector2(StreamReader& s);
    static engine::Vector3 ReadVector3(StreamReader& s);
    static engine::Vector2Int ReadVector2Int(StreamReader& s);
    // A full type name resolved through the engine's type registry; an unknown name is a FormatError.
    static const engine::TypeInfo* ReadType(StreamReader& s);
    static std::vector<const engine::TypeInfo*> ReadTypeArray(StreamReader& s);

    template <class E>
    static E ReadEnum(StreamReader& s) {
        std::string name = ReadString(s);
        for (const auto& [value, text] : EnumNames<E>::values) {
            if (text == name) return value;
        }
        throw FormatError("unknown enumeration value '" + name + "'");
    }
    template <class E>
    static std::vector<E> ReadEnumArray(StreamReader& s) {
        int32_t n = ReadCount(s, 4);
        std::vector<E> out;
        out.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            out.push_back(ReadEnum<E>(s));
        return out;
    }
    // A new record of type T that has read itself from the stream.
    template <class T>
    static std::unique_ptr<T> ReadSerializedData(StreamReader& s) {
        static_assert(std::is_base_of_v<IStreamData, T>);
        auto record = std::make_unique<T>();
        record->ReadStreamData(s);
        return record;
    }

    // ---- stream format: writers ----
    static void WriteInt(StreamWriter& s, int32_t value);
    static void WriteLong(StreamWriter& s, int64_t value);
    static void WriteFloat(StreamWriter& s, float value);
    static void WriteDouble(StreamWriter& s, double value);
    static void WriteBool(StreamWriter& s, bool value);
    static void WriteByte(StreamWriter& s, uint8_t value);
    // Backslash + "n" becomes a newline and "%1" a comma before the text is written.
    static void WriteString(StreamWriter& s, std::string_view value);
    static void WriteIntArray(StreamWriter& s, std::span<const int32_t> values);
    static void WriteFloatArray(StreamWriter& s, std::span<const float> values);
    static void WriteDoubleArray(StreamWriter& s, std::span<const double> values);
    static void WriteLongArray(StreamWriter& s, std::span<const int64_t> values);
    static void WriteBoolArray(StreamWriter& s, const std::vector<bool>& values);
    static void WriteStringArray(StreamWriter& s, std::span<const std::string> values);
    static void WriteByteArray(StreamWriter& s, std::span<const uint8_t> values);
    static void WriteVector2(StreamWriter& s, engine::Vector2 value);
    static void WriteVector3(StreamWriter& s, engine::Vector3 value);
    static void WriteVector2Int(StreamWriter& s, engine::Vector2Int value);
    template <class E>
    static void WriteEnum(StreamWriter& s, E value) {
        for (const auto& [v, text] : EnumNames<E>::values) {
            if (v == value) return WriteString(s, text);
        }
        throw FormatError("enumeration value without a name");
    }
    static void WriteSerializedData(StreamWriter& s, const IStreamData& record) { record.WriteStreamData(s); }

    // An element count read from the stream, checked against the bytes left (each element needs at least
    // `minElementBytes`); consumes nothing when it fails.
    static int32_t ReadCount(StreamReader& s, size_t minElementBytes);

    // ---- small helpers ----
    // The first 8 bytes of a new random 128-bit identifier, read as a little-endian int64.
    static int64_t GenerateId();
    // Each seeds the engine's random source first.
    static int Range(int seed, int min, int max);  // [min, max]
    static float Range(int seed, float min, float max);
    static int RandomInt(int seed);                // [lowest int32, highest int32)
    static float RandomFloat(int seed);            // between the lowest and the highest finite float
    static engine::Color HexToRGBA(uint32_t hex);  // 0xRRGGBBAA
    static engine::Color HexToRGB(uint32_t hex);   // 0x00RRGGBB, alpha 1
    static uint32_t RGBAToHex(engine::Color color);
    static uint32_t RGBToHex(engine::Color color);
    // One shared stopwatch: EndWatch answers the milliseconds since BeginWatch and resets it.
    static void BeginWatch();
    static double EndWatch();
    // The transform, then every descendant depth first in child order.
    static void GetAllGameObjectInChild(std::vector<engine::Transform*>& list, engine::Transform* transform);
    // Toggles between the scenes "ChangeScene_1" and "ChangeScene_2" (the first call loads the first).
    static void ChangeScene();
    static void UnloadCurrentScene();

    // The type scan over the game's registered types.
    using ScanCallback =
        std::function<void(const engine::TypeInfo& type, const engine::TypeRegistry& module)>;
    static void AddScan(ScanCallback callback);
    // Runs LoadAssembly over the registry with the scan list, then empties the list.
    static void StartScan();
    static void LoadAssembly(const engine::TypeRegistry* module, const std::vector<ScanCallback>& callbacks);
    // A new record or component of the named type (case ignored); null when unknown or not constructible.
    static std::shared_ptr<void> CreateInstance(std::string_view typeName);
};

}  // namespace Vessmark
