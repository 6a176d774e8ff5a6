// The engine's log message stream: every message with its stack trace and level.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class LogStream {
public:
    using Callback =
        std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    // Delivered on the game thread: at once for messages written there, at the start of the next frame for
    // messages written on other threads.
    static int Subscribe(Callback callback);
    // Delivered on the thread that writes the message.
    static int SubscribeThreaded(Callback callback);
    static void Unsubscribe(int id);

    static void Write(LogType type, std::string message, std::string stackTrace = {});

    // The thread that owns the frame loop; the runtime sets it.
    static void SetGameThread();
    static bool OnGameThread();
    // Hands messages from other threads to the game-thread subscribers.
    static void DeliverQueued();
    // Copies messages at or above the given severity to stderr (off when disabled).
    static void SetEcho(bool enabled);
    static bool EchoEnabled();
};

struct Debug {
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    // An error caught at a hook boundary: its message, and its stack trace or the given context.
    static void LogException(const std::exception_ptr& error, std::string_view context = {});
};

}  // namespace engine
