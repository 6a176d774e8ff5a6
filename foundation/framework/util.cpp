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
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return static_cast<T>(v);
}

template <class T>
void StoreLE(uint8_t* p, T value) {
    using U = std::make_unsigned_t<T>;
    auto v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

template <class T>
T LoadValue(const uint8_t* p) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(LoadLE<uint32_t>(p));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(LoadLE<uint64_t>(p));
    } else {
        return LoadLE<T>(p);
    }
}

template <class T>
void AppendValue(std::vector<uint8_t>& out, T value) {
    uint8_t b[sizeof(T)];
    if constexpr (std::is_same_v<T, float>) {
        StoreLE(b, std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        StoreLE(b, std::bit_cast<uint64_t>(value));
    } else {
        StoreLE(b, value);
    }
    out.insert(out.end(), b, b + sizeof(T));
}

// ---- table format: a checked view of the bytes from a caller-held position ----

[[noreturn]] void TableOutOfRange(int index, uint64_t need, size_t size) {
    throw OutOfRangeError("table read of " + std::to_string(need) + " bytes at " + std::to_string(index) +
                          " passes the end (" + std::to_string(size) + " bytes)");
}

// The bytes left after `index`, or an error when the index itself is outside the data.
size_t Left(Util::Bytes bytes, int index) {
    if (index < 0 || static_cast<size_t>(index) > bytes.size()) TableOutOfRange(index, 0, bytes.size());
    return bytes.size() - static_cast<size_t>(index);
}

void NeedU(Util::Bytes bytes, int index, uint64_t need) {
    if (need > Left(bytes, index)) TableOutOfRange(index, need, bytes.size());
}

template <class T>
T ReadU(Util::Bytes bytes, int& index) {
    NeedU(bytes, index, sizeof(T));
    T v = LoadValue<T>(bytes.data() + index);
    index += static_cast<int>(sizeof(T));
    return v;
}

// An element count at `at`, checked so that count elements of at least `width` bytes fit after it.
int32_t CountU(Util::Bytes bytes, int at, uint64_t width) {
    NeedU(bytes, at, 4);
    int32_t n = LoadLE<int32_t>(bytes.data() + at);
    if (n < 0) throw OutOfRangeError("negative count " + std::to_string(n) + " at " + std::to_string(at));
    NeedU(bytes, at, 4 + static_cast<uint64_t>(n) * width);
    return n;
}

template <class T>
std::vector<T> ReadArrayU(Util::Bytes bytes, int& index) {
    int32_t n = CountU(bytes, index, sizeof(T));
    std::vector<T> out(static_cast<size_t>(n));
    const uint8_t* p = bytes.data() + index + 4;
    for (int32_t i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = LoadValue<T>(p + static_cast<size_t>(i) * sizeof(T));
    index += 4 + n * static_cast<int>(sizeof(T));
    return out;
}

template <class T>
void WriteArrayU(std::vector<uint8_t>& out, std::span<const T> values) {
    AppendValue(out, static_cast<int32_t>(values.size()));
    for (T v : values)
        AppendValue(out, v);
}

// ---- stream format ----

template <class T>
T ReadS(StreamReader& s) {
    return LoadValue<T>(s.Take(sizeof(T)));
}

template <class T>
void WriteS(StreamWriter& s, T value) {
    uint8_t b[sizeof(T)];
    if constexpr (std::is_same_v<T, float>) {
        StoreLE(b, std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        StoreLE(b, std::bit_cast<uint64_t>(value));
    } else {
        StoreLE(b, value);
    }
    s.Write(b, sizeof(T));
}

template <class T>
std::vector<T> ReadArrayS(StreamReader& s) {
    int32_t n = Util::ReadCount(s, sizeof(T));
    const uint8_t* p = s.Take(static_cast<size_t>(n) * sizeof(T));
    std::vector<T> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = LoadValue<T>(p + static_cast<size_t>(i) * sizeof(T));
    return out;
}

template <class T>
void WriteArrayS(StreamWriter& s, std::span<const T> values) {
    WriteS(s, static_cast<int32_t>(values.size()));
    for (T v : values)
        WriteS(s, v);
}

struct Watch {
    std::mutex mutex;
    bool running = false;
    std::chrono::steady_clock::time_point start;
};
Watch& SharedWatch() {
    static Watch w;
    return w;
}

std::vector<Util::ScanCallback>& ScanList() {
    static std::vector<Util::ScanCallback> list;
    return list;
}

bool g_secondScene = false;

}  // namespace

// ---- table format ----

int32_t Util::ReadIntU(Bytes bytes, int& index) {
    return ReadU<int32_t>(bytes, index);
}
int64_t Util::ReadLongU(Bytes bytes, int& index) {
    return ReadU<int64_t>(bytes, index);
}
float Util::ReadFloatU(Bytes bytes, int& index) {
    return ReadU<float>(bytes, index);
}
double Util::ReadDoubleU(Bytes bytes, int& index) {
    return ReadU<double>(bytes, index);
}
bool Util::ReadBoolU(Bytes bytes, int& index) {
    return ReadU<uint8_t>(bytes, index) != 0;
}

std::string Util::ReadStringU(Bytes bytes, int& index) {
    int32_t n = CountU(bytes, index, 1);
    const char* p = reinterpret_cast<const char*>(bytes.data()) + index + 4;
    std::string out(p, static_cast<size_t>(n));
    index += 4 + n;
    return out;
}

std::vector<int32_t> Util::ReadIntArrayU(Bytes bytes, int& index) {
    return ReadArrayU<int32_t>(bytes, index);
}
std::vector<int64_t> Util::ReadLongArrayU(Bytes bytes, int& index) {
    return ReadArrayU<int64_t>(bytes, index);
}
std::vector<float> Util::ReadFloatArrayU(Bytes bytes, int& index) {
    return ReadArrayU<float>(bytes, index);
}
std::vector<double> Util::ReadDoubleArrayU(Bytes bytes, int& index) {
    return ReadArrayU<double>(bytes, index);
}
std::vector<bool> Util::ReadBoolArrayU(Bytes bytes, int& index) {
    int32_t n = CountU(bytes, index, 1);
    std::vector<bool> out(static_cast<size_t>(n));
    const uint8_t* p = bytes.data() + index + 4;
    for (int32_t i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = p[i] != 0;
    index += 4 + n;
    return out;
}

std::vector<std::string> Util::ReadStringArrayU(Bytes bytes, int& index) {
    // Every string needs at least its 4-byte count, which bounds the element count before any allocation.
    int32_t n = CountU(bytes, index, 4);
    int at = index + 4;
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(ReadStringU(bytes, at));
    index = at;
    return out;
}

engine::Vector2 Util::ReadVector2U(Bytes bytes, int& index) {
    NeedU(bytes, index, 8);
    int at = index;
    float x = ReadU<float>(bytes, at);
    float y = ReadU<float>(bytes, at);
    index = at;
    return {x, y};
}

engine::Vector3 Util::ReadVector3U(Bytes bytes, int& index) {
    NeedU(bytes, index, 12);
    int at = index;
    float x = ReadU<float>(bytes, at);
    float y = ReadU<float>(bytes, at);
    float z = ReadU<float>(bytes, at);
    index = at;
    return {x, y, z};
}

void Util::WriteIntU(ByteList& out, int32_t value) {
    AppendValue(out, value);
}
void Util::WriteLongU(ByteList& out, int64_t value) {
    AppendValue(out, value);
}
void Util::WriteFloatU(ByteList& out, float value) {
    AppendValue(out, value);
}
void Util::WriteDoubleU(ByteList& out, double value) {
    AppendValue(out, value);
}
void Util::WriteBoolU(ByteList& out, bool value) {
    out.push_back(value ? 1 : 0);
}
void Util::WriteStringU(ByteList& out, std::string_view value) {
    AppendValue(out, static_cast<int32_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}
void Util::WriteIntArrayU(ByteList& out, std::span<const int32_t> values) {
    WriteArrayU(out, values);
}
void Util::WriteLongArrayU(ByteList& out, std::span<const int64_t> values) {
    WriteArrayU(out, values);
}
void Util::WriteFloatArrayU(ByteList& out, std::span<const float> values) {
    WriteArrayU(out, values);
}
void Util::WriteDoubleArrayU(ByteList& out, std::span<const double> values) {
    WriteArrayU(out, values);
}
void Util::WriteBoolArrayU(ByteList& out, const std::vector<bool>& values) {
    AppendValue(out, static_cast<int32_t>(values.size()));
    for (bool v : values)
        out.push_back(v ? 1 : 0);
}
void Util::WriteStringArrayU(ByteList& out, std::span<const std::string> values) {
    AppendValue(out, static_cast<int32_t>(values.size()));
    for (const auto& v : values)
        WriteStringU(out, v);
}
void Util::WriteVector2U(ByteList& out, engine::Vector2 value) {
    AppendValue(out, value.x);
    AppendValue(out, value.y);
}
void Util::WriteVector3U(ByteList& out, engine::Vector3 value) {
    AppendValue(out, value.x);
    AppendValue(out, value.y);
    AppendValue(out, value.z);
}

// ---- stream format ----

int32_t Util::ReadCount(StreamReader& s, size_t minElementBytes) {
    StreamReader probe = s;
    int32_t n = ReadS<int32_t>(probe);
    if (n < 0) throw OutOfRangeError("negative count " + std::to_string(n));
    if (static_cast<uint64_t>(n) * minElementBytes > probe.remaining()) {
        throw OutOfRangeError("count " + std::to_string(n) + " passes the end of the stream (" +
                              std::to_string(probe.remaining()) + " bytes left)");
    }
    s = probe;
    return n;
}

int32_t Util::ReadInt(StreamReader& s) {
    return ReadS<int32_t>(s);
}
int64_t Util::ReadLong(StreamReader& s) {
    return ReadS<int64_t>(s);
}
float Util::ReadFloat(StreamReader& s) {
    return ReadS<float>(s);
}
double Util::ReadDouble(StreamReader& s) {
    return ReadS<double>(s);
}
bool Util::ReadBool(StreamReader& s) {
    return ReadS<uint8_t>(s) == 1;
}
uint8_t Util::ReadByte(StreamReader& s) {
    return ReadS<uint8_t>(s);
}

std::string Util::ReadString(StreamReader& s) {
    StreamReader probe = s;
    int32_t n = ReadCount(probe, 1);
    const char* p = reinterpret_cast<const char*>(probe.Take(static_cast<size_t>(n)));
    s = probe;
    return std::string(p, static_cast<size_t>(n));
}

std::vector<int32_t> Util::ReadIntArray(StreamReader& s) {
    return ReadArrayS<int32_t>(s);
}
std::vector<float> Util::ReadFloatArray(StreamReader& s) {
    return ReadArrayS<float>(s);
}
std::vector<bool> Util::ReadBoolArray(StreamReader& s) {
    int32_t n = ReadCount(s, 1);
    const uint8_t* p = s.Take(static_cast<size_t>(n));
    std::vector<bool> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = p[i] == 1;
    return out;
}
std::vector<std::string> Util::ReadStringArray(StreamReader& s) {
    StreamReader probe = s;
    int32_t n = ReadCount(probe, 4);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(ReadString(probe));
    s = probe;
    return out;
}
std::vector<uint8_t> Util::ReadByteArray(StreamReader& s) {
    int32_t n = ReadCount(s, 1);
    const uint8_t* p = s.Take(static_cast<size_t>(n));
    return std::vector<uint8_t>(p, p + n);
}

engine::Vector2 Util::ReadVector2(StreamReader& s) {
    const uint8_t* p = s.Take(8);
    return {LoadValue<float>(p), LoadValue<float>(p + 4)};
}
engine::Vector3 Util::ReadVector3(StreamReader& s) {
    const uint8_t* p = s.Take(12);
    return {LoadValue<float>(p), LoadValue<float>(p + 4), LoadValue<float>(p + 8)};
}
engine::Vector2Int Util::ReadVector2Int(StreamReader& s) {
    const uint8_t* p = s.Take(8);
    return {LoadValue<int32_t>(p), LoadValue<int32_t>(p + 4)};
}

const engine::TypeInfo* Util::ReadType(StreamReader& s) {
    StreamReader probe = s;
    std::string name = ReadString(probe);
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(name);
    if (!info) throw FormatError("unknown type '" + name + "'");
    s = probe;
    return info;
}
std::vector<const engine::TypeInfo*> Util::ReadTypeArray(StreamReader& s) {
    StreamReader probe = s;
    int32_t n = ReadCount(probe, 4);
    std::vector<const engine::TypeInfo*> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(ReadType(probe));
    s = probe;
    return out;
}

void Util::WriteInt(StreamWriter& s, int32_t value) {
    WriteS(s, value);
}
void Util::WriteLong(StreamWriter& s, int64_t value) {
    WriteS(s, value);
}
void Util::WriteFloat(StreamWriter& s, float value) {
    WriteS(s, value);
}
void Util::WriteDouble(StreamWriter& s, double value) {
    WriteS(s, value);
}
void Util::WriteBool(StreamWriter& s, bool value) {
    s.WriteByte(value ? 1 : 0);
}
void Util::WriteByte(StreamWriter& s, uint8_t value) {
    s.WriteByte(value);
}
void Util::WriteString(StreamWriter& s, std::string_view value) {
    if (value.empty()) return WriteS(s, int32_t{0});
    std::string text = detail::ReplaceAll(detail::ReplaceAll(std::string(value), "\\n", "\n"), "%1", ",");
    WriteS(s, static_cast<int32_t>(text.size()));
    s.Write(text.data(), text.size());
}
void Util::WriteIntArray(StreamWriter& s, std::span<const int32_t> values) {
    WriteArrayS(s, values);
}
void Util::WriteFloatArray(StreamWriter& s, std::span<const float> values) {
    WriteArrayS(s, values);
}
void Util::WriteDoubleArray(StreamWriter& s, std::span<const double> values) {
    WriteArrayS(s, values);
}
void Util::WriteLongArray(StreamWriter& s, std::span<const int64_t> values) {
    WriteArrayS(s, values);
}
void Util::WriteBoolArray(StreamWriter& s, const std::vector<bool>& values) {
    WriteS(s, static_cast<int32_t>(values.size()));
    for (bool v : values)
        s.WriteByte(v ? 1 : 0);
}
void Util::WriteStringArray(StreamWriter& s, std::span<const std::string> values) {
    WriteS(s, static_cast<int32_t>(values.size()));
    for (const auto& v : values)
        WriteString(s, v);
}
void Util::WriteByteArray(StreamWriter& s, std::span<const uint8_t> values) {
    WriteS(s, static_cast<int32_t>(values.size()));
    s.Write(values.data(), values.size());
}
void Util::WriteVector2(StreamWriter& s, engine::Vector2 value) {
    WriteS(s, value.x);
    WriteS(s, value.y);
}
void Util::WriteVector3(StreamWriter& s, engine::Vector3 value) {
    WriteS(s, value.x);
    WriteS(s, value.y);
    WriteS(s, value.z);
}
void Util::WriteVector2Int(StreamWriter& s, engine::Vector2Int value) {
    WriteS(s, static_cast<int32_t>(value.x));
    WriteS(s, static_cast<int32_t>(value.y));
}

// ---- helpers ----

int64_t Util::GenerateId() {
    // A version-4 identifier from the system's entropy source; only its first 8 bytes are the id.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    uint8_t guid[16];
    uint64_t a = rng(), b = rng();
    StoreLE(guid, a);
    StoreLE(guid + 8, b);
    guid[6] = static_cast<uint8_t>((guid[6] & 0x0F) | 0x40);
    guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
    return LoadLE<int64_t>(guid);
}

int Util::Range(int seed, int min, int max) {
    engine::Random::InitState(static_cast<uint32_t>(seed));
    if (max <= min) return min;
    // Both ends included; the engine's integer range excludes its upper end, so widen by one safely.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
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
    double lo = std::numeric_limits<float>::lowest(), hi = std::numeric_limits<float>::max();
    return static_cast<float>(lo + (hi - lo) * t);
}

engine::Color Util::HexToRGBA(uint32_t hex) {
    return {static_cast<float>((hex >> 24) & 0xFF) / 255.0f, static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f};
}

engine::Color Util::HexToRGB(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

namespace {
uint32_t Channel(float c) {
    float v = std::clamp(c, 0.0f, 1.0f) * 255.0f;
    return static_cast<uint32_t>(v);
}
}  // namespace

uint32_t Util::RGBAToHex(engine::Color color) {
    return Channel(color.r) << 24 | Channel(color.g) << 16 | Channel(color.b) << 8 | Channel(color.a);
}

uint32_t Util::RGBToHex(engine::Color color) {
    return Channel(color.r) << 16 | Channel(color.g) << 8 | Channel(color.b);
}

void Util::BeginWatch() {
    auto& w = SharedWatch();
    std::lock_guard lock(w.mutex);
    w.running = true;
    w.start = std::chrono::steady_clock::now();
}

double Util::EndWatch() {
    auto& w = SharedWatch();
    std::lock_guard lock(w.mutex);
    if (!w.running) return 0.0;
    w.running = false;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w.start).count();
}

void Util::GetAllGameObjectInChild(std::vector<engine::Transform*>& list, engine::Transform* transform) {
    if (!transform) return;
    list.push_back(transform);
    for (int i = 0; i < transform->childCount(); ++i)
        GetAllGameObjectInChild(list, transform->GetChild(i));
}

void Util::ChangeScene() {
    const char* next = g_secondScene ? "ChangeScene_2" : "ChangeScene_1";
    g_secondScene = !g_secondScene;
    engine::SceneManager::LoadScene(next, engine::LoadSceneMode::Single);
}

void Util::UnloadCurrentScene() {
    // The engine keeps what it loaded cached by path and has no sweep of unreferenced assets.
    ChangeScene();
}

void Util::AddScan(ScanCallback callback) {
    if (callback) ScanList().push_back(std::move(callback));
}

void Util::StartScan() {
    auto list = std::move(ScanList());
    ScanList().clear();
    LoadAssembly(&engine::TypeRegistry::Get(), list);
}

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
    if (info->newRecord) return info->newRecord();
    if (info->newAsset)
        return std::shared_ptr<void>(info->newAsset().release(),
                                     [](void* p) { delete static_cast<engine::Object*>(p); });
    return nullptr;
}

}  // namespace Vessmark
