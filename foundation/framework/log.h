// The framework's logger: one line a message, "[HH:mm:ss] [tag] message", handed to the registered
// callbacks, kept in a text cache and, when switched on, appended to a log file in the persistent data
// folder. It also records the engine's errors, failed assertions and exceptions, with their stack traces.
// It writes nothing to the engine's console.
//
// Every switch starts off; the bootstrap component turns them on. Lines logged before the logger starts
// (Initialize), whatever the switches, are kept (the first kMaxEarlyLines) and go to the cache and the file
// when it starts, those of the levels then switched on; warnings and errors among them are also copied to
// standard error at once when the engine echoes its log there (the game does), so a fault found before the
// bootstrap runs, such as a table that cannot be read, reaches the person running the game. Callbacks get a
// line only when its switch is on, before the start as after. Print may be called from any thread: the
// cache, the file and the calls of the callbacks share one lock, so callbacks must not log (a line logged
// from inside a callback, or from an engine message it causes, is dropped instead of deadlocking).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
class Object;
}

namespace Vessmark {

class Log {
public:
    // (line, stack trace, level); levels are the engine's: Error 0, Assert 1, Warning 2, Log 3, Exception 4.
    using Callback = std::function<void(const std::string& line, const std::string& stackTrace, int level)>;

    static void Info(std::string_view message, const engine::Object* context = nullptr);
    static void Waring(std::string_view message, const engine::Object* context = nullptr);
    static void Error(std::string_view message, const engine::Object* context = nullptr);
    static void Debug(std::string_view message, const engine::Object* context = nullptr);
    static void Print(std::string_view message, std::string_view tag, engine::LogType level);

    static constexpr size_t kMaxEarlyLines = 1000;

    // Returns an id for RemoveLogCallback.
    static int RegisterLogCallback(Callback callback);
    static void RemoveLogCallback(int id);

    // Once per process: creates the cache (with the lines kept until now) and records the engine's log
    // messages.
    static void Initialize();
    // Stops recording engine messages and closes the log file; Print stays usable.
    static void Destroy();

    static bool EnabledInfo();
    static void SetEnabledInfo(bool on);
    static bool EnabledWaring();
    static void SetEnabledWaring(bool on);
    static bool EnabledError();
    static void SetEnabledError(bool on);
    static bool LogCallback();
    static void SetLogCallback(bool on);
    // Characters above which the cache is emptied before the next line.
    static int32_t CacheSize();
    static void SetCacheSize(int32_t size);
    static bool WriteLog();
    // Opens the file (replacing one of the same name) or closes it; throws std::system_error when the file
    // cannot be replaced or created, and the file stays closed.
    static void SetWriteLog(bool on);
    // The file name template ("name_game_log_T.txt"), or the resolved name once the file was opened.
    static std::string LogFileName();
    static void SetLogFileName(std::string name);
    // The path of the open log file, empty when closed.
    static std::string LogFilePath();

    // The cached text (empty before Initialize).
    static std::string Cache();
    static bool Initialized();

    // Back to the state of a new process; only tests call this.
    static void ResetForTests();
};

}  // namespace Vessmark
