/*
 * Turns a resource path and a requested kind into an asset owned by a cache. LoadAs checks the
 * path, looks in the cache, then runs the loader registered for exactly that kind; without one it
 * falls back to LoadDataAsset, which creates the object by its registered type name and fills its
 * fields. The loaders find their file through Locate, which tries the overlay, assets and
 * generated folders in that order. Reading fields can lead back into LoadAs, so the paths being
 * read are kept on a stack that reveals cycles.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"

namespace engine {

// The name is what follows the last slash: "UI/Icon/gold" is named "gold", and a path without a
// slash is its own name.
void Asset::SetIdentity(std::string path) {
    path_ = std::move(path);
    auto slash = path_.rfind('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

namespace {
std::unique_ptr<Asset> LoadTextAsset(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".bytes", ".txt", ".json"});
    if (!file) return nullptr;
    auto bytes = r.ReadFile(*file);
    if (!bytes) return nullptr;
    auto asset = std::make_unique<TextAsset>();
    asset->SetBytes(std::move(*bytes));
    return asset;
}

std::unique_ptr<Asset> LoadPrefab(Resources& r, std::string_view path) {
    auto file = r.Locate(path, {".json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    if (!text) return nullptr;
    return ParsePrefab(*text, std::string(path));
}

// A data asset: {"type": "<registered asset type>", "fields": {...}}.
std::unique_ptr<Asset> LoadDataAsset(Resources& r, const std::type_info& kind, std::string_view path) {
    auto file = r.Locate(path, {".asset.json"});
    if (!file) return nullptr;
    auto text = ReadTextFile(*file);
    if (!text) return nullptr;
    std::string reason;
    // Malformed text and text nested too deeply both come back discarded with the reason filled
    // in, so one check covers them.
    auto j = ParseJsonWithin(*text, kMaxJsonDepth, &reason);
    if (j.is_discarded()) {
        Debug::LogError(fmt::format("Data asset '{}' cannot be read: {}", path, reason));
        return nullptr;
    }
    // The order of the tests matters: j["type"] throws on an array, and on an object without that
    // key it would insert a null.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        Debug::LogError(fmt::format("Data asset '{}' needs {{\"type\": ..., \"fields\": ...}}", path));
        return nullptr;
    }
    auto& reg = TypeRegistry::Get();
    const TypeInfo* wanted = reg.Find(std::type_index(kind));
    const TypeInfo* info = reg.Find(j["type"].get<std::string>());
    // The file may name a type derived from the requested one. When the requested kind is
    // registered, IsA turns unrelated types away, because Load casts the result without a check of
    // its own.
    if (!info || !info->newAsset || (wanted && !info->IsA(wanted))) {
        Debug::LogError(fmt::format("Data asset '{}': type '{}' is not a registered {}", path,
                                    j["type"].get<std::string>(), wanted ? wanted->fullName : "asset type"));
        return nullptr;
    }
    auto object = info->newAsset();
    // Registered kinds made by name are not all loadable assets (state behaviours, timeline tracks).
    if (!dynamic_cast<Asset*>(object.get())) {
        Debug::LogError(
            fmt::format("Data asset '{}': type '{}' is not a loadable asset", path, info->fullName));
        return nullptr;
    }
    // The dynamic_cast above proved the type; release passes ownership on, so the object keeps a
    // single owner.
    std::unique_ptr<Asset> asset(static_cast<Asset*>(object.release()));
    ReadContext ctx(std::string(path), nullptr);
    // A missing "fields" becomes an empty object, so a file that gives only a type still loads.
    ApplyFields(*info, info->AddressOf(asset.get()), j.value("fields", nlohmann::json::object()), ctx);
    return asset;
}
}  // namespace

namespace {
// A static inside a function is built on first use, so a module may register during static
// initialization, whatever order the modules start in.
std::map<std::type_index, Resources::Loader>& DefaultLoaders() {
    static std::map<std::type_index, Resources::Loader> loaders;
    return loaders;
}
}  // namespace

Resources::Resources(std::filesystem::path assets, std::filesystem::path overlay,
                     std::filesystem::path generated)
    : assets_(std::move(assets)), overlay_(std::move(overlay)), generated_(std::move(generated)) {
    RegisterLoader(typeid(TextAsset), LoadTextAsset);
    RegisterLoader(typeid(Prefab), LoadPrefab);
    // Runs after the two built-in registrations, so a default loader for TextAsset or Prefab
    // replaces the built-in one.
    for (const auto& [kind, loader] : DefaultLoaders())
        loaders_[kind] = loader;
}

void Resources::RegisterDefaultLoader(const std::type_info& kind, Loader loader) {
    DefaultLoaders()[std::type_index(kind)] = std::move(loader);
}

Resources::~Resources() = default;

Resources& Resources::Get() {
    return Runtime::Current().resources();
}

bool Resources::IsSafePath(std::string_view path) {
    // A backslash is a separator on Windows and would hide a ".." from the split on '/' below; a
    // NUL would cut the path short in system calls.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // With "a/" start ends up equal to the size; <= lets that last empty part through, and substr
    // accepts it.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only a whole part counts: "a/../b" splits into "a", ".." and is refused, while "a/..b"
        // passes.
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       const std::vector<std::string>& endings) const {
    // The folder is the outer loop, so it outranks the ending: "X.json" in the overlay wins over
    // "X.bytes" in assets, even when ".bytes" is listed first.
    for (const auto* dir : {&overlay_, &assets_, &generated_}) {
        if (dir->empty()) continue;
        for (const auto& ending : endings) {
            // The / operator drops the folder when its right side is absolute, so the path must
            // have passed IsSafePath; LoadAs checks it before it runs a loader.
            auto candidate = *dir / (std::string(path) + ending);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder,
                                         const std::vector<std::string>& endings) const {
    std::set<std::string> found;
    if (!IsSafePath(folder)) return {};
    for (const auto* dir : {&overlay_, &assets_}) {
        if (dir->empty()) continue;
        std::error_code ec;
        auto root = *dir / std::string(folder);
        if (!std::filesystem::is_directory(root, ec)) continue;
        // A failed open or step ends the walk of this folder without throwing, and the paths
        // already found are kept.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Taken relative to the resource folder, not to root, so the result keeps its folder
            // prefix and can be loaded as it is; generic_string gives forward slashes.
            std::string rel = std::filesystem::relative(it->path(), *dir, ec).generic_string();
            for (const auto& ending : endings) {
                // The first matching ending is cut off: "UI/a.json" has 9 characters, ".json" has
                // 5, leaving "UI/a". A longer ending such as ".asset.json" must therefore be
                // listed before ".json".
                if (rel.size() > ending.size() && rel.ends_with(ending)) {
                    found.insert(rel.substr(0, rel.size() - ending.size()));
                    break;
                }
            }
        }
    }
    return {found.begin(), found.end()};
}

std::optional<std::vector<uint8_t>> Resources::ReadFile(const std::filesystem::path& file) const {
    return ReadBinaryFile(file);
}

void Resources::RegisterLoader(const std::type_info& kind, Loader loader) {
    loaders_[std::type_index(kind)] = std::move(loader);
}

void Resources::SetLoadObserver(std::function<void(std::string_view, std::string_view)> observer) {
    observer_ = std::move(observer);
}

void Resources::ClearCache() {
    // The cache owns the assets, so every pointer LoadAs returned from it dangles after this.
    cache_.clear();
}

bool Resources::IsLoadingData(std::string_view path) const {
    return std::find(loadingData_.begin(), loadingData_.end(), path) != loadingData_.end();
}

Asset* Resources::LoadAs(const std::type_info& kind, std::string_view path) {
    // Comes before the path check and the cache, so refused, cached and missing requests are
    // reported too.
    if (observer_) observer_(path, TypeNameOf(kind, false));
    if (!IsSafePath(path)) {
        Debug::LogError(
            fmt::format("Resource path refused (absolute or leaving the assets folder): \"{}\"", path));
        return nullptr;
    }
    // The kind is part of the key: one path loaded as two kinds gives two separate assets.
    auto key = std::make_pair(std::type_index(kind), std::string(path));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    std::unique_ptr<Asset> asset;
    if (auto it = loaders_.find(std::type_index(kind)); it != loaders_.end()) {
        asset = it->second(*this, path);
    } else {
        // An asset enters the cache once its fields are read; one reached again before that is a cycle.
        if (auto at = std::find(loadingData_.begin(), loadingData_.end(), path); at != loadingData_.end()) {
            // The chain starts at the repeated path, not at the outermost asset: with A, B and C
            // being read, a request for B reports B -> C -> B.
            std::string chain;
            for (auto it = at; it != loadingData_.end(); ++it)
                chain += fmt::format("\"{}\" -> ", *it);
            Debug::LogError(
                fmt::format("Data asset cycle: {}\"{}\"; that reference is left empty", chain, path));
            return nullptr;
        }
        loadingData_.emplace_back(path);
        // Pops the path on every way out, exceptions included; a path left behind would make later
        // loads of it look like a cycle.
        struct Done {
            std::vector<std::string>& loading;
            ~Done() { loading.pop_back(); }
        } done{loadingData_};
        asset = LoadDataAsset(*this, kind, path);
    }
    // Failures are not cached, so the next request searches the files again.
    if (!asset) return nullptr;
    // Set here for each kind, so a loader need not do it.
    asset->SetIdentity(std::string(path));
    Asset* raw = asset.get();
    cache_[key] = std::move(asset);
    return raw;
}

}  // namespace engine
