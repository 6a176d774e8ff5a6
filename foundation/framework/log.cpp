/*
 * Formats messages into time-stamped lines and carries them through one process-wide state to
 * callbacks, a text cache and an optional file. Info, Waring and Error test their switch and go on
 * to Print or, when it is off, to WriteDisabled; engine faults arrive through OnEngineMessage.
 * Lines that come before Initialize wait in a bounded list, which Initialize filters by the
 * switches and moves into the cache. A per-thread flag stops re-entry before the mutex is tried.
 */
#include "foundation/framework/log.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/time/wall_clock.h"
#include "foundation/framework/text_replace.h"

namespace Vessmark {

namespace {

struct Registered {
    int id;
    Log::Callback callback;
};

// The switches are atomic so that a level can be tested without taking the mutex; the members
// declared after the mutex, except started, are read and written under it.
struct State {
    std::atomic<bool> enabledInfo{false}, enabledWaring{false}, enabledError{false}, logCallback{false};
    std::atomic<int32_t> cacheSize{0};
    std::atomic<bool> writeLog{false};

    std::mutex mutex;  // the cache, the file, the callbacks and the names below
    std::vector<Registered> callbacks;
    int nextCallbackId = 1;
    // Holds no value until Initialize. Append dereferences it unchecked, so callers test it or
    // create it first.
    std::optional<std::string> cache;
    size_t cacheChars = 0;  // characters (code points) in the cache
    std::string logFileName = "name_game_log_T.txt";
    // True once the placeholders in logFileName are replaced, so closing and reopening the file
    // uses the same name until SetLogFileName gives a new one.
    bool nameResolved = false;
    std::string logFilePath;
    std::FILE* file = nullptr;
    bool initialized = false;
    std::atomic<bool> started{false};  // initialized, for the quick check of a disabled level
    int engineSubscription = 0;

