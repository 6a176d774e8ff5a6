// File helpers of the engine (every module reads and writes files through them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes the whole file so that a crash at any moment leaves either the old or the new content:
// a temporary file in the same folder, flushed and synced, renamed over the target, the folder synced.
// Creates the folder when needed. Returns false with the reason in `error`.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content,
                     std::string* error = nullptr);

std::optional<std::string> ReadTextFile(const std::filesystem::path& file);
std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::filesystem::path& file);

// Tells `observer` of every call of the helpers above ("write", "read"), on the thread that makes it, so a
// test can see which thread touches the disk; an empty one stops it. Any thread may set it.
using FileCallObserver = std::function<void(std::string_view call, const std::filesystem::path& file)>;
void SetFileCallObserver(FileCallObserver observer);

// Whether files can be made in the folder (made first when missing): a probe file is created and removed.
// False with the reason in `error`.
bool CanWriteFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// The per-user data folder for the product: $XDG_DATA_HOME/<product> or ~/.local/share/<product>.
std::filesystem::path DefaultDataDir(const std::string& product);

}  // namespace engine
