/*
 * Packs a record behind its length and, on the receiving side, rebuilds such bodies from a stream
 * cut at arbitrary points. Feed fills the header, checks the length, then fills the body, keeping
 * its progress in the members between calls. Bytes past the finished frame stay in the caller's
 * span for the next call.
 */
#include "foundation/framework/frame.h"

#include <algorithm>
#include <cstring>

#include "foundation/framework/util.h"

namespace Vessmark {

std::vector<uint8_t> EncodeFrame(const SerializedData& record) {
    std::vector<uint8_t> body = record.Encode();
    std::vector<uint8_t> out;
    out.reserve(4 + body.size());
    Util::WriteIntU(out, static_cast<int32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void FrameReader::Reset() {
    headerHave_ = 0;
    expected_ = -1;
    body_.clear();
    bodyDone_ = false;
}

FrameReader::Status FrameReader::Feed(std::span<const uint8_t>& in) {
    // The finished body is dropped only now, because the caller reads it through body() after
    // Frame was returned.
    if (bodyDone_) {
        body_.clear();
        bodyDone_ = false;
        expected_ = -1;
        headerHave_ = 0;
    }
    if (expected_ < 0) {
        size_t take = std::min(in.size(), 4 - headerHave_);
        std::memcpy(header_ + headerHave_, in.data(), take);
        headerHave_ += take;
        in = in.subspan(take);
        if (headerHave_ < 4) return Status::NeedMore;
        int index = 0;
        int32_t length = Util::ReadIntU(std::span<const uint8_t>(header_, 4), index);
        if (length <= 0 || length > kMaxFrameLength) {
            expected_ = length;
            headerHave_ = 0;
            return Status::BadLength;
        }
        expected_ = length;
        body_.reserve(static_cast<size_t>(length));
    }
    // With a length of 10 and 20 bytes fed at once, 4 go to the header, 10 to the body and 6 stay
    // in the span.
    size_t want = static_cast<size_t>(expected_) - body_.size();
    size_t take = std::min(in.size(), want);
    body_.insert(body_.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(take));
    in = in.subspan(take);
    if (body_.size() < static_cast<size_t>(expected_)) return Status::NeedMore;
    bodyDone_ = true;
    return Status::Frame;
}

SerializedData DecodeRecord(std::span<const uint8_t> bytes, bool logEntries) {
    SerializedData record;
    StreamReader reader(bytes);
    record.Read(reader, logEntries);
    return record;
}

}  // namespace Vessmark
