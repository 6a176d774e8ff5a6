/*
 * Runs file writes on one background thread fed by a queue. Each request gets a ticket that stays
 * in pending_ until the write answering it has ended, and waiting callers watch that set. mutex_
 * guards the queue, the tickets and the results, but is released during the disk write itself.
 * wake_ tells the thread about work or stopping, and done_ tells the callers that a write ended.
 * In a forked child, requests are written directly on the calling thread.
 */
#include "engine/save/save_writer.h"

#include <unistd.h>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

SaveWriter::SaveWriter(Runtime&) : SaveWriter() {}

// thread_ is declared last, so every member that Run uses is initialized before the thread starts.
SaveWriter::SaveWriter() : owner_(::getpid()), thread_([this] { Run(); }) {}

bool SaveWriter::InOtherProcess() const {
    return ::getpid() != owner_;
}

SaveWriter::~SaveWriter() {
    if (InOtherProcess()) {
        thread_.detach();  // the thread is the parent's; this copy has none
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the thread cannot check its condition, miss the change and
        // then sleep through the notification.
        stop_ = true;
    }
    wake_.notify_all();
    // Run leaves only once the queue is empty, so joining also waits for the remaining writes.
    thread_.join();
}

uint64_t SaveWriter::Enqueue(const std::filesystem::path& file, std::string content, bool waited,
                             Report report) {
    std::lock_guard lock(mutex_);
    uint64_t ticket = nextTicket_++;
    pending_.insert(ticket);
    if (waited) waited_.insert(ticket);
    // Only waiting jobs are in jobs_; one being written has already been taken out, so new content
    // for its file becomes a new job. If tickets 1 and 2 ask for the same waiting file, one write
    // with the content of 2 answers both.
    for (auto& job : jobs_) {
        if (job.file == file) {
            // Only the newest content matters; it keeps the waiting write's place in the order.
            job.content = std::move(content);
            job.tickets.push_back(ticket);
            job.report = std::move(report);
            wake_.notify_one();
            return ticket;
        }
    }
    jobs_.push_back({file, std::move(content), {ticket}, std::move(report)});
    wake_.notify_one();
    return ticket;
}

namespace {
// A report is called on success as well, with an empty string; without one, only a failure leaves
// a trace in the log.
bool WriteNow(const std::filesystem::path& file, const std::string& content,
              const SaveWriter::Report& report = {}) {
    std::string error;
    bool ok = WriteFileAtomic(file, content, &error);
    if (report) {
        report(ok ? std::string() : error);
    } else if (!ok) {
        Debug::LogError("Save file not written: " + error);
    }
    return ok;
}
}  // namespace

void SaveWriter::WriteAsync(const std::filesystem::path& file, std::string content) {
    WriteAsync(file, std::move(content), Report());
}

void SaveWriter::Finished(const std::filesystem::path& file, const std::string& content, bool ok) {
    ++finished_;
    if (ok) lastWritten_[file] = content;
}

std::optional<std::string> SaveWriter::LastWritten(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    auto it = lastWritten_.find(file);
    if (it == lastWritten_.end()) return std::nullopt;
    return it->second;
}

uint64_t SaveWriter::FinishedWrites() {
    std::lock_guard lock(mutex_);
    return finished_;
}

void SaveWriter::WriteAsync(const std::filesystem::path& file, std::string content, Report report) {
    if (InOtherProcess()) {
        const bool ok = WriteNow(file, content, report);
        std::lock_guard lock(mutex_);
        Finished(file, content, ok);
        return;
    }
    Enqueue(file, std::move(content), false, std::move(report));
}

bool SaveWriter::WriteAndWait(const std::filesystem::path& file, std::string content) {
    if (InOtherProcess()) {
        const bool ok = WriteNow(file, content);
        std::lock_guard lock(mutex_);
        Finished(file, content, ok);
        return ok;
    }
    uint64_t ticket = Enqueue(file, std::move(content), true, Report());
    std::unique_lock lock(mutex_);
    // The write may end before this lock is taken; wait tests the condition first, so that case
    // returns at once.
    done_.wait(lock, [&] { return !pending_.count(ticket); });
    waited_.erase(ticket);
    // Removing the ticket from both sets keeps them from growing. erase returns 0 when no failure
    // was recorded, which means success.
    return failed_.erase(ticket) == 0;
}

void SaveWriter::Flush() {
    if (InOtherProcess()) return;
    std::unique_lock lock(mutex_);
    // Tickets leave pending_ only after their write, so this covers the job in progress too, and
    // requests added meanwhile prolong the wait.
    done_.wait(lock, [&] { return pending_.empty(); });
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stop_) return;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked so that callers can queue more during the slow write, and so that a report may
        // call back into the writer.
        lock.unlock();
        bool ok = WriteNow(job.file, job.content, job.report);
        lock.lock();
        Finished(job.file, job.content, ok);
        for (uint64_t t : job.tickets) {
            pending_.erase(t);
            // Failures are kept only for tickets with a waiting caller, since nobody else would
            // remove them.
            if (!ok && waited_.count(t)) failed_.insert(t);
        }
        // Callers may be waiting for different tickets, so all of them must recheck.
        done_.notify_all();
    }
}

}  // namespace engine
