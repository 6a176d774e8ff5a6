// Language assets ("Language/" + a language's data name, a data asset of type "Vessmark.LanguageData") and
// the bootstrap's entries for the languages offered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"

namespace Vessmark {

struct LanguageSettingData {
    LanguageSettingData() = default;
    LanguageSettingData(int32_t id, std::string languageName, std::string dataName,
                        engine::Handle<engine::Sprite> icon = nullptr)
        : Id(id),
          Icon(std::move(icon)),
          LanguageName(std::move(languageName)),
          DataName(std::move(dataName)) {}

    int32_t Id = -1;
    engine::Handle<engine::Sprite> Icon;
    std::string LanguageName;
    std::string DataName;
};

class LanguageData : public engine::Asset {
public:
    // Editing an entry (Changed) refreshes the widgets in the loaded scenes.
    struct LanguageAssetData {
        std::string Key;
        std::string Value;
        void Changed() const { RefreshInScene(); }
    };
    struct LanguageAssetImageData {
        std::string Key;
        engine::Handle<engine::Sprite> Value;
        void Changed() const { RefreshInScene(); }
    };

    std::vector<LanguageAssetData> textDatas;
    std::vector<LanguageAssetImageData> imageDatas;

    // Key to text, built on first use in array order; a repeated key keeps its first value and logs
    // "存在相同语言配置项(文本):" + key.
    const std::unordered_map<std::string, std::string>& GetTextData();
    // The first entry with the key, or the default.
    std::string FindText(std::string_view key, std::string_view def = {}) const;
    // Key to sprite, likewise; a repeated key logs "存在相同语言配置项(图片):" + key.
    const std::unordered_map<std::string, engine::Handle<engine::Sprite>>& GetImageData();
    engine::Sprite* FindSprite(std::string_view key, engine::Sprite* def = nullptr) const;

    // Shows the current language again in every LanguageText and LanguageImage of the loaded scenes.
    static void RefreshInScene();

private:
    std::unordered_map<std::string, std::string> textMap_;
    std::unordered_map<std::string, engine::Handle<engine::Sprite>> imageMap_;
    bool textBuilt_ = false;
    bool imageBuilt_ = false;
};

}  // namespace Vessmark
