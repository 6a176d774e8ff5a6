/*
 * Provides the lookups of one language asset and registers its types with the engine. GetTextData
 * and GetImageData turn the arrays into hash maps once and return references, which I18NMgr copies
 * at a switch; FindText and FindSprite walk the arrays instead and build nothing. RefreshInScene
 * asks the widgets to update themselves.
 */
#include "foundation/framework/language_data.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/framework/language_image.h"
#include "foundation/framework/language_text.h"
#include "foundation/framework/log.h"

namespace Vessmark {

const std::unordered_map<std::string, std::string>& LanguageData::GetTextData() {
    // The flag rather than an empty map marks the work as done, so an asset without entries is not
    // scanned again and a repeated key is logged a single time.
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

const std::unordered_map<std::string, engine::Handle<engine::Sprite>>& LanguageData::GetImageData() {
    if (!imageBuilt_) {
        imageBuilt_ = true;
        for (const auto& e : imageDatas) {
            // emplace leaves an existing key alone: of two entries "ok", the first sprite stays
            // and the second is only logged.
            if (!imageMap_.emplace(e.Key, e.Value).second) Log::Error("存在相同语言配置项(图片):" + e.Key);
        }
    }
    return imageMap_;
}

engine::Sprite* LanguageData::FindSprite(std::string_view key, engine::Sprite* def) const {
    for (const auto& e : imageDatas) {
        // The first match decides, even with an empty handle; the default is returned only when no
        // entry has the key.
        if (e.Key == key) return e.Value.get();
    }
    return def;
}

void LanguageData::RefreshInScene() {
    if (!engine::Runtime::Exists()) return;
    for (auto* t : engine::FindObjectsOfType<LanguageText>(true))
        t->RefreshLanguage();
    for (auto* i : engine::FindObjectsOfType<LanguageImage>(true))
        i->RefreshLanguage();
}

ENGINE_REGISTRATION(LanguageData) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<LanguageData::LanguageAssetData>("Vessmark.LanguageData.LanguageAssetData")
        .Field("Key", &LanguageData::LanguageAssetData::Key)
        .Field("Value", &LanguageData::LanguageAssetData::Value);
    r.Record<LanguageData::LanguageAssetImageData>("Vessmark.LanguageData.LanguageAssetImageData")
        .Field("Key", &LanguageData::LanguageAssetImageData::Key)
        .Field("Value", &LanguageData::LanguageAssetImageData::Value);
    // Language assets carry this type name, so it has to change together with them.
    r.AssetType<LanguageData>("Vessmark.LanguageData")
        .Field("textDatas", &LanguageData::textDatas)
        .Field("imageDatas", &LanguageData::imageDatas);
    r.Record<LanguageSettingData>("Vessmark.LanguageSettingData")
        .Field("Id", &LanguageSettingData::Id)
        .Field("Icon", &LanguageSettingData::Icon)
        .Field("LanguageName", &LanguageSettingData::LanguageName)
        .Field("DataName", &LanguageSettingData::DataName);
}

}  // namespace Vessmark
