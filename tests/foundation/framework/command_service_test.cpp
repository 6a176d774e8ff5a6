#include "foundation/framework/command_service.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/net/socket.h"
#include "foundation/framework/debug_client.h"
#include "foundation/framework/frame.h"
#include "foundation/framework/i18n_mgr.h"
#include "foundation/framework/log.h"
#include "foundation/framework/util.h"
#include "foundation/framework/vessmark_main.h"
#include "tests/support/game_fixture.h"

namespace {

using Vessmark::CommandService;
using Vessmark::DebugClient;
using Vessmark::Log;
using Vessmark::SerializedData;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// ---- the wire layout, written out by hand ----
void Le32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Str(Bytes& b, const std::string& s) {
    Le32(b, static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
void IntEntry(Bytes& b, const std::string& name, int32_t v) {
    Le32(b, 1);
    Str(b, name);
    Le32(b, v);
}
void StringEntry(Bytes& b, const std::string& name, const std::string& v) {
    Le32(b, 6);
    Str(b, name);
    Str(b, v);
}
Bytes Framed(const Bytes& record) {
    Bytes out;
    Le32(out, static_cast<int32_t>(record.size()));
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

int g_calls = 0;
std::vector<std::string> g_args;

ENGINE_REGISTRATION(CommandServiceTestCommands) {
    struct Holder {};
    engine::TypeRegistry::Get()
        .Record<Holder>("Tests.CommandHolder")
        .StaticMethod(
            "Old", 1, [](const std::vector<std::string>&) { g_calls += 1000; },
            Vessmark::CommandInfo::Tags("pair"))
        .StaticMethod(
            "Pair", 2,
            [](const std::vector<std::string>& args) {
                ++g_calls;
                g_args = args;
            },
            Vessmark::CommandInfo::Tags("pair", "takes two words"))
        .StaticMethod(
            "Fail", 0, [](const std::vector<std::string>&) { throw std::runtime_error("command broke"); },
            Vessmark::CommandInfo::Tags("fail"));
}

class CommandServiceTest : public testing_support::GameTest {
protected:
    CommandServiceTest() {
        clock().Set({2024, 3, 5, 14, 5, 9, 0});
        g_calls = 0;
        g_args.clear();
    }
    ~CommandServiceTest() override {
        // Stop the threads before the runtime and the logger go.
        if (auto* s = service()) s->Close();
    }

    // The bootstrap with both languages, the service on a free loopback port.
    void Boot(int cacheSize = 1024) {
        auto* go = engine::GameObject::Create("Vessmark");
        go->SetActive(false);
        main_ = go->AddComponent<Vessmark::VessmarkMain>();
        main_->_commandPort = 0;
        main_->_commandCacheSize = cacheSize;
        main_->_languageDatas = {{0, "中文", "Chinese"}, {1, "English", "English"}};
        go->SetActive(true);
        ASSERT_TRUE(service()->IsListening());
    }
    CommandService* service() { return main_ ? main_->commandService() : nullptr; }

    void Connect(DebugClient& c) {
        std::string error;
        ASSERT_TRUE(c.Connect("127.0.0.1", service()->BoundPort(), &error)) << error;
    }
    // Records until one whose content contains `text` (it included); fails the test when none comes.
    std::vector<SerializedData> ReceiveUntil(DebugClient& c, const std::string& text,
                                             std::chrono::milliseconds limit = 5000ms) {
        std::vector<SerializedData> got;
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            auto r = c.Receive(50);
            if (!r) {
                if (!c.connected()) break;
                continue;
            }
            got.push_back(*r);
            if (r->GetString("content").find(text) != std::string::npos) return got;
        }
        ADD_FAILURE() << "no line with '" << text << "' arrived; connected " << c.connected() << ", got "
                      << ::testing::PrintToString(Contents(got));
        return got;
    }
    static std::vector<std::string> Contents(const std::vector<SerializedData>& records) {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r.GetString("content"));
        return out;
    }
    // Steps frames until the condition holds (the receive thread works in the background).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    int CurrentLanguage() {
        auto* d = Vessmark::I18NMgr::Instance().CurrentLanguageData();
        return d ? d->Id : -1;
    }

    Vessmark::VessmarkMain* main_ = nullptr;
};

TEST_F(CommandServiceTest, GoldenFrames) {
    struct Case {
        const char* name;
        Bytes actual;
        Bytes expected;
    };
    Bytes logRecord;
    Le32(logRecord, 3);
    StringEntry(logRecord, "content", "[14:05:09] [Info] abc\n");
    IntEntry(logRecord, "type", 3);
    IntEntry(logRecord, "id", 1);
    Bytes closing;
    Le32(closing, 1);
    IntEntry(closing, "id", 0);
    Bytes command;
    Le32(command, 2);
    StringEntry(command, "command", "lang 1");
    IntEntry(command, "id", 2);

    // The log and closing frames as the service sends them on the wire.
    Boot();
    auto raw = engine::net::TcpStream::Connect("127.0.0.1", service()->BoundPort());
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(WaitFor([&] { return service()->HasClient(); }));
    Bytes wire;
    auto drain = [&](size_t atLeast) {
        Bytes buf(65536);
        auto end = std::chrono::steady_clock::now() + 5s;
        while (wire.size() < atLeast && std::chrono::steady_clock::now() < end) {
            ptrdiff_t n = raw->Receive(buf, nullptr, 50);
            if (n > 0) wire.insert(wire.end(), buf.begin(), buf.begin() + n);
            if (n == 0) break;
        }
    };
    Log::Info("abc");
    drain(Framed(logRecord).size());
    Bytes logWire = wire;
    wire.clear();
    service()->Close();
    drain(Framed(closing).size());

    std::vector<Case> cases = {
        {"log line", logWire, Framed(logRecord)},
        {"closing", wire, Framed(closing)},
        {"command lang 1", Vessmark::EncodeFrame(DebugClient::CommandRecord("lang 1")), Framed(command)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(CommandServiceTest, LoopbackReplaySwitchAndLiveLines) {
    Boot();
    Log::Info("first");
    Log::Waring("second");
    DebugClient client;
    Connect(client);
    auto replay = Contents(ReceiveUntil(client, "second"));
    // Oldest first. The bootstrap starts localisation before the service, so its lines are not replayed.
    std::vector<std::string> expected = {"[14:05:09] [Info] first\n", "[14:05:09] [Warring] second\n"};
    EXPECT_EQ(replay, expected);

    ASSERT_TRUE(client.Send("lang 1"));
    // The receive thread decodes the record (and echoes its entries) but never runs it.
    auto echo = Contents(ReceiveUntil(client, "id:2"));
    EXPECT_EQ(echo,
              (std::vector<std::string>{"[14:05:09] [Info] command:lang 1\n", "[14:05:09] [Info] id:2\n"}));
    ASSERT_TRUE(WaitFor([&] { return service()->PendingRecords() == 1; }));
    EXPECT_EQ(CurrentLanguage(), 0);
    Step();
    EXPECT_EQ(CurrentLanguage(), 1) << "switched on the next game frame";
    EXPECT_EQ(Vessmark::I18NMgr::Instance().GetStr("game_name"), "Mine & Castle");
    auto after = Contents(ReceiveUntil(client, "切换语言成功:1"));
    EXPECT_EQ(after.back(), "[14:05:09] [Info] 切换语言成功:1\n");
    EXPECT_EQ(after.front(), "[14:05:09] [Info] 加载语言配置:English:English\n");
}

TEST_F(CommandServiceTest, OneRecordPerFrameInArrivalOrder) {
    Boot();
    DebugClient client;
    Connect(client);
    client.Send("lang 1");
    client.Send("pair a b");
    ASSERT_TRUE(WaitFor([&] { return service()->PendingRecords() == 2; }));
    Step();
    EXPECT_EQ(CurrentLanguage(), 1);
    EXPECT_EQ(g_calls, 0);
    Step();
    EXPECT_EQ(g_calls, 1);
}

TEST_F(CommandServiceTest, CommandWordsAndArgumentSlots) {
    Boot();
    auto& commands = service()->Commands();
    ASSERT_TRUE(commands.contains("lang"));
    ASSERT_TRUE(commands.contains("pair"));
    EXPECT_EQ(commands.at("pair").Info.Help, "takes two words")
        << "the later method of a name replaces the earlier";
    DebugClient client;
    Connect(client);

    struct Case {
        std::string command;
        std::vector<std::string> args;
    };
    std::vector<Case> cases = {
        {"pair x y", {"x", "y"}},   {"pair x", {"x", ""}},
        {"pair", {"", ""}},         {"pair  y", {"", "y"}},  // consecutive blanks give an empty word
        {"pair a b c", {"a", "b"}},
    };
    for (const auto& c : cases) {
        g_args.clear();
        ASSERT_TRUE(client.Send(c.command));
        ASSERT_TRUE(StepUntil([&] { return !g_args.empty(); })) << c.command;
        EXPECT_EQ(g_args, c.args) << c.command;
    }
    EXPECT_EQ(g_calls, static_cast<int>(cases.size()));

    // "lang" alone calls the method with one empty slot: the text parses as language 0, the current one.
    client.Send("lang");
    ASSERT_TRUE(
        StepUntil([&] { return Log::Cache().find("[Warring] 加载相同语言:中文") != std::string::npos; }));
    EXPECT_EQ(CurrentLanguage(), 0);
    client.Send("nosuch word");
    ASSERT_TRUE(StepUntil([&] { return Log::Cache().find("无效命令:nosuch word") != std::string::npos; }));
}

TEST_F(CommandServiceTest, MistypedEntriesCostOneLoggedMismatch) {
    Boot();
    DebugClient client;
    Connect(client);
    SerializedData idAsText;
    idAsText.SetString("command", "lang 1");
    idAsText.SetString("id", "2");
    SerializedData commandAsInt;
    commandAsInt.SetInt("command", 5);
    commandAsInt.SetInt("id", 2);
    for (const auto* bad : {&idAsText, &commandAsInt}) {
        log().Clear();
        ASSERT_TRUE(client.SendRecord(*bad));
        ASSERT_TRUE(WaitFor([&] { return service()->PendingRecords() == 1; }));
        Step();
        EXPECT_EQ(service()->PendingRecords(), 0u) << "the record is consumed";
        EXPECT_EQ(log().Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log().Contains(engine::LogType::Exception, "holds")) << "a type mismatch";
        EXPECT_EQ(CurrentLanguage(), 0);
    }
    // The next frame works, and the connection is still there.
    client.Send("lang 1");
    ASSERT_TRUE(StepUntil([&] { return CurrentLanguage() == 1; }));
    // A failing command is reported as an exception, which reaches the client too.
    client.Send("fail");
    ASSERT_TRUE(StepUntil([&] { return log().Contains(engine::LogType::Exception, "command broke"); }));
    auto lines = Contents(ReceiveUntil(client, "command broke"));
    EXPECT_NE(lines.back().find("[Exception] command broke"), std::string::npos);
}

TEST_F(CommandServiceTest, OtherRecordIdsAreReadAndDropped) {
    Boot();
    DebugClient client;
    Connect(client);
    SerializedData seven;
    seven.SetString("note", "hello");
    seven.SetInt("id", 7);
    client.SendRecord(seven);
    auto echo = Contents(ReceiveUntil(client, "id:7"));
    EXPECT_EQ(echo, (std::vector<std::string>{"[14:05:09] [Info] note:hello\n", "[14:05:09] [Info] id:7\n"}));
    ASSERT_TRUE(StepUntil([&] { return service()->PendingRecords() == 0; }));
    EXPECT_TRUE(service()->HasClient());
}

// The end-to-end path of a frame sent in pieces; the reassembly itself is tested on the frame reader.
TEST_F(CommandServiceTest, AFrameSentInPiecesRunsItsCommand) {
    Boot();
    DebugClient client;
    Connect(client);
    Bytes frame = Vessmark::EncodeFrame(DebugClient::CommandRecord("lang 1"));
    for (uint8_t byte : frame) {
        ASSERT_TRUE(client.SendRaw(std::span<const uint8_t>(&byte, 1)));
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(StepUntil([&] { return CurrentLanguage() == 1; }));
}

TEST_F(CommandServiceTest, BadFramesEndTheConnectionAndTheNextClientGetsTheCache) {
    Boot();
    Log::Info("kept");
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes dup;
    Le32(dup, 2);
    IntEntry(dup, "id", 2);
    IntEntry(dup, "id", 2);
    Bytes truncatedRecord;
    Le32(truncatedRecord, 1);
    Le32(truncatedRecord, 6);
    Str(truncatedRecord, "command");
    Le32(truncatedRecord, 100);  // a string of 100 bytes that never come
    std::vector<Case> cases = {
        {"length 0", {0, 0, 0, 0}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"length above the cap", {0x01, 0x00, 0x10, 0x00}},
        {"length of 2 GiB", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"repeated entry", Framed(dup)},
        {"record shorter than its strings", Framed(truncatedRecord)},
    };
    for (const auto& c : cases) {
        DebugClient client;
        Connect(client);
        ReceiveUntil(client, "kept");
        ASSERT_TRUE(client.SendRaw(c.bytes)) << c.name;
        // The service hangs up: the client reads the end of the stream.
        auto end = std::chrono::steady_clock::now() + 5s;
        while (client.connected() && std::chrono::steady_clock::now() < end)
            client.Receive(50);
        EXPECT_FALSE(client.connected()) << c.name;
        ASSERT_TRUE(WaitFor([&] { return !service()->HasClient(); })) << c.name;
        EXPECT_EQ(service()->PendingRecords(), 0u) << c.name;
    }
}

TEST_F(CommandServiceTest, CacheKeepsTheLastCacheSizePlusOneRecords) {
    Boot(1024);
    for (int i = 0; i < 2000; ++i)
        Log::Info("line " + std::to_string(i));
    auto cached = service()->CachedLogs();
    ASSERT_EQ(cached.size(), 1025u);
    EXPECT_EQ(cached.front().Log, "[14:05:09] [Info] line 975\n");
    EXPECT_EQ(cached.back().Log, "[14:05:09] [Info] line 1999\n");
    EXPECT_EQ(cached.back().Type, 3);
    // Once closed, the service has left the logger's callbacks.
    service()->Close();
    Log::Info("after close");
    EXPECT_EQ(service()->CachedLogs().back().Log, "[14:05:09] [Info] line 1999\n");
}

TEST_F(CommandServiceTest, StalledOrVanishedClientsNeverBlockTheGame) {
    Boot();
    // A client that never reads: sends fill its window, time out, and the service drops it.
    auto stalled = engine::net::TcpStream::Connect("127.0.0.1", service()->BoundPort());
    ASSERT_NE(stalled, nullptr);
    ASSERT_TRUE(WaitFor([&] { return service()->HasClient(); }));
    std::string big(16 * 1024, 'x');
    for (int i = 0; i < 2000 && service()->HasClient(); ++i)
        Log::Info(big);
    EXPECT_FALSE(service()->HasClient());
    stalled.reset();
    // Push the large lines out of the replay cache: a new client that does not read yet would otherwise be
    // dropped by its own replay before the test sees it connected.
    for (int i = 0; i < 1100; ++i)
        Log::Info("filler");

    // A client that vanished: the send fails without a signal killing the process.
    {
        DebugClient gone;
        Connect(gone);
        ASSERT_TRUE(WaitFor([&] { return service()->HasClient(); }));
    }
    for (int i = 0; i < 50; ++i)
        Log::Info("to nobody");
    ASSERT_TRUE(WaitFor([&] { return !service()->HasClient(); }));

    // And the service still takes the next client.
    DebugClient next;
    Connect(next);
    ReceiveUntil(next, "to nobody");
}

TEST_F(CommandServiceTest, ClosingSaysGoodbyeJoinsAndRemovesItsCallback) {
    Boot();
    DebugClient client;
    Connect(client);
    Log::Info("ready");
    ReceiveUntil(client, "ready");
    engine::Object::Destroy(main_->gameObject());
    Step();  // destroyed at the end of the frame
    main_ = nullptr;
    std::optional<SerializedData> last;
    while (auto r = client.Receive(1000))
        last = r;
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->GetInt("id", -1), 0);
    EXPECT_EQ(last->Datas().size(), 1u);
}

TEST_F(CommandServiceTest, TwoThreadsLogWhileAClientReceives) {
    Boot(4096);
    DebugClient client;
    Connect(client);
    Log::Info("ready");
    ReceiveUntil(client, "ready");
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 300; ++i)
                Log::Info("writer " + std::to_string(t) + " #" + std::to_string(i));
        });
    }
    int seen[2] = {0, 0};
    int next[2] = {0, 0};
    auto end = std::chrono::steady_clock::now() + 20s;
    while ((seen[0] < 300 || seen[1] < 300) && std::chrono::steady_clock::now() < end) {
        Step();  // the game thread runs its frames meanwhile
        auto r = client.Receive(10);
        if (!r) continue;
        std::string content = r->GetString("content");
        for (int t = 0; t < 2; ++t) {
            std::string tag = "writer " + std::to_string(t) + " #";
            auto at = content.find(tag);
            if (at == std::string::npos) continue;
            int n = std::stoi(content.substr(at + tag.size()));
            EXPECT_EQ(n, next[t]) << "each writer's lines arrive in order, whole";
            next[t] = n + 1;
            ++seen[t];
        }
    }
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(seen[0], 300);
    EXPECT_EQ(seen[1], 300);
}

