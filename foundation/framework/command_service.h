// The debug command service: one TCP client at a time, every logger line streamed to it, the recent lines
// replayed to a client that connects, and commands from it run on the game thread.
//
// Threads: the accept thread waits for a client and replays the cache to it; the receive thread of the
// connection reads frames and hands decoded records to the game thread through the received list; the
// game thread handles one record per frame (Update). Lock order: received list, (logger), cache, send;
// nothing logs while holding the cache or send lock, and the replay holds no lock across its sends (only
// the send lock for each frame). Sends time out and drop a stalled client, so no client can block the
// game thread for long.
//
// Bounds: the received list holds at most kMaxPendingRecords records and kMaxPendingBytes bytes of
// frames; a client whose record would pass either is dropped with a warning, and the records it left
// waiting go with it, so the next client is served at once. The replay cache keeps the last CacheSize + 1
// lines and at most kMaxCacheBytes bytes of them.
//
// One client is served; a second one that connects waits. When the served client has sent nothing for
// IdleSeconds, the waiting one replaces it: the served client gets the closing record and is dropped.
//
// It listens on the loopback address unless started with useLocal off, and then refuses no peer; with
// useLocal on, a peer on another address is refused even if the listener was reachable.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/net/socket.h"
#include "foundation/framework/command_info.h"
#include "foundation/framework/serialized_data.h"

namespace Vessmark {

class CommandService : public engine::Component {
public:
    struct LogData {
        std::string Log;
        int32_t Type = 0;
    };
    struct CommandStruct {
        engine::MethodInfo Method;
        CommandInfo Info;
    };
    using Handler = std::function<void(const SerializedData&)>;

    // Record ids on the wire.
    static constexpr int32_t kClosing = 0;
    static constexpr int32_t kLogLine = 1;
    static constexpr int32_t kCommand = 2;

    // Bounds of the received list and of the replay cache.
    static constexpr size_t kMaxPendingRecords = 256;
    static constexpr size_t kMaxPendingBytes = 8u << 20;
    static constexpr size_t kMaxCacheBytes = 2u << 20;
    // The kernel's send buffer of a client connection.
    static constexpr int kSendBufferBytes = 256 << 10;

    CommandService();
    ~CommandService() override;

    std::string Ip = "127.0.0.1";
    int32_t Port = 10086;  // 0 picks a free port (see BoundPort)
    int32_t CacheSize = 1024;
    // Milliseconds a send may block before the client is dropped (for clients accepted later).
    void SetSendTimeoutMs(int milliseconds) { sendTimeoutMs_ = milliseconds; }
    // Seconds without a record from the served client after which a waiting client replaces it.
    void SetIdleSeconds(int seconds) { idleSeconds_ = seconds; }
    int IdleSeconds() const { return idleSeconds_; }

    // Starts listening (on the loopback address when useLocal, else on the device's own address), the
    // command scan and the log callback. Failing to listen is logged and leaves the service off.
    void Initialize(bool useLocal);
    // Stops both threads, says goodbye to the client and removes the log callback; idempotent.
    void Close();

    // If a client is connected: sets "id" on the record and sends it as one frame.
    void SendMessage(SerializedData& record, int32_t id);
    // The logger callback.
    void SendLog(const std::string& line, const std::string& stackTrace, int level);

    bool IsListening() const { return listener_ != nullptr; }
    int BoundPort() const { return boundPort_; }
    bool HasClient() const;
    std::vector<LogData> CachedLogs() const;
    const std::map<std::string, CommandStruct>& Commands() const { return commands_; }
    // Bytes of the cached lines.
    size_t CachedBytes() const;
    void SetHandler(int32_t id, Handler handler) { handlers_[id] = std::move(handler); }
    // Records waiting for the game thread, and the bytes of their frames; and the most there ever were.
    size_t PendingRecords() const;
    size_t PendingBytes() const;
    size_t PeakPendingRecords() const;
    size_t PeakPendingBytes() const;
    // A client has connected while another is served.
    bool HasWaitingClient() const { return waiting_.load(); }
    // The cache is being sent to a client that has just connected.
    bool IsReplaying() const;

    // A small reader of "key:value" text resources; nothing in the game calls it.
    using ConfigMap = std::map<std::string, std::string>;
    static ConfigMap LoadConfig(std::string_view resourcePath);
    static bool GetBool(const ConfigMap& map, const std::string& key, bool def);
    static std::string GetString(const ConfigMap& map, const std::string& key, const std::string& def);
    static int32_t GetInt(const ConfigMap& map, const std::string& key, int32_t def);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ScanCommands();
    void RunCommand(const SerializedData& record);
    void AcceptLoop();
    // Makes the connection the client, replays the cache to it and starts its receive thread.
    void Serve(const std::shared_ptr<engine::net::TcpStream>& connection);
    void Replay(const std::shared_ptr<engine::net::TcpStream>& connection);
    // Says goodbye to the served client and drops it, for the one waiting.
    void Retire();
    void ReceiveLoop(std::shared_ptr<engine::net::TcpStream> connection, uint64_t serial);
    void EndConnection(const std::shared_ptr<engine::net::TcpStream>& connection);
    // With the send lock held.
    void SendLocked(SerializedData& record, int32_t id);

    std::unique_ptr<engine::net::TcpListener> listener_;
    int boundPort_ = 0;
    bool allowRemote_ = false;
    engine::net::WakeSignal stop_;
    engine::net::WakeSignal clientGone_;
    std::thread acceptThread_;
    std::thread receiveThread_;  // started and joined by the accept thread, then by Close
    std::atomic<bool> acceptFlag_{true};
    std::atomic<bool> receiveFlag_{true};
    std::atomic<int> sendTimeoutMs_{200};
    std::atomic<int> idleSeconds_{5};
    std::atomic<bool> waiting_{false};
    std::atomic<int64_t> lastHeard_{0};  // steady-clock milliseconds of the served client's last record
    int logCallbackId_ = 0;

    std::map<int32_t, Handler> handlers_;
    std::map<std::string, CommandStruct> commands_;

    struct Received {
        SerializedData record;
        size_t bytes;
        uint64_t connection;  // which connection sent it
    };
    mutable std::mutex receivedMutex_;
    std::deque<Received> received_;
    size_t receivedBytes_ = 0;
    size_t peakRecords_ = 0;
    size_t peakBytes_ = 0;
    uint64_t connections_ = 0;  // connections served so far (accept thread only)

    mutable std::mutex cacheMutex_;
    std::deque<LogData> cache_;
    size_t cacheBytes_ = 0;
    uint64_t cacheFirst_ = 0;  // the number of the oldest cached line; lines are numbered as they come
    bool replaying_ = false;   // the client is being replayed to: live lines wait in the cache

    mutable std::mutex sendMutex_;
    std::shared_ptr<engine::net::TcpStream> client_;
};

}  // namespace Vessmark
