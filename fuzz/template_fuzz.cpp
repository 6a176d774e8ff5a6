// Feeds arbitrary text to template instancing, as a template or scene file is read: parsed, built under
// the scene, its objects stepped through one frame and destroyed. Every outcome is a tree of objects or an
// error on the log naming the template: no crash, no hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "fuzz/scratch_folder.h"

namespace {

engine::Runtime& TheRuntime() {
    static std::unique_ptr<engine::Runtime> runtime = [] {
        // Made before the runtime, so it is removed after the runtime is gone.
        const auto& data =
            fuzz_support::ScratchFolder("template_fuzz", std::filesystem::temp_directory_path());
        engine::RuntimeOptions options;
        options.dataDir = data;
        options.overlay = FUZZ_TEST_ASSETS_DIR;
        options.seed = 1;
        return std::make_unique<engine::Runtime>(options);
    }();
    return *runtime;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogStream::SetEcho(false);
    TheRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& runtime = TheRuntime();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto prefab = engine::ParsePrefab(text, "Fuzz/Template")) {
        if (engine::GameObject* root = engine::Instantiate(*prefab)) engine::Object::Destroy(root);
    }
    runtime.Step(1.0 / 60.0);
    return 0;
}
