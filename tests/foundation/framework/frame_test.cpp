// The debug wire's frames reassembled from bytes cut anywhere.
#include "foundation/framework/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/framework/serialized_data.h"

namespace {

using Vessmark::FrameReader;
using Bytes = std::vector<uint8_t>;

// Feeds `stream` in pieces of `piece` bytes; answers the bodies of the frames read, and stops at a bad
// length.
struct Reading {
    std::vector<Bytes> bodies;
    bool badLength = false;
    int32_t badValue = 0;
};
Reading ReadInPieces(const Bytes& stream, size_t piece) {
    Reading out;
    FrameReader reader;
    for (size_t at = 0; at < stream.size() && !out.badLength; at += piece) {
        std::span<const uint8_t> in(stream.data() + at, std::min(piece, stream.size() - at));
        while (!in.empty()) {
            FrameReader::Status status = reader.Feed(in);
            if (status == FrameReader::Status::Frame) out.bodies.push_back(reader.body());
            if (status == FrameReader::Status::BadLength) {
                out.badLength = true;
                out.badValue = reader.length();
                break;
            }
        }
    }
    return out;
}

Vessmark::SerializedData Command(const std::string& text, int id) {
    Vessmark::SerializedData record;
    record.SetString("command", text);
    record.SetInt("id", id);
    return record;
}

TEST(FrameReaderTest, FramesCutIntoPiecesOfEverySizeAreReadWhole) {
    // Three frames back to back: one of a few bytes, one longer than most pieces, one with an empty text.
    const std::vector<Vessmark::SerializedData> records = {Command("lang 1", 2),
                                                           Command(std::string(300, 'x'), 7), Command("", 0)};
    Bytes stream;
    std::vector<Bytes> bodies;
    for (const auto& r : records) {
        Bytes frame = Vessmark::EncodeFrame(r);
        stream.insert(stream.end(), frame.begin(), frame.end());
        bodies.push_back(r.Encode());
    }
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece << " bytes");
        Reading got = ReadInPieces(stream, piece);
        EXPECT_FALSE(got.badLength);
        ASSERT_EQ(got.bodies, bodies);
    }
    Reading whole = ReadInPieces(stream, stream.size());
    EXPECT_EQ(Vessmark::DecodeRecord(whole.bodies[1], false).GetString("command"), std::string(300, 'x'));
}

TEST(FrameReaderTest, ABadLengthIsSeenWhereverTheLengthFieldIsCut) {
    struct Case {
        const char* what;
        Bytes header;
        int32_t length;
    };
    const Case cases[] = {
        {"zero", {0, 0, 0, 0}, 0},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {"one past the cap", {0x01, 0x00, 0x10, 0x00}, Vessmark::kMaxFrameLength + 1},
        {"2 GiB", {0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
    };
    for (const auto& c : cases) {
        // A good frame first, so the bad length field also starts in the middle of a piece.
        Bytes stream = Vessmark::EncodeFrame(Command("ok", 2));
        stream.insert(stream.end(), c.header.begin(), c.header.end());
        stream.insert(stream.end(), 16, 0xAB);
        for (size_t piece = 1; piece <= stream.size(); ++piece) {
            SCOPED_TRACE(testing::Message() << c.what << ", pieces of " << piece << " bytes");
            Reading got = ReadInPieces(stream, piece);
            EXPECT_EQ(got.bodies.size(), 1u);
            EXPECT_TRUE(got.badLength);
            EXPECT_EQ(got.badValue, c.length);
        }
    }
}

}  // namespace
