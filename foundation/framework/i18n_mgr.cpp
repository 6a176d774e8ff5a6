/*
 * Switches languages and answers lookups of texts and sprites by key. A switch loads the asset
 * through the bootstrap's list, takes it as current, copies its tables into texts_ and sprites_,
 * and then tells listeners through EventMgr. Assets and list entries are cached by id, so a
 * language whose handle is still valid is not loaded again. Initialize has to run first, since new
 * entries are looked up through main_.
 */
#include "foundation/framework/i18n_mgr.h"

#include <charconv>

#include "engine/core/registry.h"
#include "foundation/framework/command_info.h"
#include "foundation/framework/event_mgr.h"
#include "foundation/framework/log.h"
#include "foundation/framework/vessmark_main.h"

namespace Vessmark {

namespace {
// A function-local static exists from its first use, so the folder can be read or set during
// static initialisation too.
std::string& Folder() {
    static std::string folder = "Language";
    return folder;
}
}  // namespace

const std::string& I18NMgr::LanguageFolder() {
    return Folder();
}
void I18NMgr::SetLanguageFolder(std::string folder) {
    Folder() = std::move(folder);
}

void I18NMgr::Initialize(VessmarkMain* main) {
    main_ = main;
    if (!main) {
        Log::Error("无法加载语言配置!");
        return;
    }
    SwitchLanguage(main->DefaultSetting());
}

void I18NMgr::SwitchLanguage(int32_t id) {
    if (current_ && current_->Id == id) {
        Log::Waring("加载相同语言:" + current_->LanguageName);
        return;
    }
    if (!HasLoaded(id)) LoadLanguageAsset(id);
    // LoadLanguageAsset reports a failure by leaving assets_ unfilled; checking before any member
    // changes keeps the current language intact.
    if (!HasLoaded(id)) {
        Log::Error("切换语言失败！");
        return;
    }
    currentAsset_ = assets_[id];
    const LanguageSettingData* entry = LoadLanguageData(id);
    current_ = entry ? std::optional(*entry) : std::nullopt;
    texts_ = currentAsset_->GetTextData();
    sprites_ = currentAsset_->GetImageData();
    // Sent after the tables are replaced, so a listener asking for texts already gets those of the
    // new language.
    EventMgr::Instance().Send(ExtensionEventList::ChangeLangEvent);
    Log::Info("切换语言成功:" + std::to_string(id));
}

void I18NMgr::SwitchCommand(const std::string& text) {
    int32_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: "12" gives 12, while "12x", an empty text or a value beyond
    // int32 gives 0.
    if (ec != std::errc() || end != text.data() + text.size()) id = 0;
    SwitchLanguage(id);
}

std::string I18NMgr::GetStr(std::string_view key) const {
    if (!currentAsset_) return Unknow;
    auto it = texts_.find(std::string(key));
    return it == texts_.end() ? std::string(Unknow) : it->second;
}

std::string I18NMgr::GetStrOrRet(std::string_view key) const {
    if (!currentAsset_) return std::string(key);
    auto it = texts_.find(std::string(key));
    return it == texts_.end() ? std::string(key) : it->second;
}

bool I18NMgr::HasStr(std::string_view key) const {
    return GetStr(key) != Unknow;
}

engine::Sprite* I18NMgr::GetSprite(std::string_view key, engine::Sprite* def) const {
    auto it = sprites_.find(std::string(key));
    // A sprite whose handle is empty counts as missing, and the caller gets the default.
    if (it == sprites_.end() || !it->second) return def;
    return it->second.get();
}

bool I18NMgr::HasLoaded(int32_t id) const {
    auto it = assets_.find(id);
    return it != assets_.end() && it->second;
}

const std::vector<LanguageSettingData>* I18NMgr::GetLanguageArray() const {
    VessmarkMain* main = main_.get();
    return main ? &main->LanguageDatas() : nullptr;
}

LanguageData* I18NMgr::LoadLanguageAsset(int32_t id) {
    if (HasLoaded(id)) return assets_[id].get();
    if (!main_) {
        Log::Error("无法加载语言数据,语言配置为空:" + std::to_string(id));
        return nullptr;
    }
    const LanguageSettingData* entry = LoadLanguageData(id);
    if (!entry) return nullptr;
    std::string path = LanguageFolder() + "/" + entry->DataName;
    // A path that IsSafePath refuses is never loaded and ends in the same error as an asset that
    // was not found.
    auto* asset = engine::Resources::IsSafePath(path) ? engine::Resources::Load<LanguageData>(path) : nullptr;
    if (!asset) {
        Log::Error("加载语言配置失败,语言配置未能加载到:" + std::to_string(id));
        return nullptr;
    }
    Log::Info("加载语言配置:" + entry->LanguageName + ":" + entry->DataName);
    assets_[entry->Id] = asset;
    return asset;
}

const LanguageSettingData* I18NMgr::LoadLanguageData(int32_t id) {
    auto it = entries_.find(id);
    if (it != entries_.end()) return &it->second;
    VessmarkMain* main = main_.get();
    if (!main) {
        Log::Error("无法加载语言数据,语言配置为空:" + std::to_string(id));
        return nullptr;
    }
    const LanguageSettingData* found = main->FindLanguageData(id);
    if (!found) {
        Log::Error("加载语言配置失败,语言配置未找到!");
        return nullptr;
    }
    // The entry is copied, and a map keeps its elements in place, so the returned pointer stays
    // valid while other ids are added.
    return &entries_.emplace(id, *found).first->second;
}

ENGINE_REGISTRATION(I18NMgr) {
    engine::TypeRegistry::Get()
        .Record<I18NMgr>("Vessmark.I18NMgr")
        .StaticMethod(
            "SwitchCommand", 1,
            [](const std::vector<std::string>& args) { I18NMgr::Instance().SwitchCommand(args.at(0)); },
            CommandInfo::Tags("lang"));
}

}  // namespace Vessmark
