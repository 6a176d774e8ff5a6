// The debug command service: one TCP client at a time, every logger line streamed to it, the recent lines
// replayed to a client that connects, and commands from it run on the game thread.
//
// Threads: the accept thread waits for a client and replays the cache to it; the receive thread of the
// connection reads frames and hands decoded records to the game thread through the received list; the
// game thread handles one record per frame (Update). Lock order: received list, (logger), cache, send;
// nothing logs while holding the cache or send lock. Sends time out and drop a stalled client, so no
// client can block the game thread for long.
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

    CommandService();
    ~CommandService() override;

    std::string Ip = "127.0.0.1";
    int32_t Port = 10086;  // 0 picks a free port (see BoundPort)
    int32_t CacheSize = 1024;
    // Milliseconds a send may block before the client is dropped.
    int SendTimeoutMs = 200;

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
    void SetHandler(int32_t id, Handler handler) { handlers_[id] = std::move(handler); }
    size_t PendingRecords() const;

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
    void ReceiveLoop(std::shared_ptr<engine::net::TcpStream> connection);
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
    int logCallbackId_ = 0;

    std::map<int32_t, Handler> handlers_;
    std::map<std::string, CommandStruct> commands_;

    mutable std::mutex receivedMutex_;
    std::deque<SerializedData> received_;
    mutable std::mutex cacheMutex_;
    std::deque<LogData> cache_;
    mutable std::mutex sendMutex_;
    std::shared_ptr<engine::net::TcpStream> client_;
};

}  // namespace Vessmark