TEST_F(CommandServiceTest, LoadConfigReadsKeyValueLines) {
    Boot();
    auto map = CommandService::LoadConfig("Config/DebugService");
    EXPECT_EQ(CommandService::GetString(map, "name", "-"), "first");
    EXPECT_EQ(CommandService::GetInt(map, "port", 0), 12345);
    EXPECT_TRUE(CommandService::GetBool(map, "enabled", false));
    EXPECT_EQ(CommandService::GetInt(map, "bad", 7), 7);
    EXPECT_FALSE(map.contains("# comment"));
    EXPECT_FALSE(map.contains("no colon here")) << "a line without a colon is skipped";
    EXPECT_EQ(map.size(), 4u);
    EXPECT_TRUE(CommandService::LoadConfig("Config/Missing").empty());
}

// A client with a fixed receive window that reads only when asked, so the service's sends to it block.
class SlowReader {
public:
    explicit SlowReader(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int window = 128 * 1024;  // fixed, well below the replay, yet above the loopback segment size
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        stream_ = std::make_unique<engine::net::TcpStream>(fd);
    }
    bool connected() const { return connected_; }
    // The contents of the records up to the one that contains `text`, that one included.
    std::vector<std::string> ReadUntil(const std::string& text) {
        std::vector<std::string> got;
        Vessmark::FrameReader frames;
        Bytes buffer(65536);
        for (;;) {
            ptrdiff_t n = stream_->Receive(buffer, nullptr, 5000);
            if (n <= 0) {
                ADD_FAILURE() << "the stream ended before '" << text << "'";
                return got;
            }
            std::span<const uint8_t> in(buffer.data(), static_cast<size_t>(n));
            while (!in.empty()) {
                if (frames.Feed(in) != Vessmark::FrameReader::Status::Frame) continue;
                got.push_back(Vessmark::DecodeRecord(frames.body(), false).GetString("content"));
                if (got.back().find(text) != std::string::npos) return got;
            }
        }
    }

private:
    bool connected_ = false;
    std::unique_ptr<engine::net::TcpStream> stream_;
};

