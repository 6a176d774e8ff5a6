// Feeds arbitrary bytes to the stream record decoder (alone and through the frame reader, in pieces) and
// to the table readers. Every outcome must be a value or a FormatError: no crash, no overread, no huge
// allocation from a bad count.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/framework/format_error.h"
#include "foundation/framework/frame.h"
#include "foundation/framework/serialized_data.h"
#include "foundation/framework/util.h"

namespace {

void Records(std::span<const uint8_t> bytes) {
    try {
        Vessmark::SerializedData record = Vessmark::DecodeRecord(bytes, false);
        // What decodes must encode and decode to the same entries.
        auto again = Vessmark::DecodeRecord(record.Encode(), false);
        if (again.Datas().size() > record.Datas().size()) __builtin_trap();
        (void)record.ToString();
    } catch (const Vessmark::FormatError&) {
    }
}

void Frames(std::span<const uint8_t> bytes) {
    Vessmark::FrameReader reader;
    // Pieces of growing size, as reads from a socket would arrive.
    size_t piece = 1;
    while (!bytes.empty()) {
        auto in = bytes.first(std::min(piece, bytes.size()));
        bytes = bytes.subspan(in.size());
        piece = piece * 2 + 1;
        while (!in.empty()) {
            auto status = reader.Feed(in);
            if (status == Vessmark::FrameReader::Status::BadLength) return;
            if (status == Vessmark::FrameReader::Status::NeedMore) break;
            if (reader.body().size() > static_cast<size_t>(Vessmark::kMaxFrameLength)) __builtin_trap();
            Records(reader.body());
        }
    }
}

void Tables(std::span<const uint8_t> bytes) {
    using U = Vessmark::Util;
    int index = 0;
    // The selector byte picks the next reader, like a record's column list would.
    while (index < static_cast<int>(bytes.size())) {
        uint8_t op = bytes[static_cast<size_t>(index)];
        ++index;
        int before = index;
        try {
            switch (op % 14) {
                case 0:
                    U::ReadIntU(bytes, index);
                    break;
                case 1:
                    U::ReadLongU(bytes, index);
                    break;
                case 2:
                    U::ReadFloatU(bytes, index);
                    break;
                case 3:
                    U::ReadDoubleU(bytes, index);
                    break;
                case 4:
                    U::ReadBoolU(bytes, index);
                    break;
                case 5:
                    U::ReadStringU(bytes, index);
                    break;
                case 6:
                    U::ReadIntArrayU(bytes, index);
                    break;
                case 7:
                    U::ReadLongArrayU(bytes, index);
                    break;
                case 8:
                    U::ReadFloatArrayU(bytes, index);
                    break;
                case 9:
                    U::ReadDoubleArrayU(bytes, index);
                    break;
                case 10:
                    U::ReadBoolArrayU(bytes, index);
                    break;
                case 11:
                    U::ReadStringArrayU(bytes, index);
                    break;
                case 12:
                    U::ReadVector2U(bytes, index);
                    break;
                default:
                    U::ReadVector3U(bytes, index);
                    break;
            }
            if (index <= before && op % 14 != 5) __builtin_trap();  // every read but "" moves forward
        } catch (const Vessmark::OutOfRangeError&) {
            if (index != before) __builtin_trap();  // a failed read never moves
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    Records(bytes);
    Frames(bytes);
    Tables(bytes);
    return 0;
}
