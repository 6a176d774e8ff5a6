/*
 * Checks the binary read and write helpers of Util byte by byte, then its smaller helpers for
 * colours, random numbers, ids, timing and type scans. The format comes in two families: table
 * functions, which append to a byte vector and read through an index passed by reference, and
 * stream functions on StreamWriter and StreamReader. Round-trip tests write a run of values and
 * read them back in the same order, since the bytes hold no tag that tells one kind from another.
 * The bad-input tests require a failed read to throw OutOfRangeError and leave the position where
 * it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/framework/util.h"

namespace {

using Vessmark::OutOfRangeError;
using Vessmark::StreamReader;
using Vessmark::StreamWriter;
using Vessmark::Util;
using Bytes = std::vector<uint8_t>;

TEST(ByteFormat, TableIntReadsLittleEndianAndAdvances) {
    // The second group is 0xFFFFFFFE once its lowest byte is taken first, which is -2 in two's
    // complement.
    Bytes b{0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF};
    int i = 0;
    EXPECT_EQ(Util::ReadIntU(b, i), 1);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(Util::ReadIntU(b, i), -2);
    EXPECT_EQ(i, 8);
}

TEST(ByteFormat, TableRoundTripOfEveryKind) {
    Bytes out;
    Util::WriteIntU(out, -7);
    // The magnitude lies above 32 bits, so a writer or reader that handled only one half would
    // return another number.
    Util::WriteLongU(out, -(int64_t{1} << 40) - 3);
    Util::WriteFloatU(out, 1.5f);
    Util::WriteDoubleU(out, -0.1);
    Util::WriteBoolU(out, true);
    Util::WriteStringU(out, "矿井");
    std::vector<int32_t> ints{1, -2, 3};
    std::vector<int64_t> longs{int64_t{1} << 33};
    std::vector<float> floats{0.25f};
    std::vector<double> doubles{2.5, 3.5};
    std::vector<bool> bools{true, false};
    // The empty string sits between two others so that its zero count must leave the index right
    // for "bc".
    std::vector<std::string> strings{"a", "", "bc"};
    Util::WriteIntArrayU(out, ints);
    Util::WriteLongArrayU(out, longs);
    Util::WriteFloatArrayU(out, floats);
    Util::WriteDoubleArrayU(out, doubles);
    Util::WriteBoolArrayU(out, bools);
    Util::WriteStringArrayU(out, strings);
    Util::WriteVector2U(out, {1, 2});
    Util::WriteVector3U(out, {3, 4, 5});

    int i = 0;
    EXPECT_EQ(Util::ReadIntU(out, i), -7);
    EXPECT_EQ(Util::ReadLongU(out, i), -(int64_t{1} << 40) - 3);
    EXPECT_EQ(Util::ReadFloatU(out, i), 1.5f);
    // 0.1 has no exact binary form, so plain equality holds only if the full double is carried; a
    // detour through float would change it.
    EXPECT_EQ(Util::ReadDoubleU(out, i), -0.1);
    EXPECT_TRUE(Util::ReadBoolU(out, i));
    EXPECT_EQ(Util::ReadStringU(out, i), "矿井");
    EXPECT_EQ(Util::ReadIntArrayU(out, i), ints);
    EXPECT_EQ(Util::ReadLongArrayU(out, i), longs);
    EXPECT_EQ(Util::ReadFloatArrayU(out, i), floats);
    EXPECT_EQ(Util::ReadDoubleArrayU(out, i), doubles);
    EXPECT_EQ(Util::ReadBoolArrayU(out, i), bools);
    EXPECT_EQ(Util::ReadStringArrayU(out, i), strings);
    EXPECT_EQ(Util::ReadVector2U(out, i), engine::Vector2(1, 2));
    EXPECT_EQ(Util::ReadVector3U(out, i), engine::Vector3(3, 4, 5));
    // Ending exactly at the size shows that the readers together consumed what the writers
    // produced, with no byte left over.
    EXPECT_EQ(i, static_cast<int>(out.size()));
}

TEST(ByteFormat, LongAndDoubleAreExactlyEightBytes) {
    Bytes out;
    Util::WriteLongU(out, 0x0102030405060708);
    // Eight different byte values expose any swapped order. The extra parentheses keep the
    // preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(out, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    Util::WriteDoubleU(out, 1.0);
    // The double is appended after the long: 8 + 8 = 16.
    EXPECT_EQ(out.size(), 16u);
    int i = 0;
    EXPECT_EQ(Util::ReadLongU(out, i), 0x0102030405060708);
}

// A byte of 2 reads as true through the table function but as false through the stream function,
// so the two bool readers are not interchangeable.
TEST(ByteFormat, BoolBytesDifferBetweenTableAndStream) {
    Bytes two{2};
    int i = 0;
    EXPECT_TRUE(Util::ReadBoolU(two, i));
    StreamReader s(two);
    EXPECT_FALSE(Util::ReadBool(s));
}

TEST(ByteFormat, ZeroLengthStringsAndEmptyArrays) {
    // A string of count 0 is the empty text, also as the last item of the data.
    Bytes b{0, 0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    // The same eight zero bytes serve as two counts, one for the array and one for the string, so
    // each read advances by four.
    EXPECT_EQ(Util::ReadIntArrayU(b, i), std::vector<int32_t>{});
    EXPECT_EQ(Util::ReadStringU(b, i), "");
    EXPECT_EQ(i, 8);
    StreamReader s(b);
    EXPECT_EQ(Util::ReadStringArray(s), std::vector<std::string>{});
    EXPECT_EQ(Util::ReadString(s), "");
    EXPECT_TRUE(s.AtEnd());
}

// Each case is a read that must fail without moving the position.
struct BadRead {
    const char* name;
    Bytes bytes;
    // Also the expected index after the failure; it may lie outside the data, as with -1 or 9.
    int start;
    std::function<void(const Bytes&, int&)> read;
};

TEST(ByteFormat, BadTableReadsFailWithoutMoving) {
    // The lambdas drop the results so that readers with different return types fit the one
    // signature in BadRead.
    auto readInt = [](const Bytes& b, int& i) { Util::ReadIntU(b, i); };
    auto readString = [](const Bytes& b, int& i) { Util::ReadStringU(b, i); };
    auto readInts = [](const Bytes& b, int& i) { Util::ReadIntArrayU(b, i); };
    auto readStrings = [](const Bytes& b, int& i) { Util::ReadStringArrayU(b, i); };
    auto readVector3 = [](const Bytes& b, int& i) { Util::ReadVector3U(b, i); };
    auto readDouble = [](const Bytes& b, int& i) { Util::ReadDoubleU(b, i); };
    // The counts probe the size check. 0x7FFFFFFF ints need 4 * 2147483647 bytes, which does not
    // fit in 32 bits and would wrap to -4 there. A string takes at least its four count bytes, so
    // 0x0FFFFFFF strings cannot fit in the four bytes that follow. In the cut string case "a"
    // reads well and only the second string fails, so the index has to return to the array's start
    // and not to the failed element.
    std::vector<BadRead> cases = {
        {"int of three bytes", {1, 0, 0}, 0, readInt},
        {"int at the end", {1, 0, 0, 0}, 4, readInt},
        {"negative index", {1, 0, 0, 0}, -1, readInt},
        {"index past the end", {1, 0, 0, 0}, 9, readInt},
        {"double of seven bytes", {0, 0, 0, 0, 0, 0, 0}, 0, readDouble},
        {"string longer than the data", {5, 0, 0, 0, 'a', 'b'}, 0, readString},
        {"string of negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 0, readString},
        {"string count cut short", {3, 0}, 0, readString},
        {"int array count too large", {3, 0, 0, 0, 1, 0, 0, 0}, 0, readInts},
        {"int array count huge", {0xFF, 0xFF, 0xFF, 0x7F}, 0, readInts},
        {"int array negative count", {0x00, 0x00, 0x00, 0x80}, 0, readInts},
        {"string array with a cut string", {2, 0, 0, 0, 1, 0, 0, 0, 'a', 4, 0, 0, 0, 'b'}, 0, readStrings},
        {"string array count beyond its minimum", {0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}, 0, readStrings},
        {"vector3 of eight bytes", Bytes(8, 0), 0, readVector3},
    };
    for (const auto& c : cases) {
        int i = c.start;
        EXPECT_THROW(c.read(c.bytes, i), OutOfRangeError) << c.name;
        EXPECT_EQ(i, c.start) << c.name;
    }
}

TEST(ByteFormat, StreamLongRoundTripsEveryRange) {
    // The list crosses the 32-bit boundary: 1 << 31 is the first value above the int32 maximum,
    // and the two limits use the full width.
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{1} << 31, (int64_t{1} << 31) + 5, -(int64_t{1} << 40),
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        StreamWriter w;
        Util::WriteLong(w, v);
        // The width is fixed at eight bytes, whatever the value.
        ASSERT_EQ(w.size(), 8u);
        StreamReader r(w.bytes());
        EXPECT_EQ(Util::ReadLong(r), v);
    }
}

TEST(ByteFormat, StreamStringWriterReplacements) {
    struct Case {
        std::string in;
        Bytes out;
    };
    // The writer turns a backslash followed by n into a newline and "%1" into a comma. The count
    // is taken after the replacement: "1%12" has four characters but is written as count 3 and
    // "1,2".
    std::vector<Case> cases = {
        {"", {0, 0, 0, 0}},
        {"a\\nb", {3, 0, 0, 0, 'a', '\n', 'b'}},
        {"1%12", {3, 0, 0, 0, '1', ',', '2'}},
        {"ok", {2, 0, 0, 0, 'o', 'k'}},
    };
    for (const auto& c : cases) {
        StreamWriter w;
        Util::WriteString(w, c.in);
        EXPECT_EQ(w.bytes(), c.out) << c.in;
    }
    // The reader applies no replacement.
    Bytes raw{4, 0, 0, 0, '%', '1', '\\', 'n'};
    // Because only the writer replaces, text that contains these sequences does not come back as
    // it was given.
    StreamReader r(raw);
    EXPECT_EQ(Util::ReadString(r), "%1\\n");
}

TEST(ByteFormat, StreamRoundTripOfArraysAndVectors) {
    StreamWriter w;
    std::vector<int32_t> ints{4, -5};
    std::vector<float> floats{1.25f};
    std::vector<bool> bools{false, true};
    std::vector<std::string> strings{"x", "yz"};
    // Holds 0 and 255 to show that no byte value ends the array or changes on the way.
    std::vector<uint8_t> raw{0, 255, 7};
    Util::WriteIntArray(w, ints);
    Util::WriteFloatArray(w, floats);
    Util::WriteBoolArray(w, bools);
    Util::WriteStringArray(w, strings);
    Util::WriteByteArray(w, raw);
    Util::WriteVector2(w, {1, -1});
    Util::WriteVector3(w, {1, 2, 3});
    Util::WriteVector2Int(w, {-3, 9});
    Util::WriteByte(w, 0xAB);
    Util::WriteDouble(w, 6.25);
    StreamReader r(w.bytes());
    EXPECT_EQ(Util::ReadIntArray(r), ints);
    EXPECT_EQ(Util::ReadFloatArray(r), floats);
    EXPECT_EQ(Util::ReadBoolArray(r), bools);
    EXPECT_EQ(Util::ReadStringArray(r), strings);
    EXPECT_EQ(Util::ReadByteArray(r), raw);
    EXPECT_EQ(Util::ReadVector2(r), engine::Vector2(1, -1));
    EXPECT_EQ(Util::ReadVector3(r), engine::Vector3(1, 2, 3));
    EXPECT_EQ(Util::ReadVector2Int(r), (engine::Vector2Int{-3, 9}));
    EXPECT_EQ(Util::ReadByte(r), 0xAB);
    EXPECT_EQ(Util::ReadDouble(r), 6.25);
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteFormat, BadStreamReadsFailWithoutConsuming) {
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"count above the bytes left", {9, 0, 0, 0, 1, 2}},
        {"negative count", {0xF0, 0xFF, 0xFF, 0xFF}},
        {"count cut short", {1, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        // Each malformed count goes through four readers with different element types. Nine
        // elements cannot fit in two bytes even at one byte each, and 0xFFFFFFF0 is -16.
        for (auto read : std::vector<std::function<void(StreamReader&)>>{
                 [](StreamReader& s) { Util::ReadString(s); },
                 [](StreamReader& s) { Util::ReadByteArray(s); },
                 [](StreamReader& s) { Util::ReadIntArray(s); },
                 [](StreamReader& s) { Util::ReadStringArray(s); }}) {
            // A new stream for each reader, so that the position check concerns that read alone.
            StreamReader s(bytes);
            EXPECT_THROW(read(s), OutOfRangeError) << name;
            EXPECT_EQ(s.position(), 0u) << name;
        }
    }
    Bytes seven(7, 0);
    StreamReader s(seven);
    EXPECT_THROW(Util::ReadLong(s), OutOfRangeError);
    // The first int of the pair would fit in seven bytes, so reading it and then failing on the
    // second must not leave the position advanced.
    EXPECT_THROW(Util::ReadVector2Int(s), OutOfRangeError);
    EXPECT_EQ(s.position(), 0u);
}

enum class Shape { Round, Square };

}  // namespace

// An explicit specialization has to stand in a namespace that encloses the template, so the
// unnamed namespace is closed before it and reopened after. It gives the enum helpers the names
// for Shape.
template <>
struct Vessmark::EnumNames<Shape> {
    static constexpr std::pair<Shape, std::string_view> values[] = {{Shape::Round, "Round"},
                                                                    {Shape::Square, "Square"}};
};

namespace {

TEST(ByteFormat, EnumsTravelByName) {
    StreamWriter w;
    Util::WriteEnum(w, Shape::Square);
    // Builds an enum array by hand: a count of 2, then two names. One comes from WriteEnum and one
    // from WriteString, which shows that an enum is stored as its plain name.
    Util::WriteInt(w, 2);
    Util::WriteEnum(w, Shape::Round);
    Util::WriteString(w, "Square");
    Util::WriteString(w, "Triangle");
    StreamReader r(w.bytes());
    EXPECT_EQ(Util::ReadEnum<Shape>(r), Shape::Square);
    EXPECT_EQ(Util::ReadEnumArray<Shape>(r), (std::vector<Shape>{Shape::Round, Shape::Square}));
    EXPECT_THROW(Util::ReadEnum<Shape>(r), Vessmark::FormatError);
}

TEST(ByteFormat, TypesResolveThroughTheRegistry) {
    engine::TypeRegistry::Get().Record<Bytes>("Tests.ByteFormatRecord");
    StreamWriter w;
    Util::WriteString(w, "Tests.ByteFormatRecord");
    Util::WriteString(w, "Tests.NoSuchType");
    StreamReader r(w.bytes());
    const engine::TypeInfo* t = Util::ReadType(r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fullName, "Tests.ByteFormatRecord");
    // Taken after the first name. The failing ReadType must consume the second name to look it up,
    // yet has to put the position back.
    size_t before = r.position();
    EXPECT_THROW(Util::ReadType(r), Vessmark::FormatError);
    EXPECT_EQ(r.position(), before);
    // The lookup ignores case here, and an unknown name gives null where ReadType throws.
    EXPECT_NE(Util::CreateInstance("tests.byteformatrecord"), nullptr);
    EXPECT_EQ(Util::CreateInstance("Tests.NoSuchType"), nullptr);
}

// Red is the highest byte and alpha the lowest in the RGBA form, so 0x80 becomes 128 / 255. In the
// last check 0.999 * 255 is about 254.7, which gives 0xFE where rounding would give 0xFF.
TEST(ByteFormat, ColoursAndHex) {
    engine::Color c = Util::HexToRGBA(0xFF800040);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 64 / 255.0f);
    EXPECT_EQ(Util::RGBAToHex(c), 0xFF800040u);
    engine::Color rgb = Util::HexToRGB(0x00123456);
    EXPECT_FLOAT_EQ(rgb.a, 1.0f);
    EXPECT_EQ(Util::RGBToHex(rgb), 0x123456u);
    // Channels are truncated, not rounded.
    EXPECT_EQ(Util::RGBToHex(engine::Color(0.999f, 0, 0)), 0xFE0000u);
}

TEST(ByteFormat, SeededRandomHelpers) {
    EXPECT_EQ(Util::Range(42, 1, 6), Util::Range(42, 1, 6));
    bool sawMax = false;
    // The result depends on the seed, so the seed has to vary for the draws to spread over 1 to 3.
    for (int seed = 0; seed < 400; ++seed) {
        int v = Util::Range(seed, 1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawMax |= v == 3;
    }
    EXPECT_TRUE(sawMax) << "the upper end is included";
    // This range holds 2^32 values, one more than even an unsigned 32-bit integer can count.
    int full = Util::Range(7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)full;  // the whole int range must not overflow (UBSan watches this)
    EXPECT_LT(Util::RandomInt(3), std::numeric_limits<int>::max());
    float f = Util::RandomFloat(5);
    EXPECT_TRUE(std::isfinite(f));
    // The float arguments select the float overload of Range.
    float r = Util::Range(9, 2.0f, 4.0f);
    EXPECT_GE(r, 2.0f);
    EXPECT_LE(r, 4.0f);
}

TEST(ByteFormat, GeneratedIdsDiffer) {
    int64_t a = Util::GenerateId(), b = Util::GenerateId();
    EXPECT_NE(a, b);
}

TEST(ByteFormat, StopwatchMeasuresAndResets) {
    Util::BeginWatch();
    double ms = Util::EndWatch();
    EXPECT_GE(ms, 0.0);
    // The first EndWatch also stops the watch, so a second one without BeginWatch reads exactly
    // zero and not a longer time.
    EXPECT_EQ(Util::EndWatch(), 0.0) << "a stopped watch reads zero";
}

TEST(ByteFormat, ScanVisitsEveryRegisteredTypeOnce) {
    engine::TypeRegistry::Get().Record<std::string>("Tests.ScanMarker");
    int seen = 0, markers = 0;
    // The callback captures locals by reference, so it must run and be dropped before the test
    // returns; StartScan below does both.
    Util::AddScan([&](const engine::TypeInfo& t, const engine::TypeRegistry&) {
        ++seen;
        if (t.fullName == "Tests.ScanMarker") ++markers;
    });
    Util::StartScan();
    EXPECT_EQ(markers, 1);
    // Compared with the registry's own size, not a fixed number, because other tests record types
    // in the same registry.
    EXPECT_EQ(seen, static_cast<int>(engine::TypeRegistry::Get().All().size()));
    Util::StartScan();  // the list was emptied
    EXPECT_EQ(markers, 1);
}

}  // namespace