// A client that sends faster than the game runs its records fills the received list up to one of its
// bounds and is dropped with a warning, its waiting records with it; the next client's command runs in the
// next frame.
TEST_F(CommandServiceTest, AFloodingClientIsDroppedAtTheQueueBounds) {
    struct Case {
        const char* bound;
        size_t noteBytes;
    };
    // The records bound first: the bytes case's peak then comes from its own larger frames.
    const Case cases[] = {
        {"records", 1024},
        {"bytes", size_t{256} * 1024},
    };
    Boot();
    Log::SetEnabledInfo(false);  // no echo of the entries: the flooding client reads nothing
    std::mutex warningsMutex;
    std::vector<std::string> warnings;
    Log::RegisterLogCallback([&](const std::string& line, const std::string&, int level) {
        std::lock_guard lock(warningsMutex);
        if (level == static_cast<int>(engine::LogType::Warning)) warnings.push_back(line);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        {
            std::lock_guard lock(warningsMutex);
            warnings.clear();
        }
        DebugClient flood;
        Connect(flood);
        ASSERT_TRUE(WaitFor([&] { return service()->HasClient(); }));
        SerializedData record;
        record.SetString("note", std::string(c.noteBytes, 'n'));
        record.SetInt("id", 7);
        const size_t frameBytes = record.Encode().size();
        size_t sent = 0;
        while (sent < 4 * CommandService::kMaxPendingRecords && flood.SendRecord(record))
            ++sent;
        ASSERT_TRUE(WaitFor([&] { return !service()->HasClient(); })) << "sent " << sent;
        EXPECT_EQ(service()->PendingRecords(), 0u) << "its records went with it";
        EXPECT_EQ(service()->PendingBytes(), 0u);
        const size_t peakRecords = service()->PeakPendingRecords();
        const size_t peakBytes = service()->PeakPendingBytes();
        EXPECT_LE(peakRecords, CommandService::kMaxPendingRecords);
        EXPECT_LE(peakBytes, CommandService::kMaxPendingBytes);
        if (std::string(c.bound) == "records") {
            EXPECT_EQ(peakRecords, CommandService::kMaxPendingRecords);
            EXPECT_EQ(peakBytes, peakRecords * frameBytes);
        } else {
            EXPECT_GT(peakBytes + frameBytes, CommandService::kMaxPendingBytes);
            EXPECT_EQ(peakBytes % frameBytes, 0u);
        }
        {
            std::lock_guard lock(warningsMutex);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("[Warring] 命令服务: client 127.0.0.1 dropped"), std::string::npos)
                << warnings[0];
        }

        DebugClient next;
        Connect(next);
        ASSERT_TRUE(next.Send("pair after " + std::string(c.bound)));
        ASSERT_TRUE(WaitFor([&] { return service()->PendingRecords() == 1; }));
        g_calls = 0;
        Step();
        EXPECT_EQ(g_calls, 1);
        EXPECT_EQ(g_args, (std::vector<std::string>{"after", c.bound}));
        next.Close();
        ASSERT_TRUE(WaitFor([&] { return !service()->HasClient(); }));
    }
}

