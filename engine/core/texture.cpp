/*
 * Lends out render textures from a pool held as a service of the current runtime. A request reuses
 * a free texture of exactly the same size or makes a new one, and a release only marks the texture
 * free again. The pool keeps ownership throughout, so callers hold borrowed pointers.
 */
#include "engine/core/texture.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// The runtime's temporaries, free ones kept for reuse.
class RenderTexturePool : public RuntimeService {
public:
    explicit RenderTexturePool(Runtime&) {}

    RenderTexture* Get(int width, int height) {
        for (auto& t : all_) {
            if (!t->handedOut_ && t->width == width && t->height == height) return HandOut(*t);
        }
        auto made = std::make_unique<RenderTexture>(width, height);
        made->temporary_ = true;
        // The number is the pool size before this one is added, plus one: the first 64 by 32
        // texture becomes "TempBuffer 1 64x32".
        made->SetName(fmt::format("TempBuffer {} {}x{}", all_.size() + 1, width, height));
        all_.push_back(std::move(made));
        return HandOut(*all_.back());
    }

    void Release(RenderTexture* t) {
        if (!t || !t->temporary_ || !t->handedOut_) {
            Debug::LogError(
                fmt::format("RenderTexture.ReleaseTemporary: \"{}\" is not a temporary handed out",
                            t ? t->name() : std::string("null")));
            return;
        }
        // The texture stays in the list, so a later Get of the same size may return this very
        // pointer to another caller.
        t->handedOut_ = false;
        --live_;
    }

    int live() const { return live_; }

private:
    RenderTexture* HandOut(RenderTexture& t) {
        t.handedOut_ = true;
        ++live_;
        return &t;
    }

    std::vector<std::unique_ptr<RenderTexture>> all_;
    int live_ = 0;
};

RenderTexture* RenderTexture::GetTemporary(int width, int height) {
    // Sizes below 1 are raised to 1, so 0 by -5 asks for a 1 by 1 texture.
    return Runtime::Current().Service<RenderTexturePool>().Get(std::max(width, 1), std::max(height, 1));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    Runtime::Current().Service<RenderTexturePool>().Release(texture);
}

int RenderTexture::LiveTemporaryCount() {
    auto* pool = Runtime::Current().FindService<RenderTexturePool>();
    return pool ? pool->live() : 0;
}

}  // namespace engine