    // Lines logged before the start, and how many more were not kept.
    struct Early {
        std::string line;
        engine::LogType level;
    };
    std::vector<Early> early;
    size_t earlyDropped = 0;
};

// Built on first use, so a line logged during static initialization already finds a complete
// state.
State& state() {
    static State s;
    return s;
}

// Set while this thread is inside the logger, so a line logged from a callback is dropped, not deadlocked.
thread_local bool t_inLogger = false;

// Clears the flag on every way out, a throwing callback included. It does not restore an earlier
// value, so it must not be nested; users test t_inLogger before creating one.
struct InLogger {
    InLogger() { t_inLogger = true; }
    ~InLogger() { t_inLogger = false; }
};

// Counts the bytes that do not continue a UTF-8 sequence (continuation bytes look like 10xxxxxx).
// For the bytes C3 A9, C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, so the result is 1.
size_t CountChars(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Without a runtime the system clock stands in, so lines logged before the engine is up still
// carry a time.
engine::LocalDateTime Now() {
    if (engine::Runtime::Exists()) return engine::Runtime::Current().wallClock().Now();
    return engine::SystemWallClock().Now();
}

std::string Line(std::string_view tag, std::string_view message) {
    auto t = Now();
    return fmt::format("[{:02}:{:02}:{:02}] [{}] {}", t.hour, t.minute, t.second, tag, message);
}

// With the lock held.
void Append(State& s, std::string_view text) {
    s.cache->append(text);
    s.cacheChars += CountChars(text);
}

// Empties the whole cache, not just its oldest lines, and runs before an append, so the newest
// line is kept even when it exceeds the limit. With a limit of 10 and 8 characters cached, a line
// of 5 makes 13; the next call clears them. A negative limit counts as 0.
void TrimCache(State& s) {
    if (s.cacheChars > static_cast<size_t>(std::max(0, s.cacheSize.load()))) {
        s.cache->clear();
        s.cacheChars = 0;
    }
}

// With no file open the text stays in the cache. With one open the cache is only a buffer, emptied
// after each write, and text gathered before the opening goes out with the next line.
void FlushToFile(State& s) {
    if (!s.file || !s.cache) return;
    std::fwrite(s.cache->data(), 1, s.cache->size(), s.file);
    std::fflush(s.file);
    s.cache->clear();
    s.cacheChars = 0;
}

// Runs with the mutex held, and that mutex is not recursive: a callback must not call Log
// functions that lock it, such as RemoveLogCallback or Cache.
void CallCallbacks(State& s, const std::string& line, const std::string& trace, int level) {
    if (!s.logCallback) return;
    for (const auto& r : s.callbacks)
        r.callback(line, trace, level);
}

void CloseFile(State& s) {
    if (!s.file) return;
    std::fflush(s.file);
    std::fclose(s.file);
    s.file = nullptr;
    s.logFilePath.clear();
}

// Assertions and exceptions have no switch of their own and pass.
bool Enabled(const State& s, engine::LogType level) {
    switch (level) {
        case engine::LogType::Log:
            return s.enabledInfo;
        case engine::LogType::Warning:
            return s.enabledWaring;
        case engine::LogType::Error:
            return s.enabledError;
        default:
            return true;
    }
}

// With the lock held, before the start: keeps the line for the cache and copies a warning or an error to
// standard error when the engine echoes there.
void KeepEarly(State& s, const std::string& line, engine::LogType level) {
    if (s.early.size() < Log::kMaxEarlyLines) {
        s.early.push_back({line, level});
    } else {
        ++s.earlyDropped;
    }
    if (level != engine::LogType::Log && engine::LogStream::EchoEnabled())
        std::fprintf(stderr, "%s\n", line.c_str());
}

// A line of a level switched off: kept when the logger has not started, else dropped at once.
void WriteDisabled(std::string_view message, std::string_view tag, engine::LogType level) {
    auto& s = state();
    // Quick exit without the lock, so a disabled level costs little once the logger runs.
    // Initialize may still finish between this test and the lock, hence the second test of
    // initialized below.
    if (s.started || t_inLogger) return;
    std::string line = Line(tag, message);
    InLogger guard;
    std::lock_guard lock(s.mutex);
    if (!s.initialized) KeepEarly(s, line, level);
}

void OnEngineMessage(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    // Plain messages and warnings of the engine are not recorded here.
    if (type != engine::LogType::Error && type != engine::LogType::Assert &&
        type != engine::LogType::Exception)
        return;
    if (t_inLogger) return;
    auto& s = state();
    std::string line = Line(engine::LogTypeName(type), message);
    InLogger guard;
    std::lock_guard lock(s.mutex);
    CallCallbacks(s, line, stackTrace, static_cast<int>(type));
    if (!s.cache) return;
    TrimCache(s);
    Append(s, line);
    Append(s, "\n");
    Append(s, stackTrace);
    Append(s, "\n");
    FlushToFile(s);
}

}  // namespace

void Log::Info(std::string_view message, const engine::Object*) {
    if (state().enabledInfo) {
        Print(message, "Info", engine::LogType::Log);
    } else {
        WriteDisabled(message, "Info", engine::LogType::Log);
    }
}
void Log::Waring(std::string_view message, const engine::Object*) {
    if (state().enabledWaring) {
        Print(message, "Warring", engine::LogType::Warning);
    } else {
        WriteDisabled(message, "Warring", engine::LogType::Warning);
    }
}
void Log::Error(std::string_view message, const engine::Object*) {
    if (state().enabledError) {
        Print(message, "Error", engine::LogType::Error);
    } else {
        WriteDisabled(message, "Error", engine::LogType::Error);
    }
}
void Log::Debug(std::string_view, const engine::Object*) {}

// Tests no level switch itself, so once the logger has started a direct call is written whatever
// the switches say. Before the start the line is kept, and Initialize applies the switches to it.
void Log::Print(std::string_view message, std::string_view tag, engine::LogType level) {
    if (t_inLogger) return;
    auto& s = state();
    std::string line = Line(tag, message);
    InLogger guard;
    std::lock_guard lock(s.mutex);
    CallCallbacks(s, line, std::string(), static_cast<int>(level));
    if (!s.initialized) {
        KeepEarly(s, line, level);
        return;
    }
    if (!s.cache) return;
    TrimCache(s);
    Append(s, line);
    Append(s, "\n");
    FlushToFile(s);
}

int Log::RegisterLogCallback(Callback callback) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and are not reused, so a stale id cannot remove a later callback; an unknown
    // id removes nothing.
    int id = s.nextCallbackId++;
    s.callbacks.push_back({id, std::move(callback)});
    return id;
}

void Log::RemoveLogCallback(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.callbacks, [id](const Registered& r) { return r.id == id; });
}

// Set the switches and CacheSize before this call, since both decide which early lines survive.
// Destroy leaves initialized set, so calling this again after it does nothing.
void Log::Initialize() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialized) return;
    s.initialized = true;
    s.started = true;
    s.cache.emplace();
    s.cacheChars = 0;
    // The lines logged before the start, of the levels switched on now, in the order they came.
    for (const auto& e : s.early) {
        if (!Enabled(s, e.level)) continue;
        // Early lines obey the cache limit too: with a size of 0 and three lines, each clears the
        // one before and only the third remains.
        TrimCache(s);
        Append(s, e.line);
        Append(s, "\n");
    }
    if (s.earlyDropped > 0) {
        TrimCache(s);
        Append(s, fmt::format("({} more lines logged before the logger started were not kept)\n",
                              s.earlyDropped));
    }
    s.early.clear();
    s.early.shrink_to_fit();
    s.earlyDropped = 0;
    FlushToFile(s);
    s.engineSubscription = engine::LogStream::Subscribe(&OnEngineMessage);
}

