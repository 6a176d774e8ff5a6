// Writes whole files on a thread of its own, so a save never stalls a frame on the disk. Each write is
// atomic (engine/core/files.h); writes of one file happen in the order they were asked for, and a
// newer content for a file that is still waiting replaces the waiting one. A failed write is logged
// ("Save file not written: ...") unless it was asked for with a report, which then says what it means.
// It remembers, for each file, the content it last wrote there, and counts the writes it finished, so a
// watcher can tell what should be on disk without touching the file.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class SaveWriter : public RuntimeService {
public:
    explicit SaveWriter(Runtime&);
    SaveWriter();
    ~SaveWriter() override;  // finishes every waiting write

    // Told, on the writer's thread, how a write went: empty when the file was written, else why not.
    using Report = std::function<void(const std::string& failure)>;

    // Queues the content; returns at once.
    void WriteAsync(const std::filesystem::path& file, std::string content);
    // The same, reported instead of logged (a newer request for a waiting write brings its own report).
    void WriteAsync(const std::filesystem::path& file, std::string content, Report report);
    // Queues the content and waits until it is on disk; false when it could not be written.
    bool WriteAndWait(const std::filesystem::path& file, std::string content);
    // Waits until nothing is waiting or being written.
    void Flush();

    // The content the last successful write of the file put there; nothing before one.
    std::optional<std::string> LastWritten(const std::filesystem::path& file);
    // Writes finished so far, written or failed (a replaced waiting content is no write).
    uint64_t FinishedWrites();

    // Quitting and pausing finish every save first.
    void ApplicationQuit() override { Flush(); }
    void ApplicationPause(bool paused) override {
        if (paused) Flush();
    }

private:
    struct Job {
        std::filesystem::path file;
        std::string content;
        std::vector<uint64_t> tickets;  // every request this write answers
        Report report;                  // empty: a failure is logged
    };
    void Run();
    // Under the mutex: a write of the file ended.
    void Finished(const std::filesystem::path& file, const std::string& content, bool ok);
    uint64_t Enqueue(const std::filesystem::path& file, std::string content, bool waited, Report report);
    // A forked child has no writer thread: it writes on the calling thread.
    bool InOtherProcess() const;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    uint64_t nextTicket_ = 1;
    std::set<uint64_t> pending_;  // asked for, not yet written
    std::set<uint64_t> waited_;   // someone waits for these and wants to know how it went
    std::set<uint64_t> failed_;   // waited for and not written
    std::map<std::filesystem::path, std::string> lastWritten_;
    uint64_t finished_ = 0;
    bool stop_ = false;
    int owner_;  // the process whose thread writes
    std::thread thread_;
};

}  // namespace engine
