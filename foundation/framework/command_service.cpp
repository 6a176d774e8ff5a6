#include "foundation/framework/command_service.h"

#include <algorithm>
#include <exception>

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

size_t CommandService::PendingRecords() const {
    std::lock_guard lock(receivedMutex_);
    return received_.size();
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
    std::lock_guard cacheLock(cacheMutex_);
    while (cache_.size() > static_cast<size_t>(std::max(0, CacheSize)))
        cache_.pop_front();
    cache_.push_back({line + "\n", level});
    std::lock_guard sendLock(sendMutex_);
    if (!client_) return;
    SerializedData record;
    record.SetString("content", line + "\n");
    record.SetInt("type", level);
    SendLocked(record, kLogLine);
}

void CommandService::Update() {
    std::optional<SerializedData> record;
    {
        std::lock_guard lock(receivedMutex_);
        if (received_.empty()) return;
        record = std::move(received_.front());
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
    while (acceptFlag_) {
        try {
            bool haveClient;
            {
                std::lock_guard lock(sendMutex_);
                haveClient = client_ != nullptr;
            }
            if (haveClient) {
                // Checks the client every 2 s, and at once when the connection ends or the service closes.
                engine::net::WakeSignal::WaitAny({&stop_, &clientGone_}, 2000);
                clientGone_.Drain();
                continue;
            }
            std::shared_ptr<engine::net::TcpStream> connection = listener_->Accept(&stop_);
            if (!connection) {
                // Woken to close, or a failed accept: do not spin on a listener in trouble.
                engine::net::WakeSignal::WaitAny({&stop_}, 50);
                continue;
            }
            if (!allowRemote_ && !connection->PeerIsLoopback()) {
                connection->Shutdown();
                continue;
            }
            connection->SetSendTimeout(SendTimeoutMs);
            if (receiveThread_.joinable()) receiveThread_.join();
            receiveFlag_ = acceptFlag_.load();
            {
                // Under the cache lock, so no line is sent twice or lost between the replay and live lines.
                std::lock_guard cacheLock(cacheMutex_);
                std::lock_guard sendLock(sendMutex_);
                client_ = connection;
                for (const auto& entry : cache_) {
                    SerializedData record;
                    record.SetString("content", entry.Log);
                    record.SetInt("type", entry.Type);
                    SendLocked(record, kLogLine);
                }
            }
            receiveThread_ = std::thread(&CommandService::ReceiveLoop, this, connection);
        } catch (...) {
            // Nothing escapes the thread; a failure here only delays the next client.
            engine::net::WakeSignal::WaitAny({&stop_}, 50);
        }
    }
}

void CommandService::ReceiveLoop(std::shared_ptr<engine::net::TcpStream> connection) {
    try {
        FrameReader frames;
        std::vector<uint8_t> buffer(64 * 1024);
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
                std::lock_guard lock(receivedMutex_);
                received_.push_back(std::move(record));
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
