/*
 * Reads and writes whole files, probes folders and picks the per-user data folder. Failures come
 * back as false or an empty optional, with a reason where the caller passed an error string. The
 * read and write helpers first report to an optional observer shared by all threads: an atomic
 * flag keeps the usual case free of locking, and a mutex guards the observer itself.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {

namespace {
std::atomic<bool> g_observed{false};
std::mutex g_observerMutex;
FileCallObserver g_observer;

void Tell(std::string_view call, const std::filesystem::path& file) {
    if (!g_observed.load(std::memory_order_acquire)) return;
    FileCallObserver observer;
    {
        std::lock_guard lock(g_observerMutex);
        // Copied under the lock but called outside it, so an observer may call SetFileCallObserver
        // without deadlocking. A thread that already holds its copy can still call the old
        // observer after a replacement.
        observer = g_observer;
    }
    if (observer) observer(call, file);
}

bool Fail(std::string* error, const std::string& what) {
    // Reads errno, so it must run before any cleanup call that could overwrite it.
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again. A short write is not an error either: the loop goes on with the
            // remainder.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

void SetFileCallObserver(FileCallObserver observer) {
    std::lock_guard lock(g_observerMutex);
    g_observed.store(static_cast<bool>(observer), std::memory_order_release);
    g_observer = std::move(observer);
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error) {
    Tell("write", file);
    std::error_code ec;
    auto dir = file.parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // The process id and counter give each write its own temporary name, so writers of the same
    // file do not share one. Staying in the target's folder keeps the rename within one file
    // system, which it needs to be atomic.
    auto tmp = file;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp.string());
    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        // The reason is taken before close and unlink, which may change errno.
        Fail(error, "cannot write " + tmp.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close " + tmp.string());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        Fail(error, "cannot rename to " + file.string());
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename has already put the new content in place, so this step does not affect the
    // result. A bare file name has no parent path, hence ".".
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    Tell("read", file);
    std::ifstream in(file, std::ios::binary);
    // Only a failed open gives nullopt; an empty file gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::filesystem::path& file) {
    Tell("read", file);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CanWriteFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    const auto probe = folder / (".write-probe-" + std::to_string(::getpid()));
    // O_EXCL makes the open fail rather than reuse an existing file of that name, so the unlink
    // below removes only what this call created.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write in " + folder.string());
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::filesystem::path DefaultDataDir(const std::string& product) {
    // A variable that is set but empty counts as unset. The path is only built here; the folder is
    // not created.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / product;
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / product;
    }
    return std::filesystem::temp_directory_path() / product;
}

}  // namespace engine
