#include "foundation/framework/language_data.h"

#include "engine/core/registry.h"
#include "foundation/framework/log.h"

namespace Vessmark {

const std::unordered_map<std::string, std::string>& LanguageData::GetTextData() {
    if (!textBuilt_) {
        textBuilt_ = true;
        for (const auto& e : textDatas) {
            if (!textMap_.emplace(e.Key, e.Value).second) Log::Error("存在相同语言配置项(文本):" + e.Key);
        }
    }
    return textMap_;
}

std::string LanguageData::FindText(std::string_view key, std::string_view def) const {
    for (const auto& e : textDatas) {
        if (e.Key == key) return e.Value;
    }
    return std::string(def);
}

ENGINE_REGISTRATION(LanguageData) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<LanguageData::LanguageAssetData>("Vessmark.LanguageData.LanguageAssetData")
        .Field("Key", &LanguageData::LanguageAssetData::Key)
        .Field("Value", &LanguageData::LanguageAssetData::Value);
    r.AssetType<LanguageData>("Vessmark.LanguageData").Field("textDatas", &LanguageData::textDatas);
    r.Record<LanguageSettingData>("Vessmark.LanguageSettingData")
        .Field("Id", &LanguageSettingData::Id)
        .Field("LanguageName", &LanguageSettingData::LanguageName)
        .Field("DataName", &LanguageSettingData::DataName);
}

}  // namespace Vessmark