TEST_F(CommandServiceTest, ReplayCacheIsBoundedInBytes) {
    Boot();
    const std::string big(size_t{100} * 1024, 'b');
    for (int i = 0; i < 50; ++i)
        Log::Info(std::to_string(i) + big);
    auto cached = service()->CachedLogs();
    size_t bytes = 0;
    for (const auto& e : cached)
        bytes += e.Log.size();
    EXPECT_EQ(service()->CachedBytes(), bytes);
    EXPECT_LE(bytes, CommandService::kMaxCacheBytes);
    EXPECT_GT(bytes + cached.back().Log.size(), CommandService::kMaxCacheBytes) << "full up to one line";
    EXPECT_EQ(cached.back().Log, "[14:05:09] [Info] 49" + big + "\n") << "the newest lines stay";
    // Small lines fill it again by count.
    for (int i = 0; i < 2000; ++i)
        Log::Info("line " + std::to_string(i));
    EXPECT_EQ(service()->CachedLogs().size(), 1025u);
    EXPECT_EQ(service()->CachedLogs().front().Log, "[14:05:09] [Info] line 975\n");
}

// The replay to a client that does not read yet blocks on its sends; the game thread logs and steps
// meanwhile, and the client later reads the replay and then the live line, each line once, in order.
TEST_F(CommandServiceTest, TheReplayHoldsNoLockTheGameWaitsFor) {
    Boot();
    service()->SetSendTimeoutMs(60'000);
    const std::string big(size_t{50} * 1024, 'r');
    for (int i = 0; i < 40; ++i)
        Log::Info("replayed " + std::to_string(i) + " " + big);
    SlowReader reader(service()->BoundPort());
    ASSERT_TRUE(reader.connected());
    // (The send lock is held by the blocked send, so only what needs no send lock is asked.)
    ASSERT_TRUE(WaitFor([&] { return service()->IsReplaying(); })) << "stuck on a full window";
    Log::Info("live while replaying");
    Step();
    EXPECT_TRUE(service()->IsReplaying()) << "logging neither waited for nor ended the replay";

    auto lines = reader.ReadUntil("live while replaying");
    ASSERT_EQ(lines.size(), 41u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(
            lines[static_cast<size_t>(i)].rfind("[14:05:09] [Info] replayed " + std::to_string(i) + " ", 0),
            0u);
    EXPECT_EQ(lines.back(), "[14:05:09] [Info] live while replaying\n");
    ASSERT_TRUE(WaitFor([&] { return !service()->IsReplaying(); }));
    Log::Info("live after");
    EXPECT_EQ(reader.ReadUntil("live after"), (std::vector<std::string>{"[14:05:09] [Info] live after\n"}));
}

// One client is served at a time; one that connects meanwhile waits, and replaces the served client once
// that one has been idle for the service's idle time (after its closing record), or when it leaves.
TEST_F(CommandServiceTest, AWaitingClientIsServedWhenTheServedOneIsIdleOrGone) {
    Boot();
    Log::Info("kept");
    // Never idle long enough: the waiting client is served when the first one leaves.
    service()->SetIdleSeconds(3600);
    {
        DebugClient first;
        Connect(first);
        ReceiveUntil(first, "kept");
        DebugClient second;
        Connect(second);
        ASSERT_TRUE(WaitFor([&] { return service()->HasWaitingClient(); }));
        ASSERT_TRUE(first.Send("pair one"));
        ASSERT_TRUE(StepUntil([&] { return g_calls == 1; })) << "the first client is still served";
        first.Close();
        ReceiveUntil(second, "kept");
        ASSERT_TRUE(second.Send("pair two"));
        ASSERT_TRUE(StepUntil([&] { return g_calls == 2; }));
        EXPECT_EQ(g_args, (std::vector<std::string>{"two", ""}));
    }
    ASSERT_TRUE(WaitFor([&] { return !service()->HasClient(); }));

    // Idle at once: a newcomer replaces the served client, which gets the closing record first.
    service()->SetIdleSeconds(0);
    DebugClient idle;
    Connect(idle);
    ReceiveUntil(idle, "kept");
    DebugClient newcomer;
    Connect(newcomer);
    std::optional<SerializedData> last;
    for (auto r = idle.Receive(5000); r; r = idle.Receive(5000))
        last = r;
    EXPECT_FALSE(idle.connected());
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->GetInt("id", -1), CommandService::kClosing);
    auto replay = Contents(ReceiveUntil(newcomer, "replaces one idle"));
    EXPECT_NE(std::find(replay.begin(), replay.end(), "[14:05:09] [Info] kept\n"), replay.end());
    ASSERT_TRUE(newcomer.Send("pair three"));
    ASSERT_TRUE(StepUntil([&] { return g_calls == 3; }));
}

}  // namespace
