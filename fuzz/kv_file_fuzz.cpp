// Feeds arbitrary bytes to the save file's loader as the file's content. Every outcome is a cache of
// entries, or the file moved aside with its bytes unchanged and an empty cache: no crash, no file written
// over. What the loader kept reads as any type, writes back, and reads again whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/save/kv_file.h"
#include "fuzz/scratch_folder.h"

namespace {

// Saves sync to the disk: a folder in memory keeps the run fast where there is one.
const std::filesystem::path& Folder() {
    std::error_code ec;
    return fuzz_support::ScratchFolder("kv_file_fuzz", std::filesystem::is_directory("/dev/shm", ec)
                                                           ? "/dev/shm"
                                                           : std::filesystem::temp_directory_path());
}

void Empty(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(e.path(), ec);
}

void ReadAsEveryType(const engine::KvFile& kv, const std::string& key) {
    (void)kv.Load(key, 0);
    (void)kv.Load(key, int64_t{0});
    (void)kv.Load(key, 0.0f);
    (void)kv.Load(key, 0.0);
    (void)kv.Load(key, false);
    (void)kv.Load(key, std::string());
    (void)kv.Load(key, std::vector<int>{});
    (void)kv.Load(key, std::vector<std::string>{});
    (void)kv.Load(key, engine::Json());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogStream::SetEcho(false);
    // Messages go to their (absent) subscribers at once instead of waiting for a frame that never comes.
    engine::LogStream::SetGameThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = Folder();
    Empty(folder);
    const std::filesystem::path file = folder / "adult.kvs";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    engine::KvFile kv(file);
    if (!kv.movedAside().empty()) {
        // A bad file is kept aside as it was, and the game starts from the defaults.
        if (engine::ReadTextFile(kv.movedAside()) != bytes) __builtin_trap();
        if (std::filesystem::exists(file) || !kv.Keys().empty()) __builtin_trap();
        return 0;
    }
    for (const auto& key : kv.Keys())
        ReadAsEveryType(kv, key);
    // What was kept writes back into a file that reads again whole.
    if (!kv.WriteAll()) __builtin_trap();
    engine::KvFile again(file);
    if (!again.movedAside().empty() || again.Keys() != kv.Keys()) __builtin_trap();
    return 0;
}
