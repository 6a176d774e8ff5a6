/*
 * Makes a uniquely named folder and deletes it with its contents on destruction. The process id
 * separates concurrent programs; the counter separates folders that one process creates within the
 * same clock reading.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace testing_support {

TempDir::TempDir(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is ignored here rather than thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
