/*
 * Converts numbers, strings, arrays and vectors to and from little-endian bytes, and adds helpers
 * for ids, seeded random values, colours, timing, scene switching and type scanning. Each format
 * read wraps the caller's position in a source, runs a shared template that takes bytes from a
 * private position, and publishes that position only at the end. Writers mirror this with a sink,
 * so the two formats share one layout and differ in how they accept booleans and prepare text. The
 * stopwatch, the scan list and the scene toggle are process-wide state; of these only the
 * stopwatch is guarded by a mutex.
 */
#include "foundation/framework/util.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/random.h"
#include "foundation/framework/text_replace.h"

namespace Vessmark {

namespace {

// ---- little-endian primitives on raw bytes ----

template <class T>
T LoadLE(const uint8_t* p) {
    // Floating-point types are kept out because shifting and OR-ing works on integers; LoadValue
    // routes them here as unsigned integers of the same width.
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    // Building the value by shifts, rather than copying memory, makes the result independent of
    // the machine's byte order and of the pointer's alignment. The bytes 2A 01 00 00 give 0x2A +
    // (0x01 << 8) = 298.
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return static_cast<T>(v);
}

// The inverse of LoadLE: the low byte goes first, so 298 as an int32 is stored as 2A 01 00 00. The
// caller must provide sizeof(T) writable bytes.
template <class T>
void StoreLE(uint8_t* p, T value) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form avoids sign extension questions; -1 as an int32 becomes four FF
    // bytes.
    auto v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Chooses the decoding by type at compile time, so the array and vector readers can treat integers
// and floating-point values alike.
template <class T>
T LoadValue(const uint8_t* p) {
    if constexpr (std::is_same_v<T, float>) {
        // The bits are reinterpreted, not converted: 00 00 80 3F loads as 0x3F800000, which is
        // 1.0f.
        return std::bit_cast<float>(LoadLE<uint32_t>(p));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(LoadLE<uint64_t>(p));
    } else {
        return LoadLE<T>(p);
    }
}

// Must stay the mirror of LoadValue, since what one stores the other has to restore bit for bit.
template <class T>
void StoreValue(uint8_t* p, T value) {
    if constexpr (std::is_same_v<T, float>) {
        StoreLE(p, std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        StoreLE(p, std::bit_cast<uint64_t>(value));
    } else {
        StoreLE(p, value);
    }
}

// ---- where the readers take their bytes ----
// Both formats share one set of readers over a source. A source reads ahead of the caller's position and
// moves it only in Commit, once the whole value was read, so a failed read leaves the position as it was.

[[noreturn]] void TableOutOfRange(int index, uint64_t need, size_t size) {
    throw OutOfRangeError("table read of " + std::to_string(need) + " bytes at " + std::to_string(index) +
                          " passes the end (" + std::to_string(size) + " bytes)");
}

// Table format: bytes and a position the caller owns. Any non-zero byte is true.
class TableSource {
public:
    // The private position starts at the caller's index. An index equal to the size is accepted,
    // because an empty remainder is valid until a byte is asked for; a negative or larger one
    // throws here, which keeps the subtraction in remaining() from wrapping.
    TableSource(Util::Bytes bytes, int& index) : bytes_(bytes), index_(index), at_(index) {
        if (index < 0 || static_cast<size_t>(index) > bytes.size()) TableOutOfRange(index, 0, bytes.size());
    }
    static constexpr bool kAnyNonZeroIsTrue = true;
    size_t remaining() const { return bytes_.size() - static_cast<size_t>(at_); }
    // Hands out a pointer into the caller's bytes without copying, so it is valid only while those
    // bytes live. Comparing with remaining() instead of adding n to the position avoids overflow
    // for a large n. With 5 bytes and position 2, a request for 4 throws because 3 are left.
    const uint8_t* Take(size_t n) {
        if (n > remaining()) TableOutOfRange(at_, n, bytes_.size());
        const uint8_t* p = bytes_.data() + at_;
        at_ += static_cast<int>(n);
        return p;
    }
    // Call it last and once per read. The value is passed in already decoded, so an exception
    // during decoding skips the assignment and the caller's index keeps its old value.
    template <class T>
    T Commit(T value) {
        index_ = at_;
        return value;
    }

private:
    Util::Bytes bytes_;
    // A reference to the caller's own variable, so the source must not outlive it.
    int& index_;
    int at_;
};

// Stream format: a sequential reader. Only the byte 1 is true.
class StreamSource {
public:
    // The probe is a copy that does all the reading; the caller's reader is untouched until Commit
    // copies the probe back over it.
    explicit StreamSource(StreamReader& reader) : reader_(reader), probe_(reader) {}
    static constexpr bool kAnyNonZeroIsTrue = false;
    size_t remaining() const { return probe_.remaining(); }
    const uint8_t* Take(size_t n) { return probe_.Take(n); }
    template <class T>
    T Commit(T value) {
        reader_ = probe_;
        return value;
    }

private:
    StreamReader& reader_;
    StreamReader probe_;
};

// The width comes from T alone, and Take checks it before a byte is decoded. Nothing in the data
// records the type, so the reader must ask for the same types in the same order as the writer
// used.
template <class T, class S>
T Value(S& s) {
    return LoadValue<T>(s.Take(sizeof(T)));
}

// The accepted byte values depend on the source: a byte of 2 is true in the table format and false
// in the stream format.
template <class S>
bool Truth(S& s) {
    uint8_t b = Value<uint8_t>(s);
    return S::kAnyNonZeroIsTrue ? b != 0 : b == 1;
}

// An element count, checked so that that many elements of at least `minElementBytes` fit after it.
template <class S>
int32_t Count(S& s, size_t minElementBytes) {
    // Reading the count first moves the source past it, so the bytes left below are those
    // available to the elements.
    int32_t n = Value<int32_t>(s);
    if (n < 0) throw OutOfRangeError("negative count " + std::to_string(n));
    // The product is formed in 64 bits so that a huge count cannot wrap around and pass. A count
    // of 3 with 4-byte elements needs 12 bytes and is refused when 10 are left.
    if (static_cast<uint64_t>(n) * minElementBytes > s.remaining()) {
        throw OutOfRangeError("count " + std::to_string(n) + " passes the end (" +
                              std::to_string(s.remaining()) + " bytes left)");
    }
    return n;
}

// The elements are claimed as one block and decoded in place, so the bounds are checked once
// instead of per element. A count of 0 claims no bytes and gives an empty vector.
template <class T, class S>
std::vector<T> Array(S& s) {
    int32_t n = Count(s, sizeof(T));
    const uint8_t* p = s.Take(static_cast<size_t>(n) * sizeof(T));
    std::vector<T> out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = LoadValue<T>(p + i * sizeof(T));
    return out;
}

// Separate from Array because std::vector<bool> packs its elements and because the meaning of a
// byte depends on the source. One byte is used per element.
template <class S>
std::vector<bool> Bools(S& s) {
    int32_t n = Count(s, 1);
    const uint8_t* p = s.Take(static_cast<size_t>(n));
    std::vector<bool> out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = S::kAnyNonZeroIsTrue ? p[i] != 0 : p[i] == 1;
    return out;
}

// The count is in bytes, not characters, and no terminator is expected, so embedded zero bytes
// survive. The result is a copy that doesn't depend on the source bytes.
template <class S>
std::string String(S& s) {
    int32_t n = Count(s, 1);
    const char* p = reinterpret_cast<const char*>(s.Take(static_cast<size_t>(n)));
    return std::string(p, static_cast<size_t>(n));
}

template <class S>
std::vector<std::string> Strings(S& s) {
    // Every string needs at least its 4-byte count, which bounds the element count before any allocation.
    int32_t n = Count(s, 4);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    // The count check covers only the length prefixes; each String call checks its own text. If a
    // later string passes the end, the earlier ones are dropped and the caller's position stays
    // before the whole array.
    for (int32_t i = 0; i < n; ++i)
        out.push_back(String(s));
    return out;
}

// Both components are taken as one 8-byte block, so a vector cut off halfway fails as a whole.
template <class S>
engine::Vector2 Vector2(S& s) {
    const uint8_t* p = s.Take(8);
    return {LoadValue<float>(p), LoadValue<float>(p + 4)};
}

template <class S>
engine::Vector3 Vector3(S& s) {
    const uint8_t* p = s.Take(12);
    return {LoadValue<float>(p), LoadValue<float>(p + 4), LoadValue<float>(p + 8)};
}

// ---- where the writers put their bytes ----
// Table format: appended to a byte list, strings as they are.
struct ListSink {
    Util::ByteList& out;
    void Write(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
    static std::string_view Text(std::string_view value) { return value; }
};

// Stream format: backslash + "n" becomes a newline and "%1" a comma before a string is written.
struct StreamSink {
    StreamWriter& out;
    void Write(const uint8_t* p, size_t n) { out.Write(p, n); }
    static std::string Text(std::string_view value) {
        // Empty text returns early, since there is nothing to replace.
        if (value.empty()) return {};
        // The text backslash + "n", then "a%1b", becomes a newline followed by "a,b". The change
        // is one-way: reading the string back does not restore the markers.
        return detail::ReplaceAll(detail::ReplaceAll(std::string(value), "\\n", "\n"), "%1", ",");
    }
};

// Goes through a stack buffer because a sink accepts only raw bytes; every multi-byte number
// therefore gets its byte order from StoreValue.
template <class T, class S>
void PutValue(S& s, T value) {
    uint8_t b[sizeof(T)];
    StoreValue(b, value);
    s.Write(b, sizeof(T));
}

// Writes exactly 1 for true, the one value that both formats read as true.
template <class S>
void PutBool(S& s, bool value) {
    PutValue<uint8_t>(s, value ? 1 : 0);
}

// The count goes first as an int32, then the elements without padding; Array relies on this
// layout.
template <class T, class S>
void PutArray(S& s, std::span<const T> values) {
    PutValue(s, static_cast<int32_t>(values.size()));
    for (T v : values)
        PutValue(s, v);
}

template <class S>
void PutBools(S& s, const std::vector<bool>& values) {
    PutValue(s, static_cast<int32_t>(values.size()));
    for (bool v : values)
        PutBool(s, v);
}

template <class S>
void PutString(S& s, std::string_view value) {
    // The replacement must come before the count, because it can shorten the text: "a%1b" has 4
    // bytes but is written with the count 3. In the table format this is a view of the argument,
    // so nothing is copied.
    const auto text = S::Text(value);
    PutValue(s, static_cast<int32_t>(text.size()));
    s.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Each string carries its own count, so an empty string still takes 4 bytes. That is the minimum
// Strings uses to check the element count.
template <class S>
void PutStrings(S& s, std::span<const std::string> values) {
    PutValue(s, static_cast<int32_t>(values.size()));
    for (const auto& v : values)
        PutString(s, v);
}

template <class S>
void PutVector2(S& s, engine::Vector2 value) {
    PutValue(s, value.x);
    PutValue(s, value.y);
}

template <class S>
void PutVector3(S& s, engine::Vector3 value) {
    PutValue(s, value.x);
    PutValue(s, value.y);
    PutValue(s, value.z);
}

// The start time means something only while running is set, and both are read or written under the
// mutex.
struct Watch {
    std::mutex mutex;
    bool running = false;
    std::chrono::steady_clock::time_point start;
};
// A function-local static is built on first use, and the language makes that construction
// thread-safe.
Watch& SharedWatch() {
    static Watch w;
    return w;
}

// Being built on first use, the list is ready even when a callback is added during static
// initialisation elsewhere. It has no lock of its own.
std::vector<Util::ScanCallback>& ScanList() {
    static std::vector<Util::ScanCallback> list;
    return list;
}

// Tells which scene the next ChangeScene call loads: false for the first, true for the second.
bool g_secondScene = false;

}  // namespace

// ---- table format ----

int32_t Util::ReadIntU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    // The argument is evaluated before Commit runs, so the index moves only after a complete read.
    // The other readers depend on the same order.
    return s.Commit(Value<int32_t>(s));
}
int64_t Util::ReadLongU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Value<int64_t>(s));
}
float Util::ReadFloatU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Value<float>(s));
}
double Util::ReadDoubleU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Value<double>(s));
}
bool Util::ReadBoolU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Truth(s));
}
std::string Util::ReadStringU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(String(s));
}
std::vector<int32_t> Util::ReadIntArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Array<int32_t>(s));
}
std::vector<int64_t> Util::ReadLongArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Array<int64_t>(s));
}
std::vector<float> Util::ReadFloatArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Array<float>(s));
}
std::vector<double> Util::ReadDoubleArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Array<double>(s));
}
std::vector<bool> Util::ReadBoolArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Bools(s));
}
std::vector<std::string> Util::ReadStringArrayU(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Strings(s));
}
engine::Vector2 Util::ReadVector2U(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Vector2(s));
}
engine::Vector3 Util::ReadVector3U(Bytes bytes, int& index) {
    TableSource s(bytes, index);
    return s.Commit(Vector3(s));
}

