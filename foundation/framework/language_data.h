// Language assets ("Language/" + a language's data name, a data asset of type "Vessmark.LanguageData") and
// the bootstrap's entries for the languages offered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/resources.h"

namespace Vessmark {

struct LanguageSettingData {
    int32_t Id = -1;
    std::string LanguageName;
    std::string DataName;
};

class LanguageData : public engine::Asset {
public:
    struct LanguageAssetData {
        std::string Key;
        std::string Value;
    };

    std::vector<LanguageAssetData> textDatas;

    // Key to text, built on first use in array order; a repeated key keeps its first value and logs
    // "存在相同语言配置项(文本):" + key.
    const std::unordered_map<std::string, std::string>& GetTextData();
    // The first entry with the key, or the default.
    std::string FindText(std::string_view key, std::string_view def = {}) const;

private:
    std::unordered_map<std::string, std::string> textMap_;
    bool textBuilt_ = false;
};

}  // namespace Vessmark
