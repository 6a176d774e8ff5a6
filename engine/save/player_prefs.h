// The key-value preference store: int, float and string values in one file of the data folder
// ("prefs.json"), read when the runtime is built and written at the end of any frame that changed them,
// when the application quits or pauses, and at shutdown.
#pragma once

#include <filesystem>
#include <map>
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
    // Writes the file now when anything changed (the runtime also does it at the end of each frame).
    void Save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    void FrameEnded() override { Save(); }
    void ApplicationQuit() override { Save(); }
    void ApplicationPause(bool paused) override {
        if (paused) Save();
    }
    void ShutdownEnded() override { Save(); }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
