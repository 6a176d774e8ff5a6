/*
 * Passes log messages to subscribers, either on the thread that writes them or on the game thread.
 * A write reaches the threaded subscribers first, then the others if it comes from the game
 * thread; otherwise the message waits in a queue until DeliverQueued runs. The shared state sits
 * in one object behind one mutex. Callbacks run with that mutex released, so they may log,
 * subscribe or unsubscribe themselves.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/exception.h"

namespace engine {

namespace {

struct Subscriber {
    int id;
    bool threaded;
    LogStream::Callback callback;
};

struct Message {
    LogType type;
    std::string message;
    std::string stackTrace;
};

struct State {
    std::mutex mutex;
    // Copy-on-write so callbacks can subscribe and unsubscribe while a message is delivered.
    std::shared_ptr<const std::vector<Subscriber>> subscribers = std::make_shared<std::vector<Subscriber>>();
    std::vector<Message> queued;
    // Until SetGameThread runs, the thread that first touches this state counts as the game
    // thread.
    std::thread::id gameThread = std::this_thread::get_id();
    int nextId = 1;
    bool echo = false;
};

// Built on first use, so logging also works from the constructors of other static objects.
State& state() {
    static State s;
    return s;
}

// The lock covers only the copy of the pointer; a published list is not changed again, so the
// caller can walk it unlocked.
std::shared_ptr<const std::vector<Subscriber>> Snapshot() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.subscribers;
}

void Deliver(const std::vector<Subscriber>& subs, const Message& m, bool threaded) {
    for (const auto& sub : subs) {
        if (sub.threaded == threaded) sub.callback(m.message, m.stackTrace, m.type);
    }
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

int LogStream::Subscribe(Callback callback) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Edits a copy and then swaps it in, because a delivery may be walking the current list.
    auto next = std::make_shared<std::vector<Subscriber>>(*s.subscribers);
    int id = s.nextId++;
    next->push_back({id, false, std::move(callback)});
    s.subscribers = std::move(next);
    return id;
}

int LogStream::SubscribeThreaded(Callback callback) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<Subscriber>>(*s.subscribers);
    int id = s.nextId++;
    next->push_back({id, true, std::move(callback)});
    s.subscribers = std::move(next);
    return id;
}

// A delivery already under way keeps its snapshot, so a removed callback can still be called until
// that delivery ends. An unknown id removes nothing.
void LogStream::Unsubscribe(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<Subscriber>>();
    for (const auto& sub : *s.subscribers) {
        if (sub.id != id) next->push_back(sub);
    }
    s.subscribers = std::move(next);
}

void LogStream::Write(LogType type, std::string message, std::string stackTrace) {
    auto& s = state();
    Message m{type, std::move(message), std::move(stackTrace)};
    bool echo;
    bool onGame;
    {
        std::lock_guard lock(s.mutex);
        echo = s.echo;
        onGame = std::this_thread::get_id() == s.gameThread;
    }
    // Lets Error, Assert and Exception through. Their enum values are 0, 1 and 4, so one numeric
    // threshold could not select them.
    if (echo && type != LogType::Log && type != LogType::Warning) {
        std::fprintf(stderr, "[%s] %s\n%s", LogTypeName(type), m.message.c_str(), m.stackTrace.c_str());
    }
    auto subs = Snapshot();
    // Must come before the queue branch below, which moves the message away.
    Deliver(*subs, m, true);
    if (onGame) {
        Deliver(*subs, m, false);
    } else {
        std::lock_guard lock(s.mutex);
        s.queued.push_back(std::move(m));
    }
}

void LogStream::SetGameThread() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.gameThread = std::this_thread::get_id();
}

bool LogStream::OnGameThread() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return std::this_thread::get_id() == s.gameThread;
}

// Runs the callbacks on the calling thread, so it has to be called from the game thread.
void LogStream::DeliverQueued() {
    auto& s = state();
    std::vector<Message> batch;
    {
        std::lock_guard lock(s.mutex);
        // Taking the whole queue at once keeps the lock short; messages queued during delivery
        // wait for the next call.
        batch.swap(s.queued);
    }
    if (batch.empty()) return;
    auto subs = Snapshot();
    for (const auto& m : batch)
        Deliver(*subs, m, false);
}

void LogStream::SetEcho(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = enabled;
}

bool LogStream::EchoEnabled() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

void Debug::Log(std::string_view message) {
    LogStream::Write(LogType::Log, std::string(message));
}
void Debug::LogWarning(std::string_view message) {
    LogStream::Write(LogType::Warning, std::string(message));
}
void Debug::LogError(std::string_view message) {
    LogStream::Write(LogType::Error, std::string(message));
}
void Debug::LogAssertion(std::string_view message) {
    LogStream::Write(LogType::Assert, std::string(message));
}

void Debug::LogException(const std::exception_ptr& error, std::string_view context) {
    std::string trace = ExceptionStackTrace(error);
    if (!context.empty()) {
        // The context becomes the first line above the trace; without a trace it still ends in a
        // newline.
        trace = std::string(context) + (trace.empty() ? "\n" : "\n" + trace);
    }
    LogStream::Write(LogType::Exception, ExceptionMessage(error), std::move(trace));
}

}  // namespace engine
