// The key-value preference store: int, float and string values in one file of the data folder
// ("prefs.json"), read when the runtime is built. At the end of any frame that changed them the values
// are handed to the save writer's thread (engine/save/save_writer.h), which writes the file atomically:
// the game thread never waits on the disk for them, and of values changed faster than the disk the last
// one wins. Quitting, pausing and shutdown wait until the file is written. A failed write is logged once,
// and again only after a write has succeeded; it is tried again at the next change, pause or quit.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/runtime.h"

namespace engine {

class PlayerPrefs : public RuntimeService {
public:
    explicit PlayerPrefs(Runtime& runtime);

    // The live runtime's store.
    static PlayerPrefs& Get();

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Hands the values to the save writer when anything changed (the runtime does it at the end of each
    // frame); returns at once.
    void Save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    void FrameEnded() override { Save(); }
    void ApplicationQuit() override { SaveAndWait(); }
    void ApplicationPause(bool paused) override {
        if (paused) SaveAndWait();
    }
    void ShutdownEnded() override { SaveAndWait(); }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    std::string Serialize() const;
    // Saves what changed, or what the last write failed to save, and waits until the writer is done.
    void SaveAndWait();

    Runtime& runtime_;
    std::filesystem::path file_;
    // Shared with the writer's thread: set by a failed write, cleared by one that succeeds.
    std::shared_ptr<std::atomic<bool>> failing_ = std::make_shared<std::atomic<bool>>(false);
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
