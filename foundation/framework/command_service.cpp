#include "foundation/framework/command_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/resources/resources.h"
#include "foundation/framework/frame.h"
#include "foundation/framework/log.h"
#include "foundation/framework/util.h"

namespace Vessmark {

namespace {

std::vector<std::string> SplitBlanks(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(' ', start);
        words.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return words;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

CommandService::CommandService() = default;

CommandService::~CommandService() {
    Close();
}

void CommandService::Initialize(bool useLocal) {
    if (listener_) return;
    allowRemote_ = !useLocal;
    if (useLocal) {
        Ip = "127.0.0.1";
    } else {
        auto addresses = engine::net::HostAddresses();
        if (addresses.empty()) {
            Log::Error("命令服务无法启动: no host address to listen on");
            return;
        }
        Ip = addresses.back();
    }
    ScanCommands();
    handlers_[kCommand] = [this](const SerializedData& record) { RunCommand(record); };

    std::string error;
    listener_ = engine::net::TcpListener::Bind(Ip, Port, 1, &error);
    if (!listener_) {
        Log::Error("命令服务无法启动: " + error);
        return;
    }
    boundPort_ = listener_->port();
    acceptFlag_ = true;
    logCallbackId_ = Log::RegisterLogCallback([this](const std::string& line, const std::string& trace,
                                                     int level) { SendLog(line, trace, level); });
    acceptThread_ = std::thread(&CommandService::AcceptLoop, this);
}

void CommandService::ScanCommands() {
    Util::LoadAssembly(&engine::TypeRegistry::Get(),
                       {[this](const engine::TypeInfo& type, const engine::TypeRegistry&) {
                           for (const auto& m : type.methods) {
                               if (!m.isStatic) continue;
                               if (auto info = CommandInfo::FromTags(m.tags)) {
                                   // A later method of the same name replaces the earlier one.
                                   commands_[info->Name] = CommandStruct{m, *info};
                               }
                           }
                       }});
}

void CommandService::Close() {
    if (logCallbackId_) {
        Log::RemoveLogCallback(logCallbackId_);
        logCallbackId_ = 0;
    }
    acceptFlag_ = false;
    receiveFlag_ = false;
    {
        // Before the threads are woken: a woken receive thread drops the client.
        std::lock_guard lock(sendMutex_);
        if (client_) {
            SerializedData bye;
            SendLocked(bye, kClosing);
        }
    }
    stop_.Raise();
    if (acceptThread_.joinable()) acceptThread_.join();
    listener_.reset();
    std::shared_ptr<engine::net::TcpStream> client;
    {
        std::lock_guard lock(sendMutex_);
        client = std::move(client_);
    }
    if (client) client->Shutdown();
    if (receiveThread_.joinable()) receiveThread_.join();
}

void CommandService::OnDestroy() {
    Close();
}

bool CommandService::HasClient() const {
    std::lock_guard lock(sendMutex_);
    return client_ != nullptr;
}

std::vector<CommandService::LogData> CommandService::CachedLogs() const {
    std::lock_guard lock(cacheMutex_);
    return {cache_.begin(), cache_.end()};
}

bool CommandService::IsReplaying() const {
    std::lock_guard lock(cacheMutex_);
    return replaying_;
}

size_t CommandService::CachedBytes() const {
    std::lock_guard lock(cacheMutex_);
    return cacheBytes_;
}

size_t CommandService::PendingRecords() const {
    std::lock_guard lock(receivedMutex_);
    return received_.size();
}

size_t CommandService::PendingBytes() const {
    std::lock_guard lock(receivedMutex_);
    return receivedBytes_;
}

size_t CommandService::PeakPendingRecords() const {
    std::lock_guard lock(receivedMutex_);
    return peakRecords_;
}

size_t CommandService::PeakPendingBytes() const {
    std::lock_guard lock(receivedMutex_);
    return peakBytes_;
}

void CommandService::SendLocked(SerializedData& record, int32_t id) {
    if (!client_ || client_->broken()) return;
    record.SetInt("id", id);
    std::vector<uint8_t> frame = EncodeFrame(record);
    // A frame the client would refuse is not sent at all.
    if (frame.size() - 4 > static_cast<size_t>(kMaxFrameLength)) return;
    client_->SendAll(frame);
}

void CommandService::SendMessage(SerializedData& record, int32_t id) {
    std::lock_guard lock(sendMutex_);
    SendLocked(record, id);
}

void CommandService::SendLog(const std::string& line, const std::string&, int level) {
    std::string content = line + "\n";
    std::lock_guard cacheLock(cacheMutex_);
    auto dropOldest = [this] {
        cacheBytes_ -= cache_.front().Log.size();
        cache_.pop_front();
        ++cacheFirst_;
    };
    while (cache_.size() > static_cast<size_t>(std::max(0, CacheSize)))
        dropOldest();
    // A line longer than the whole cache could not be sent either (it passes the frame cap).
    if (content.size() <= kMaxCacheBytes) {
        while (!cache_.empty() && cacheBytes_ + content.size() > kMaxCacheBytes)
            dropOldest();
        cacheBytes_ += content.size();
        cache_.push_back({content, level});
    }
    // While a client is replayed to, the replay sends the new lines from the cache, in order; the send
    // lock is not even taken, so a send of the replay that blocks never holds up the logging thread.
    if (replaying_) return;
    std::lock_guard sendLock(sendMutex_);
    if (!client_) return;
    SerializedData record;
    record.SetString("content", content);
    record.SetInt("type", level);
    SendLocked(record, kLogLine);
}

void CommandService::Update() {
    std::optional<SerializedData> record;
    {
        std::lock_guard lock(receivedMutex_);
        if (received_.empty()) return;
        record = std::move(received_.front().record);
        receivedBytes_ -= received_.front().bytes;
        received_.pop_front();
    }
    // The record is consumed before it runs, so a bad one (a mistyped "id" included) costs one frame.
    int32_t id = record->GetInt("id", 0);
    auto it = handlers_.find(id);
    if (it != handlers_.end()) it->second(*record);
}

void CommandService::RunCommand(const SerializedData& record) {
    std::string text = record.GetString("command", "");
    std::vector<std::string> words = SplitBlanks(text);
    auto it = commands_.find(words.front());
    if (it == commands_.end()) {
        Log::Waring("无效命令:" + text);
        return;
    }
    const engine::MethodInfo& method = it->second.Method;
    std::vector<std::string> args(static_cast<size_t>(std::max(0, method.parameterCount)));
    for (size_t i = 0; i < args.size() && i + 1 < words.size(); ++i)
        args[i] = words[i + 1];
    method.InvokeStatic(args);
}

void CommandService::AcceptLoop() {
    std::shared_ptr<engine::net::TcpStream> waiting;
    while (acceptFlag_) {
        try {
            const bool haveClient = HasClient();
            if (waiting && !haveClient) {
                waiting_ = false;
                Serve(std::exchange(waiting, nullptr));
                continue;
            }
            if (waiting) {
                const int64_t idleFor = NowMs() - lastHeard_.load();
                const int64_t idleLimit = int64_t{idleSeconds_.load()} * 1000;
                if (idleFor >= idleLimit) {
                    Retire();
                    continue;
                }
                // Woken at once when the served client leaves or the service closes.
                engine::net::WakeSignal::WaitAny({&stop_, &clientGone_}, static_cast<int>(std::clamp<int64_t>(
                                                                             idleLimit - idleFor, 1, 1000)));
                clientGone_.Drain();
                continue;
            }
            // With a client served, the wait ends every 2 s to look at it again.
            std::unique_ptr<engine::net::TcpStream> accepted =
                listener_->Accept(&stop_, haveClient ? 2000 : -1);
            if (!accepted) {
                // Woken to close, timed out, or a failed accept: do not spin on a listener in trouble.
                engine::net::WakeSignal::WaitAny({&stop_}, 50);
                continue;
            }
            if (!allowRemote_ && !accepted->PeerIsLoopback()) {
                accepted->Shutdown();
                continue;
            }
            accepted->SetSendTimeout(sendTimeoutMs_);
            // A client that stops reading holds no more than this in the kernel before its sends block.
            accepted->SetSendBuffer(kSendBufferBytes);
            std::shared_ptr<engine::net::TcpStream> connection = std::move(accepted);
            if (HasClient()) {
                waiting = std::move(connection);
                waiting_ = true;
                continue;
            }
            Serve(connection);
        } catch (...) {
            // Nothing escapes the thread; a failure here only delays the next client.
            engine::net::WakeSignal::WaitAny({&stop_}, 50);
        }
    }
    waiting_ = false;
}

void CommandService::Serve(const std::shared_ptr<engine::net::TcpStream>& connection) {
    if (receiveThread_.joinable()) receiveThread_.join();
    receiveFlag_ = acceptFlag_.load();
    lastHeard_ = NowMs();
    Replay(connection);
    if (!acceptFlag_) return;  // closing: Close drops the connection
    receiveThread_ = std::thread(&CommandService::ReceiveLoop, this, connection, ++connections_);
}

void CommandService::Replay(const std::shared_ptr<engine::net::TcpStream>& connection) {
    // The cache is copied under its lock and sent without it, so logging goes on meanwhile; lines logged
    // during the replay stay in the cache for it, and it ends, under the cache lock, when it has sent them
    // all. So no line is sent twice or skipped (unless the cache dropped it before the replay got to it).
    std::vector<LogData> batch;
    uint64_t next = 0;  // the number of the first line not copied yet
    {
        std::lock_guard cacheLock(cacheMutex_);
        std::lock_guard sendLock(sendMutex_);
        if (!acceptFlag_) return;
        client_ = connection;
        replaying_ = true;
        batch.assign(cache_.begin(), cache_.end());
        next = cacheFirst_ + cache_.size();
    }
    for (;;) {
        bool gone = false;
        for (const auto& entry : batch) {
            std::lock_guard sendLock(sendMutex_);
            // Closing or replaced: nothing may follow the closing record.
            if (!acceptFlag_ || client_ != connection || connection->broken()) {
                gone = true;
                break;
            }
            SerializedData record;
            record.SetString("content", entry.Log);
            record.SetInt("type", entry.Type);
            SendLocked(record, kLogLine);
        }
        std::lock_guard cacheLock(cacheMutex_);
        const uint64_t end = cacheFirst_ + cache_.size();
        if (gone || next == end) {
            replaying_ = false;
            return;
        }
        const uint64_t from = std::max(next, cacheFirst_) - cacheFirst_;
        batch.assign(cache_.begin() + static_cast<std::ptrdiff_t>(from), cache_.end());
        next = end;
    }
}

void CommandService::Retire() {
    std::shared_ptr<engine::net::TcpStream> current;
    {
        std::lock_guard lock(sendMutex_);
        current = client_;
        if (current) {
            SerializedData bye;
            SendLocked(bye, kClosing);
            client_.reset();
        }
    }
    if (current) current->Shutdown();
    if (receiveThread_.joinable()) receiveThread_.join();
    Log::Info("命令服务: a waiting client replaces one idle for " + std::to_string(idleSeconds_.load()) +
              " s");
}

void CommandService::ReceiveLoop(std::shared_ptr<engine::net::TcpStream> connection, uint64_t serial) {
    try {
        FrameReader frames;
        std::vector<uint8_t> buffer(size_t{64} * 1024);
        bool end = false;
        while (receiveFlag_ && !end) {
            ptrdiff_t n = connection->Receive(buffer, &stop_);
            if (n <= 0) break;
            std::span<const uint8_t> in(buffer.data(), static_cast<size_t>(n));
            while (!in.empty() && !end) {
                auto status = frames.Feed(in);
                if (status == FrameReader::Status::NeedMore) break;
                if (status == FrameReader::Status::BadLength) {
                    end = true;
                    break;
                }
                // Decoding logs every entry, so the client sees its own entries come back.
                SerializedData record = DecodeRecord(frames.body(), true);
                const size_t bytes = frames.body().size();
                lastHeard_ = NowMs();
                size_t records = 0, held = 0;
                bool full = false;
                {
                    std::lock_guard lock(receivedMutex_);
                    full =
                        received_.size() >= kMaxPendingRecords || receivedBytes_ + bytes > kMaxPendingBytes;
                    if (full) {
                        // Faster than the game runs its records: the client goes, and what it left waiting.
                        for (auto it = received_.begin(); it != received_.end();) {
                            if (it->connection != serial) {
                                ++it;
                                continue;
                            }
                            ++records;
                            held += it->bytes;
                            receivedBytes_ -= it->bytes;
                            it = received_.erase(it);
                        }
                    } else {
                        received_.push_back({std::move(record), bytes, serial});
                        receivedBytes_ += bytes;
                        peakRecords_ = std::max(peakRecords_, received_.size());
                        peakBytes_ = std::max(peakBytes_, receivedBytes_);
                    }
                }
                if (full) {
                    Log::Waring(
                        fmt::format("命令服务: client {} dropped: it sent faster than the game runs "
                                    "commands; its {} waiting records ({} bytes) are discarded",
                                    connection->peerAddress(), records, held));
                    end = true;
                }
            }
        }
    } catch (...) {
        // A record that fails to decode ends the connection like a closed one.
    }
    EndConnection(connection);
}

void CommandService::EndConnection(const std::shared_ptr<engine::net::TcpStream>& connection) {
    receiveFlag_ = false;
    {
        std::lock_guard lock(sendMutex_);
        if (client_ == connection) client_.reset();
    }
    connection->Shutdown();
    clientGone_.Raise();
}

CommandService::ConfigMap CommandService::LoadConfig(std::string_view resourcePath) {
    ConfigMap out;
    auto* text = engine::Resources::Load<engine::TextAsset>(resourcePath);
    if (!text) return out;
    std::string body = Trim(text->text());
    std::erase(body, '\r');
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? body.size() + 1 : end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;  // not a key-value line
        std::string key = line.substr(0, colon);
        size_t next = line.find(':', colon + 1);
        std::string value =
            line.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        out.emplace(key, value);  // the first line of a key wins
    }
    return out;
}

bool CommandService::GetBool(const ConfigMap& map, const std::string& key, bool def) {
    auto it = map.find(key);
    if (it == map.end()) return def;
    std::string v = Trim(it->second);
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    if (v == "true") return true;
    if (v == "false") return false;
    return def;
}

std::string CommandService::GetString(const ConfigMap& map, const std::string& key, const std::string& def) {
    auto it = map.find(key);
    return it == map.end() ? def : it->second;
}

int32_t CommandService::GetInt(const ConfigMap& map, const std::string& key, int32_t def) {
    auto it = map.find(key);
    if (it == map.end()) return def;
    try {
        size_t used = 0;
        std::string v = Trim(it->second);
        long long n = std::stoll(v, &used);
        if (used != v.size() || n < INT32_MIN || n > INT32_MAX) return def;
        return static_cast<int32_t>(n);
    } catch (...) {
        return def;
    }
}

ENGINE_REGISTRATION(CommandService) {
    engine::TypeRegistry::Get()
        .Component<CommandService>("Vessmark.CommandService")
        .Field("Port", &CommandService::Port)
        .Field("CacheSize", &CommandService::CacheSize);
}

}  // namespace Vessmark
