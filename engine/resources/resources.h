// Resources by path from the assets folder (with an overlay folder laid over it for tests, and the build's
// generated assets, such as the compiled tables, searched after both).
//
// A path names a resource without its file ending: "Configs/GameConfig" is the file
// "Configs/GameConfig.bytes". Kinds and their files:
//   TextAsset  <path>.bytes | <path>.txt | <path>.json   raw bytes and text
//   Prefab     <path>.json                               an object tree template
//   data asset <path>.asset.json                         {"type": registered name, "fields": {...}}
// Other kinds (sprites, clips) add loaders. A missing resource answers null; what to log is the caller's.
// Data assets may refer to each other; one reached again while its own fields are being read (a cycle)
// answers null with an error naming the chain, and the assets around it still load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Base of everything loaded by path.
class Asset : public Object {
public:
    const std::string& name() const override { return name_; }
    const std::string& path() const { return path_; }
    void SetIdentity(std::string path);
    // Names an asset made at run time (it keeps an empty path).
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
    std::string path_;
};

class TextAsset : public Asset {
public:
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    void SetBytes(std::vector<uint8_t> bytes) { bytes_ = std::move(bytes); }

private:
    std::vector<uint8_t> bytes_;
};

class Resources {
public:
    using Loader = std::function<std::unique_ptr<Asset>(Resources& resources, std::string_view path)>;

    Resources(std::filesystem::path assets, std::filesystem::path overlay,
              std::filesystem::path generated = {});
    ~Resources();

    // The live runtime's resources.
    static Resources& Get();

    // Cached per path and kind; null when missing.
    template <class T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Get().LoadAs(typeid(T), path));
    }
    Asset* LoadAs(const std::type_info& kind, std::string_view path);

    // The first existing file among path + each ending: overlay, then assets, then generated.
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                const std::vector<std::string>& endings) const;
    std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file) const;
    // Resource paths of the files under `folder` (and its subfolders) with one of the endings, the ending
    // taken off; the overlay and the assets folder merged, sorted, each path once. Unsafe folders list
    // nothing.
    std::vector<std::string> List(std::string_view folder, const std::vector<std::string>& endings) const;

    void RegisterLoader(const std::type_info& kind, Loader loader);
    // A loader every Resources made from now on starts with (modules register theirs when they load).
    static void RegisterDefaultLoader(const std::type_info& kind, Loader loader);
    // Called on every load request (path, kind name); tests count loads with it.
    void SetLoadObserver(std::function<void(std::string_view path, std::string_view kind)> observer);
    // Drops cached assets (tests that rewrite files).
    void ClearCache();
    // Whether the data asset at `path` is having its fields read (a load of it now would close a cycle).
    bool IsLoadingData(std::string_view path) const;

    // Resource paths from data must stay inside the assets folder.
    static bool IsSafePath(std::string_view path);

    const std::filesystem::path& assetsDir() const { return assets_; }
    const std::filesystem::path& overlayDir() const { return overlay_; }
    const std::filesystem::path& generatedDir() const { return generated_; }

private:
    std::filesystem::path assets_;
    std::filesystem::path overlay_;
    std::filesystem::path generated_;
    std::map<std::type_index, Loader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> cache_;
    std::function<void(std::string_view, std::string_view)> observer_;
    std::vector<std::string> loadingData_;  // data assets being read, outermost first
};

}  // namespace engine