void Util::WriteIntU(ByteList& out, int32_t value) {
    ListSink s{out};
    PutValue(s, value);
}
void Util::WriteLongU(ByteList& out, int64_t value) {
    ListSink s{out};
    PutValue(s, value);
}
void Util::WriteFloatU(ByteList& out, float value) {
    ListSink s{out};
    PutValue(s, value);
}
void Util::WriteDoubleU(ByteList& out, double value) {
    ListSink s{out};
    PutValue(s, value);
}
void Util::WriteBoolU(ByteList& out, bool value) {
    ListSink s{out};
    PutBool(s, value);
}
// The text is stored as it is, unlike in WriteString: "%1" stays two bytes here.
void Util::WriteStringU(ByteList& out, std::string_view value) {
    ListSink s{out};
    PutString(s, value);
}
void Util::WriteIntArrayU(ByteList& out, std::span<const int32_t> values) {
    ListSink s{out};
    PutArray(s, values);
}
void Util::WriteLongArrayU(ByteList& out, std::span<const int64_t> values) {
    ListSink s{out};
    PutArray(s, values);
}
void Util::WriteFloatArrayU(ByteList& out, std::span<const float> values) {
    ListSink s{out};
    PutArray(s, values);
}
void Util::WriteDoubleArrayU(ByteList& out, std::span<const double> values) {
    ListSink s{out};
    PutArray(s, values);
}
void Util::WriteBoolArrayU(ByteList& out, const std::vector<bool>& values) {
    ListSink s{out};
    PutBools(s, values);
}
void Util::WriteStringArrayU(ByteList& out, std::span<const std::string> values) {
    ListSink s{out};
    PutStrings(s, values);
}
void Util::WriteVector2U(ByteList& out, engine::Vector2 value) {
    ListSink s{out};
    PutVector2(s, value);
}
void Util::WriteVector3U(ByteList& out, engine::Vector3 value) {
    ListSink s{out};
    PutVector3(s, value);
}

