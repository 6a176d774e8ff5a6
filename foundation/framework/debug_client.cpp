/*
 * Turns the byte stream of one socket into whole records and back. Outgoing records are encoded as
 * frames and handed to a single SendAll; incoming bytes wait in pending_ and pass through frames_,
 * which joins the pieces, before DecodeRecord makes a record of them. A bad length, a body that
 * fails to decode or a failed receive sets closed_, after which sending and receiving fail at once
 * until Connect succeeds again.
 */
#include "foundation/framework/debug_client.h"

#include <chrono>

namespace Vessmark {

bool DebugClient::Connect(const std::string& ip, int port, std::string* error) {
    Close();
    stream_ = engine::net::TcpStream::Connect(ip, port, error);
    if (!stream_) return false;
    stream_->SetSendTimeout(2000);
    closed_ = false;
    // Bytes or half a frame left from an earlier connection would otherwise be read as the start
    // of the new stream.
    frames_.Reset();
    pending_.clear();
    pendingAt_ = 0;
    return true;
}

SerializedData DebugClient::CommandRecord(const std::string& command) {
    SerializedData record;
    record.SetString("command", command);
    record.SetInt("id", 2);
    return record;
}

bool DebugClient::Send(const std::string& command) {
    return SendRecord(CommandRecord(command));
}

bool DebugClient::SendRecord(const SerializedData& record) {
    return SendRaw(EncodeFrame(record));
}

bool DebugClient::SendRaw(std::span<const uint8_t> bytes) {
    return connected() && stream_->SendAll(bytes);
}

std::optional<SerializedData> DebugClient::Receive(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so bytes arriving in small pieces do not extend the
    // wait.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (connected()) {
        // Buffered bytes come first: one receive may bring several frames, and those after the
        // first wait here for the next call.
        if (pendingAt_ < pending_.size()) {
            std::span<const uint8_t> in(pending_.data() + pendingAt_, pending_.size() - pendingAt_);
            size_t before = in.size();
            auto status = frames_.Feed(in);
            pendingAt_ += before - in.size();
            if (status == FrameReader::Status::BadLength) {
                closed_ = true;
                return std::nullopt;
            }
            if (status == FrameReader::Status::Frame) {
                try {
                    return DecodeRecord(frames_.body(), false);
                } catch (const std::exception&) {
                    closed_ = true;
                    return std::nullopt;
                }
            }
            continue;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left < 0) return std::nullopt;
        pending_.resize(size_t{64} * 1024);
        pendingAt_ = 0;
        ptrdiff_t n = stream_->Receive(pending_, nullptr, left);
        if (n == engine::net::TcpStream::kTimeout) {
            pending_.clear();
            return std::nullopt;
        }
        if (n <= 0) {
            pending_.clear();
            closed_ = true;
            return std::nullopt;
        }
        pending_.resize(static_cast<size_t>(n));
    }
    return std::nullopt;
}

void DebugClient::Close() {
    stream_.reset();
    closed_ = true;
}

}  // namespace Vessmark
