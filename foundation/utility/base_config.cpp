/*
 * Fills records and archives from text and keeps archives as JSON files in the data folder. Both
 * OnParse versions look up the registered type of the object's own class and hand the key map to
 * ParseProperties. On the file side, LoadText and SaveText check the name first, LoadText prefers
 * the saved file to the resource, and ToJson and FromJson work through the registered fields.
 * Failures are logged, so one bad field does not end a load.
 */
#include "foundation/utility/base_config.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/platform/application.h"
#include "engine/resources/resources.h"
#include "foundation/utility/language_config.h"

namespace game::Config {

namespace {
bool ParseProperties(const engine::TypeInfo* type, void* object, const ConfigMap& map,
                     const std::string& className) {
    bool ok = true;
    if (type) {
        ok = ObjectExtension::SetValue(object, *type, map);
    } else {
        engine::Debug::LogError(fmt::format("{} is not a registered type", className));
        ok = false;
    }
    return ok;
}
}  // namespace

const engine::TypeInfo* BaseConfig<void>::Type() const {
    // typeid on the dereferenced object gives the most derived class, so a ShopItem asked through
    // the base finds its own fields, not just id and name.
    return engine::TypeRegistry::Get().Find(std::type_index(typeid(*this)));
}

bool BaseConfig<void>::OnParse(const ConfigMap& map) {
    const engine::TypeInfo* type = Type();
    std::string className = engine::TypeNameOf(typeid(*this), false);
    // The fields belong to the most derived type, so the full object's address is needed;
    // dynamic_cast to void* gives it even when the base part sits at another offset.
    bool ok = ParseProperties(type, dynamic_cast<void*>(this), map, className);
    // Checked after the fields are set, since Key may be built from them; an empty key is logged
    // but leaves ok as it was.
    if (Key().empty()) engine::Debug::LogError(fmt::format("[{0}]类配置id不能为null", className));
    return ok;
}

const engine::TypeInfo* BaseArchive<void>::Type() const {
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(std::type_index(typeid(*this)));
    if (!t) engine::Debug::LogError(engine::TypeNameOf(typeid(*this)) + " is not a registered type");
    return t;
}

bool BaseArchive<void>::OnParse(const ConfigMap& map) {
    // Looked up directly because Type() logs a missing type itself, and ParseProperties would then
    // log it a second time.
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(std::type_index(typeid(*this)));
    std::string className = engine::TypeNameOf(typeid(*this), false);
    bool ok = ParseProperties(type, dynamic_cast<void*>(this), map, className);
    if (Key().empty()) engine::Debug::LogError(fmt::format("[{0}]类配置id不能为null", className));
    return ok;
}

std::string ArchiveFiles::Folder() {
    auto folder = engine::Application::persistentDataPath() / "Config" / "Json";
    std::error_code ec;
    // The error code keeps a failure from throwing; a folder that could not be made shows up later
    // as a failed write.
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

std::string ArchiveFiles::FilePath(std::string_view fileName) {
    return fmt::format("{0}/{1}.json", Folder(), fileName);
}

bool ArchiveFiles::IsSafeName(std::string_view fileName) {
    // The length 4 is given because the set holds a NUL: counted as a C string it would stop after
    // the backslash and let the colon through. So "save1" passes and "a:b" is refused.
    bool safe = !fileName.empty() && fileName != "." && fileName != ".." &&
                fileName.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos;
    if (!safe)
        engine::Debug::LogError(
            fmt::format("Archive name refused (not one plain file name): \"{}\"", fileName));
    return safe;
}

std::string ArchiveFiles::LoadText(std::string_view fileName, bool autoWrite) {
    if (!IsSafeName(fileName)) return {};
    std::string file = FilePath(fileName);
    if (auto text = engine::ReadTextFile(file)) return *text;
    std::string resource = fmt::format("Config/Json/{0}", fileName);
    if (auto* asset = engine::Resources::Load<engine::TextAsset>(resource)) {
        std::string text(asset->text());
        if (autoWrite) SaveText(fileName, text);
        return text;
    }
    engine::Debug::Log(fmt::format("在{0} 中没有找到配置表", resource));
    return {};
}

bool ArchiveFiles::SaveText(std::string_view fileName, std::string_view text) {
    if (!IsSafeName(fileName)) return false;
    std::string error;
    if (!engine::WriteFileAtomic(FilePath(fileName), text, &error)) {
        engine::Debug::LogError(fmt::format("Archive \"{}\" not written: {}", fileName, error));
        return false;
    }
    return true;
}

std::string ArchiveFiles::ToJson(const engine::TypeInfo& type, const void* object) {
    engine::WriteContext ctx(nullptr);
    return engine::WriteFields(type, object, ctx).dump(4);
}

bool ArchiveFiles::FromJson(const engine::TypeInfo& type, void* object, std::string_view text,
                            std::string_view fileName) {
    auto json = engine::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Debug::LogError(
            fmt::format("Archive \"{}\" is not a JSON object; it is left as it is", fileName));
        return false;
    }
    engine::ReadContext ctx(fmt::format("archive {}", fileName), nullptr);
    // Driven by the registered fields, so keys in the text that no field claims are ignored.
    for (const engine::FieldInfo* f : type.AllFields()) {
        auto it = json.find(f->name);
        if (it == json.end()) continue;
        // One try per field: a value that throws leaves the others to load, and the result is
        // still true.
        try {
            f->Read(type, object, *it, ctx);
        } catch (const std::exception& e) {
            ctx.Error(fmt::format("field '{}': {}", f->name, e.what()));
        }
    }
    return true;
}

ENGINE_REGISTRATION(ConfigBases) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<BaseConfig<>>("Config.BaseConfig")
        .Field("id", &BaseConfig<>::id)
        .Field("name", &BaseConfig<>::name);
    r.Record<BaseArchive<>>("Config.BaseArchive")
        .Field("id", &BaseArchive<>::id)
        .Field("name", &BaseArchive<>::name);
    // Here, so that the bases are registered first.
    r.Record<LanguageConfig::KeyValue>("LanguageConfig.KeyValue")
        .Field("id", &LanguageConfig::KeyValue::id)
        .Field("value", &LanguageConfig::KeyValue::value);
    r.Record<LanguageConfig>("LanguageConfig")
        .Base<BaseArchive<>>()
        .Field("class_name", &LanguageConfig::class_name)
        .Field("dataMaps", &LanguageConfig::dataMaps);
}

}  // namespace game::Config