// ---- stream format ----

int32_t Util::ReadCount(StreamReader& reader, size_t minElementBytes) {
    // Moves the reader past the count only. If reading the elements fails later, the reader stays
    // there, so a caller that needs all or nothing should work on a copy, as ReadTypeArray does.
    StreamSource s(reader);
    return s.Commit(Count(s, minElementBytes));
}
int32_t Util::ReadInt(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Value<int32_t>(s));
}
int64_t Util::ReadLong(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Value<int64_t>(s));
}
float Util::ReadFloat(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Value<float>(s));
}
double Util::ReadDouble(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Value<double>(s));
}
bool Util::ReadBool(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Truth(s));
}
uint8_t Util::ReadByte(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Value<uint8_t>(s));
}
std::string Util::ReadString(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(String(s));
}
std::vector<int32_t> Util::ReadIntArray(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Array<int32_t>(s));
}
std::vector<float> Util::ReadFloatArray(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Array<float>(s));
}
std::vector<bool> Util::ReadBoolArray(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Bools(s));
}
std::vector<std::string> Util::ReadStringArray(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Strings(s));
}
std::vector<uint8_t> Util::ReadByteArray(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Array<uint8_t>(s));
}
engine::Vector2 Util::ReadVector2(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Vector2(s));
}
engine::Vector3 Util::ReadVector3(StreamReader& reader) {
    StreamSource s(reader);
    return s.Commit(Vector3(s));
}
engine::Vector2Int Util::ReadVector2Int(StreamReader& reader) {
    StreamSource s(reader);
    // Both halves are read before the commit, so a stream that ends after x leaves the reader in
    // front of x.
    auto x = Value<int32_t>(s);
    auto y = Value<int32_t>(s);
    return s.Commit(engine::Vector2Int{x, y});
}

