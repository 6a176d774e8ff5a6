// The localisation manager: the current language's texts by key, language switches (also through the
// debug command "lang"), and the language assets loaded by id from the bootstrap's language list.
// Every failure is logged through the framework logger and leaves the current language as it was.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/object.h"
#include "foundation/framework/language_data.h"
#include "foundation/utility/singleton.h"

namespace Vessmark {

class VessmarkMain;

// Keys of the framework event hub.
struct ExtensionEventList {
    // Sent after every language switch, with no argument.
    static constexpr int ChangeLangEvent = 1000001;
};

class I18NMgr : public NormalSingleScript<I18NMgr> {
public:
    static constexpr const char* Unknow = "unknow";
    static const std::string& LanguageFolder();
    static void SetLanguageFolder(std::string folder);

    // Takes the bootstrap component and switches to its default language.
    void Initialize(VessmarkMain* main);
    void SwitchLanguage(int32_t id);
    // The debug command: the text as an int32 (0 when it does not parse).
    void SwitchCommand(const std::string& text);

    std::string GetStr(std::string_view key) const;
    std::string GetStrOrRet(std::string_view key) const;
    bool HasStr(std::string_view key) const;
    // The current language's sprite of the key, or the default.
    engine::Sprite* GetSprite(std::string_view key, engine::Sprite* def = nullptr) const;

    bool HasLoaded(int32_t id) const;
    const std::vector<LanguageSettingData>* GetLanguageArray() const;
    LanguageData* LoadLanguageAsset(int32_t id);
    const LanguageSettingData* LoadLanguageData(int32_t id);

    LanguageData* CurrentLanguageAsset() const { return currentAsset_.get(); }
    const LanguageSettingData* CurrentLanguageData() const { return current_ ? &*current_ : nullptr; }

private:
    std::unordered_map<std::string, std::string> texts_;
    std::unordered_map<std::string, engine::Handle<engine::Sprite>> sprites_;
    std::map<int32_t, engine::Handle<LanguageData>> assets_;
    std::map<int32_t, LanguageSettingData> entries_;
    engine::Handle<VessmarkMain> main_;
    engine::Handle<LanguageData> currentAsset_;
    std::optional<LanguageSettingData> current_;
};

}  // namespace Vessmark
