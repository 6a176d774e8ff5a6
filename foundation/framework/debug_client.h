// The client side of the debug command service: connects, sends command lines and reads the records the
// service sends (log lines and the closing record). Single-threaded; the service's tests and the
// `minecastle debug-client` command drive it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/net/socket.h"
#include "foundation/framework/frame.h"
#include "foundation/framework/serialized_data.h"

namespace Vessmark {

class DebugClient {
public:
    bool Connect(const std::string& ip, int port, std::string* error = nullptr);
    bool connected() const { return stream_ && !closed_; }
    // Sends a command line as an id 2 record.
    bool Send(const std::string& command);
    // The record Send sends: "command", then "id" 2.
    static SerializedData CommandRecord(const std::string& command);
    // Sends any record as it is (tests use this for malformed records).
    bool SendRecord(const SerializedData& record);
    bool SendRaw(std::span<const uint8_t> bytes);
    // The next record, waiting up to `timeoutMs`; none on time-out or when the connection ended (then
    // connected() is false). Records are decoded without logging their entries.
    std::optional<SerializedData> Receive(int timeoutMs);
    void Close();

private:
    std::unique_ptr<engine::net::TcpStream> stream_;
    FrameReader frames_;
    std::vector<uint8_t> pending_;  // bytes received but not yet fed
    size_t pendingAt_ = 0;
    bool closed_ = false;
};

}  // namespace Vessmark