const engine::TypeInfo* Util::ReadType(StreamReader& s) {
    // ReadString commits to the reader it is given, so it gets a copy. The real reader advances
    // only after the lookup succeeds, which leaves it in front of the name when the type is
    // unknown.
    StreamReader probe = s;
    std::string name = ReadString(probe);
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(name);
    if (!info) throw FormatError("unknown type '" + name + "'");
    s = probe;
    return info;
}
std::vector<const engine::TypeInfo*> Util::ReadTypeArray(StreamReader& s) {
    StreamReader probe = s;
    // Four bytes is the smallest encoded name, its length prefix, so this limits the reservation
    // below. One unknown name makes the whole array fail with the caller's reader unmoved.
    int32_t n = ReadCount(probe, 4);
    std::vector<const engine::TypeInfo*> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(ReadType(probe));
    s = probe;
    return out;
}

void Util::WriteInt(StreamWriter& writer, int32_t value) {
    StreamSink s{writer};
    PutValue(s, value);
}
void Util::WriteLong(StreamWriter& writer, int64_t value) {
    StreamSink s{writer};
    PutValue(s, value);
}
void Util::WriteFloat(StreamWriter& writer, float value) {
    StreamSink s{writer};
    PutValue(s, value);
}
void Util::WriteDouble(StreamWriter& writer, double value) {
    StreamSink s{writer};
    PutValue(s, value);
}
void Util::WriteBool(StreamWriter& writer, bool value) {
    StreamSink s{writer};
    PutBool(s, value);
}
void Util::WriteByte(StreamWriter& writer, uint8_t value) {
    StreamSink s{writer};
    PutValue(s, value);
}
void Util::WriteString(StreamWriter& writer, std::string_view value) {
    StreamSink s{writer};
    PutString(s, value);
}
void Util::WriteIntArray(StreamWriter& writer, std::span<const int32_t> values) {
    StreamSink s{writer};
    PutArray(s, values);
}
void Util::WriteFloatArray(StreamWriter& writer, std::span<const float> values) {
    StreamSink s{writer};
    PutArray(s, values);
}
void Util::WriteDoubleArray(StreamWriter& writer, std::span<const double> values) {
    StreamSink s{writer};
    PutArray(s, values);
}
void Util::WriteLongArray(StreamWriter& writer, std::span<const int64_t> values) {
    StreamSink s{writer};
    PutArray(s, values);
}
void Util::WriteBoolArray(StreamWriter& writer, const std::vector<bool>& values) {
    StreamSink s{writer};
    PutBools(s, values);
}
void Util::WriteStringArray(StreamWriter& writer, std::span<const std::string> values) {
    StreamSink s{writer};
    PutStrings(s, values);
}
// Gives the same layout as PutArray, but bytes need no reordering and go out in one write.
void Util::WriteByteArray(StreamWriter& writer, std::span<const uint8_t> values) {
    StreamSink s{writer};
    PutValue(s, static_cast<int32_t>(values.size()));
    s.Write(values.data(), values.size());
}
void Util::WriteVector2(StreamWriter& writer, engine::Vector2 value) {
    StreamSink s{writer};
    PutVector2(s, value);
}
void Util::WriteVector3(StreamWriter& writer, engine::Vector3 value) {
    StreamSink s{writer};
    PutVector3(s, value);
}
void Util::WriteVector2Int(StreamWriter& writer, engine::Vector2Int value) {
    StreamSink s{writer};
    PutValue(s, static_cast<int32_t>(value.x));
    PutValue(s, static_cast<int32_t>(value.y));
}

