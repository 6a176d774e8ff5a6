// A scratch folder for one fuzzing process: <base>/<name>-<pid>, made on first use and removed at exit;
// folders that processes gone before their exit handlers ran left behind are removed on the way. The path
// is never freed, so the removal at exit can still read it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

inline const std::filesystem::path& ScratchFolder(const std::string& name,
                                                  const std::filesystem::path& base) {
    static const std::filesystem::path* folder = nullptr;
    if (folder) return *folder;
    std::error_code ec;
    const std::string prefix = name + "-";
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string entry = e.path().filename().string();
        if (entry.rfind(prefix, 0) != 0) continue;
        const std::string pid = entry.substr(prefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!std::filesystem::exists("/proc/" + pid, ec)) std::filesystem::remove_all(e.path(), ec);
    }
    folder = new std::filesystem::path(base / (prefix + std::to_string(getpid())));
    std::filesystem::create_directories(*folder, ec);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    });
    return *folder;
}

}  // namespace fuzz_support
