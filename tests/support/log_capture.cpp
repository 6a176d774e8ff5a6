/*
 * Copies each log message delivered between construction and destruction into a list, with one
 * mutex shared by the stream's callback and the readers.
 */
#include "tests/support/log_capture.h"

namespace testing_support {

LogCapture::LogCapture() {
    id_ = engine::LogStream::SubscribeThreaded(
        [this](const std::string& message, const std::string& stack, engine::LogType type) {
            std::lock_guard lock(mutex_);
            entries_.push_back({type, message, stack});
        });
}

LogCapture::~LogCapture() {
    // The callback holds `this`, so the subscription must end before the members go.
    engine::LogStream::Unsubscribe(id_);
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(engine::LogType type, std::string_view contains) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& e : entries_) {
        // The default empty `contains` is found at position 0, so every entry of the type counts.
        if (e.type == type && e.message.find(contains) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace testing_support