// ---- helpers ----

int64_t Util::GenerateId() {
    // A version-4 identifier from the system's entropy source; only its first 8 bytes are the id.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // The generator is per thread, so concurrent calls need no lock.
    uint8_t guid[16];
    uint64_t a = rng(), b = rng();
    StoreLE(guid, a);
    StoreLE(guid + 8, b);
    // Byte 6 lies within the returned half: its high nibble becomes 4, for example 0xAB turns into
    // 0x4B, which leaves 60 random bits in the id. Byte 8 lies outside it and doesn't affect the
    // result.
    guid[6] = static_cast<uint8_t>((guid[6] & 0x0F) | 0x40);
    guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
    // The top bit is random, so ids can be negative.
    return LoadLE<int64_t>(guid);
}

int Util::Range(int seed, int min, int max) {
    // Seeding comes before the range check, so the engine's shared random source is reset even
    // when min is returned directly. Later draws from that source continue from this seed.
    engine::Random::InitState(static_cast<uint32_t>(seed));
    if (max <= min) return min;
    // Both ends included; the engine's integer range excludes its upper end, so widen by one safely.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Scales a 32-bit draw to the span by taking the high half of the product. For 1 to 6 the span
    // is 6, and a draw of 0x80000000 picks 3, giving 4. The full int range has a span of 2^32, and
    // the product still fits in 64 bits.
    uint64_t pick = (static_cast<uint64_t>(engine::Random::NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Util::Range(int seed, float min, float max) {
    engine::Random::InitState(static_cast<uint32_t>(seed));
    return engine::Random::Range(min, max);
}

int Util::RandomInt(int seed) {
    engine::Random::InitState(static_cast<uint32_t>(seed));
    return engine::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

float Util::RandomFloat(int seed) {
    engine::Random::InitState(static_cast<uint32_t>(seed));
    // max - min overflows to infinity across the whole float range, so interpolate in double.
    double t = engine::Random::value();
    // The difference is about 6.8e38, beyond float but well within double. A draw of 0.5 lands on
    // 0.
    double lo = std::numeric_limits<float>::lowest(), hi = std::numeric_limits<float>::max();
    return static_cast<float>(lo + (hi - lo) * t);
}

// Red sits in the highest byte and alpha in the lowest: 0xFF800000 gives red 1, green 128/255
// (about 0.502), blue 0 and alpha 0.
engine::Color Util::HexToRGBA(uint32_t hex) {
    return {static_cast<float>((hex >> 24) & 0xFF) / 255.0f, static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f};
}

// The highest byte is ignored, so a value that carries alpha there still comes out opaque.
engine::Color Util::HexToRGB(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

namespace {
uint32_t Channel(float c) {
    // Clamping keeps a channel within 8 bits; without it, a component above 1 would spill into its
    // neighbour when the channels are combined.
    float v = std::clamp(c, 0.0f, 1.0f) * 255.0f;
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127.
    return static_cast<uint32_t>(v);
}
}  // namespace

uint32_t Util::RGBAToHex(engine::Color color) {
    return Channel(color.r) << 24 | Channel(color.g) << 16 | Channel(color.b) << 8 | Channel(color.a);
}

// Alpha is dropped and the top byte stays 0, which matches what HexToRGB reads.
uint32_t Util::RGBToHex(engine::Color color) {
    return Channel(color.r) << 16 | Channel(color.g) << 8 | Channel(color.b);
}

// Calling it again while the watch runs restarts the measurement; there is one start time for all
// callers, so measurements can't be nested.
void Util::BeginWatch() {
    auto& w = SharedWatch();
    std::lock_guard lock(w.mutex);
    w.running = true;
    w.start = std::chrono::steady_clock::now();
}

double Util::EndWatch() {
    auto& w = SharedWatch();
    std::lock_guard lock(w.mutex);
    // Without a matching BeginWatch the answer is 0, and so is that of a second EndWatch in a row.
    if (!w.running) return 0.0;
    w.running = false;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w.start).count();
}

// Appends to the list without clearing it, so results from several roots can be gathered. A null
// transform adds nothing. The recursion goes as deep as the hierarchy.
void Util::GetAllGameObjectInChild(std::vector<engine::Transform*>& list, engine::Transform* transform) {
    if (!transform) return;
    list.push_back(transform);
    for (int i = 0; i < transform->childCount(); ++i)
        GetAllGameObjectInChild(list, transform->GetChild(i));
}

void Util::ChangeScene() {
    const char* next = g_secondScene ? "ChangeScene_2" : "ChangeScene_1";
    // The toggle flips before the load is requested, so code that calls ChangeScene during the
    // load would already get the other scene.
    g_secondScene = !g_secondScene;
    engine::SceneManager::LoadScene(next, engine::LoadSceneMode::Single);
}

void Util::UnloadCurrentScene() {
    // The engine keeps what it loaded cached by path and has no sweep of unreferenced assets.
    ChangeScene();
}

void Util::AddScan(ScanCallback callback) {
    // An empty std::function is ignored, because calling one during the scan would throw.
    if (callback) ScanList().push_back(std::move(callback));
}

void Util::StartScan() {
    // The callbacks are moved out before any runs. One that calls AddScan therefore fills the
    // fresh list for the next StartScan instead of changing the vector being walked.
    auto list = std::move(ScanList());
    ScanList().clear();
    LoadAssembly(&engine::TypeRegistry::Get(), list);
}

// Each type is offered to all callbacks, in the order they were added, before the next type is
// visited. A null registry or an empty callback list does nothing.
void Util::LoadAssembly(const engine::TypeRegistry* module, const std::vector<ScanCallback>& callbacks) {
    if (!module || callbacks.empty()) return;
    for (const engine::TypeInfo* type : module->All()) {
        for (const auto& cb : callbacks)
            cb(*type, *module);
    }
}

std::shared_ptr<void> Util::CreateInstance(std::string_view typeName) {
    const engine::TypeInfo* info = engine::TypeRegistry::Get().FindIgnoreCase(typeName);
    if (!info) return nullptr;
    // A record factory takes precedence when a type has both kinds; its shared pointer is returned
    // directly.
    if (info->newRecord) return info->newRecord();
    // The asset's ownership passes from its unique pointer to the shared one. A void pointer can't
    // run a destructor, so the deleter casts back to engine::Object first.
    if (info->newAsset)
        return std::shared_ptr<void>(info->newAsset().release(),
                                     [](void* p) { delete static_cast<engine::Object*>(p); });
    return nullptr;
}

}  // namespace Vessmark
