/*
 * Tests a record of named, typed values and its byte form: a four-byte little-endian count, then
 * for each entry a type code, the length and bytes of its name, and its value. Setters fill the
 * record, Encode writes it and Read restores it in the same order. Hand-written byte arrays cover
 * what the setters cannot produce, such as unknown codes, repeated names and cut-off data.
 */
#include "foundation/framework/serialized_data.h"

#include <gtest/gtest.h>

#include "foundation/framework/format_error.h"
#include "foundation/framework/util.h"

namespace {

using Vessmark::SerializedData;
using Vessmark::StreamReader;
using Vessmark::StreamWriter;
using Bytes = std::vector<uint8_t>;

// The end-of-data check matters as much as the result: a reader that takes fewer bytes than were
// written would misplace whatever follows the record in a larger stream.
SerializedData RoundTrip(const SerializedData& d) {
    Bytes b = d.Encode();
    SerializedData back;
    StreamReader r(b);
    back.Read(r, false);
    EXPECT_TRUE(r.AtEnd());
    return back;
}

TEST(SerializedData, EveryCodeRoundTrips) {
    SerializedData d;
    d.SetInt("i", -3);
    d.SetFloat("f", 0.5f);
    d.SetVector2("v2", {1, 2});
    d.SetVector2Int("v2i", {3, -4});
    d.SetBool("b", true);
    d.SetString("s", "text");
    // Needs more than 32 bits, so a long written or read as an int would show.
    d.SetLong("l", int64_t{1} << 40);
    d.SetVector3("v3", {1, 2, 3});
    d.SetIntArray("ia", {1, 2});
    d.SetStringArray("sa", {"a", ""});
    d.SetFloatArray("fa", {2.5f});
    d.SetBoolArray("ba", {true, false});
    d.SetByteArray("bytes", {9, 8});
    SerializedData back = RoundTrip(d);
    EXPECT_EQ(back.GetInt("i"), -3);
    EXPECT_EQ(back.GetFloat("f"), 0.5f);
    EXPECT_EQ(back.GetVector2("v2"), engine::Vector2(1, 2));
    EXPECT_EQ(back.GetVector2Int("v2i"), (engine::Vector2Int{3, -4}));
    EXPECT_TRUE(back.GetBool("b"));
    EXPECT_EQ(back.GetString("s"), "text");
    EXPECT_EQ(back.GetLong("l"), int64_t{1} << 40);
    EXPECT_EQ(back.GetVector3("v3"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(back.GetIntArray("ia"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(back.GetStringArray("sa"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(back.GetFloatArray("fa"), std::vector<float>{2.5f});
    EXPECT_EQ(back.GetBoolArray("ba"), (std::vector<bool>{true, false}));
    EXPECT_EQ(back.GetByteArray("bytes"), (Bytes{9, 8}));
    // Entries come back in the order they were written.
    ASSERT_EQ(back.Datas().size(), d.Datas().size());
    for (size_t i = 0; i < d.Datas().size(); ++i) {
        EXPECT_EQ(back.Datas()[i].first, d.Datas()[i].first);
        EXPECT_EQ(back.Datas()[i].second.type, d.Datas()[i].second.type);
    }
}

// Setting an existing name replaces its value and type but keeps its place, so "command" stays
// first while turning from a string into a long.
TEST(SerializedData, SettersReplaceInPlace) {
    SerializedData d;
    d.SetString("command", "lang 1");
    d.SetInt("id", 2);
    d.SetLong("command", 5);
    ASSERT_EQ(d.Datas().size(), 2u);
    EXPECT_EQ(d.Datas()[0].first, "command");
    EXPECT_EQ(d.Datas()[0].second.type, SerializedData::Long);
    EXPECT_TRUE(d.HasData("id"));
    d.Remove("command");
    EXPECT_FALSE(d.HasData("command"));
    EXPECT_EQ(d.GetInt("id"), 2);
    d.Clear();
    EXPECT_TRUE(d.Datas().empty());
}

// A default answers only for a missing name. An entry of another type throws instead, even where
// the value would fit: the long 7 is not returned as an int. Array getters answer a missing name
// with an empty optional.
TEST(SerializedData, GettersAnswerDefaultsAndRefuseOtherKinds) {
    SerializedData d;
    d.SetLong("big", 7);
    EXPECT_EQ(d.GetInt("missing", 11), 11);
    EXPECT_EQ(d.GetString("missing", "x"), "x");
    EXPECT_FALSE(d.GetIntArray("missing").has_value());
    EXPECT_THROW(d.GetInt("big"), Vessmark::TypeMismatchError);
    EXPECT_THROW(d.GetString("big"), Vessmark::TypeMismatchError);
    EXPECT_THROW(d.GetIntArray("big"), Vessmark::TypeMismatchError);
}

// A missing value under the Int code is an invalid argument, while a value of the wrong kind is a
// type mismatch. A String without a value comes back as "" and not as the default, because the
// entry exists.
TEST(SerializedData, ValueCodesNeedTheirKindOfValue) {
    SerializedData d;
    EXPECT_THROW(d.SetValue("n", std::monostate{}, SerializedData::Int), std::invalid_argument);
    EXPECT_THROW(d.SetValue("n", std::string("1"), SerializedData::Int), Vessmark::TypeMismatchError);
    // An empty string entry is fine and writes the count 0.
    d.SetValue("s", std::monostate{}, SerializedData::String);
    EXPECT_EQ(RoundTrip(d).GetString("s", "default"), "");
}

// The count leaves the unnamed entry out too: two were set but 1 is written, otherwise the reader
// would look for a second entry.
TEST(SerializedData, EmptyNamesAreNotWritten) {
    SerializedData d;
    d.SetInt("", 5);
    d.SetInt("a", 1);
    Bytes b = d.Encode();
    // count 1, code 1, "a", 1
    EXPECT_EQ(b, (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0}));
}

// A temporary entry is counted and written as code -1 with its name, but its value stays behind.
// The receiver therefore finds the name with an empty value, and ClearTempObj removes such entries
// without touching "x".
TEST(SerializedData, TemporaryEntriesTravelWithoutValue) {
    SerializedData d;
    d.SaveTempObj("t", std::string("local only"));
    d.SetInt("x", 1);
    EXPECT_EQ(std::any_cast<std::string>(d.GetTempObj("t")), "local only");
    Bytes b = d.Encode();
    EXPECT_EQ(b, (Bytes{2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1,   0, 0, 0, 't',
                        1, 0, 0, 0, 1,    0,    0,    0,    'x', 1, 0, 0, 0}));
    SerializedData back = RoundTrip(d);
    const auto* t = back.Find("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, -1);
    EXPECT_EQ(t->data.index(), 0u);
    EXPECT_EQ(back.GetInt("x"), 1);
    d.ClearTempObj();
    EXPECT_FALSE(d.HasData("t"));
    EXPECT_EQ(d.GetInt("x"), 1);
}

// The format stores no value length, so an unknown value could not be skipped. The bytes after "q"
// are therefore taken as the next entry's code.
TEST(SerializedData, UnknownCodesCarryNoValue) {
    // Code 42 on "q", then code 1 on "x": the reader keeps both and reads nothing for "q".
    Bytes b{2, 0, 0, 0, 42, 0, 0, 0, 1, 0, 0, 0, 'q', 1, 0, 0, 0, 1, 0, 0, 0, 'x', 9, 0, 0, 0};
    StreamReader r(b);
    SerializedData d;
    d.Read(r, false);
    EXPECT_EQ(d.Find("q")->type, 42);
    EXPECT_EQ(d.GetInt("x"), 9);
}

// Lengths are held against the bytes that remain: the name claims 0x7F0000FF bytes with one left,
// and the array claims 0x40000000 elements with none left. The last case reads a count of -1 as an
// empty record.
TEST(SerializedData, BadRecordsFail) {
    // A repeated name fails and keeps what was read before it.
    Bytes dup{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0};
    SerializedData d;
    StreamReader r(dup);
    EXPECT_THROW(d.Read(r, false), Vessmark::DuplicateKeyError);
    EXPECT_EQ(d.GetInt("a"), 1);

    std::vector<std::pair<const char*, Bytes>> truncated = {
        {"count only", {1, 0, 0, 0}},
        {"value cut", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0}},
        {"name longer than the data", {1, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0, 0, 0x7F, 'a'}},
        {"array count beyond the data", {1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0x40}},
    };
    for (const auto& [name, bytes] : truncated) {
        SerializedData t;
        StreamReader tr(bytes);
        EXPECT_THROW(t.Read(tr, false), Vessmark::OutOfRangeError) << name;
    }
    // A count of 0 or less is an empty record.
    Bytes negative{0xFF, 0xFF, 0xFF, 0xFF};
    StreamReader nr(negative);
    SerializedData n;
    n.Read(nr, false);
    EXPECT_TRUE(n.Datas().empty());
}

// The text starts with a line break and lists the entries in the order they were set.
TEST(SerializedData, TextForm) {
    SerializedData d;
    d.SetInt("id", 2);
    d.SetString("command", "lang 1");
    EXPECT_EQ(d.ToString(), "\nkey:id\tvalue:2\nkey:command\tvalue:lang 1\n");
}

TEST(SerializedData, NestedRecordThroughTheUtilHelpers) {
    SerializedData d;
    d.SetString("k", "v");
    StreamWriter w;
    Vessmark::Util::WriteSerializedData(w, d);
    StreamReader r(w.bytes());
    auto back = Vessmark::Util::ReadSerializedData<SerializedData>(r);
    EXPECT_EQ(back->GetString("k"), "v");
}

}  // namespace
