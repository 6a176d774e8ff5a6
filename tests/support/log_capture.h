// Records what reaches the engine's log stream while it lives.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

class LogCapture {
public:
    struct Entry {
        engine::LogType type;
        std::string message;
        std::string stackTrace;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const;
    // Entries of the type whose message contains the text.
    int Count(engine::LogType type, std::string_view contains = {}) const;
    bool Contains(engine::LogType type, std::string_view contains) const { return Count(type, contains) > 0; }
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    int id_;
};

}  // namespace testing_support