// Takes the subscription id out under the lock, so a second call finds 0 and does not unsubscribe
// twice. Unsubscribing follows the unlock because a handler running on another thread needs the
// mutex to finish.
void Log::Destroy() {
    auto& s = state();
    int subscription = 0;
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialized) return;
        subscription = s.engineSubscription;
        s.engineSubscription = 0;
    }
    if (subscription) engine::LogStream::Unsubscribe(subscription);
    // Locks the mutex itself, so it has to stay outside the block above.
    SetWriteLog(false);
}

bool Log::EnabledInfo() {
    return state().enabledInfo;
}
void Log::SetEnabledInfo(bool on) {
    state().enabledInfo = on;
}
bool Log::EnabledWaring() {
    return state().enabledWaring;
}
void Log::SetEnabledWaring(bool on) {
    state().enabledWaring = on;
}
bool Log::EnabledError() {
    return state().enabledError;
}
void Log::SetEnabledError(bool on) {
    state().enabledError = on;
}
bool Log::LogCallback() {
    return state().logCallback;
}
void Log::SetLogCallback(bool on) {
    state().logCallback = on;
}
int32_t Log::CacheSize() {
    return state().cacheSize;
}
void Log::SetCacheSize(int32_t size) {
    state().cacheSize = size;
}
bool Log::WriteLog() {
    return state().writeLog;
}

// writeLog turns true only after the file is open, so a throw leaves it false and a later call
// tries again.
void Log::SetWriteLog(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.writeLog == on) return;
    if (!on) {
        CloseFile(s);
        s.writeLog = false;
        return;
    }
    CloseFile(s);
    if (!s.nameResolved) {
        // The time first, so that a "T" the product name brings in stays as it is.
        auto t = Now();
        // Hours 0 and 12 both become 12, and 15 becomes 3, written as 03.
        int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        std::string stamp =
            fmt::format("{:02}_{}_{}_{:02}_{:02}", t.year % 100, t.month, t.day, hour12, t.minute);
        std::string product = engine::Runtime::Exists() ? engine::Application::productName() : "minecastle";
        s.logFileName = detail::ReplaceAll(detail::ReplaceAll(s.logFileName, "T", stamp), "name", product);
        s.nameResolved = true;
    }
    std::filesystem::path folder =
        engine::Runtime::Exists() ? engine::Application::persistentDataPath() : std::filesystem::path(".");
    std::filesystem::path path = folder / s.logFileName;
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Removing a file that does not exist is no error. The call overwrites the result of
    // create_directories, so a folder that could not be made shows up in the steps that follow.
    std::filesystem::remove(path, ec);
    if (ec) throw std::system_error(ec, "cannot replace the log file " + path.string());
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    if (!f) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create the log file " + path.string());
    }
    s.file = f;
    s.logFilePath = path.string();
    s.writeLog = true;
}

std::string Log::LogFileName() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.logFileName;
}
// Takes effect at the next opening; a file already open keeps its name and path.
void Log::SetLogFileName(std::string name) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.logFileName = std::move(name);
    s.nameResolved = false;
}
std::string Log::LogFilePath() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.logFilePath;
}

// Answers a copy made under the lock. While a file is open the text is usually empty, because each
// flush clears it.
std::string Log::Cache() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.cache ? *s.cache : std::string();
}

bool Log::Initialized() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

// Follows the same order as Destroy, unsubscribing after the unlock. The callback id counter goes
// on, so ids from before the reset stay unused.
void Log::ResetForTests() {
    auto& s = state();
    int subscription = 0;
    {
        std::lock_guard lock(s.mutex);
        subscription = s.engineSubscription;
        s.engineSubscription = 0;
        CloseFile(s);
        s.callbacks.clear();
        s.cache.reset();
        s.cacheChars = 0;
        s.logFileName = "name_game_log_T.txt";
        s.nameResolved = false;
        s.initialized = false;
        s.started = false;
        s.early.clear();
        s.earlyDropped = 0;
    }
    if (subscription) engine::LogStream::Unsubscribe(subscription);
    s.enabledInfo = s.enabledWaring = s.enabledError = s.logCallback = false;
    s.writeLog = false;
    s.cacheSize = 0;
}

}  // namespace Vessmark
