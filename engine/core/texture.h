// Textures: the base of pictures the engine can show, and render textures that cameras draw into.
//
// RenderTexture::GetTemporary(w, h) hands out a texture of that size from the runtime's pool (a released one
// of the same size is handed out again); ReleaseTemporary gives it back. Releasing one that is not out (never
// handed out, or released already) logs an error and changes nothing. LiveTemporaryCount() tells how many
// are out. The pool owns them all: a handle to one stays valid until the runtime ends. A camera whose
// targetTexture is set draws into it instead of the screen (in the window; headless nothing draws), and a
// raw image shows it.
#pragma once

#include "engine/core/math.h"
#include "engine/resources/resources.h"

namespace engine {

class Texture : public Asset {
public:
    Texture() = default;
    Texture(int w, int h) : width(w), height(h) {}
    int width = 0;
    int height = 0;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int w, int h) : Texture(w, h) {}

    static RenderTexture* GetTemporary(int width, int height);
    static void ReleaseTemporary(RenderTexture* texture);
    // Temporaries handed out and not yet released.
    static int LiveTemporaryCount();

    bool isTemporary() const { return temporary_; }
    bool isHandedOut() const { return handedOut_; }

private:
    friend class RenderTexturePool;
    bool temporary_ = false;
    bool handedOut_ = false;
};

}  // namespace engine
