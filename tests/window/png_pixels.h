// A PNG the window drew, read back as RGBA bytes, and the pixel queries the window tests make on it.
// Screen points and rectangles are the engine's (origin bottom-left, in pixels); rows count from the
// picture's top, as the file stores them. A file that does not load leaves the pixels empty (loaded() is
// false): a test asserts on that before it queries.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/math.h"

namespace testing_support {

class PngPixels {
public:
    PngPixels() = default;
    explicit PngPixels(const std::filesystem::path& file) {
        if (SDL_Surface* read = IMG_Load(file.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(read);
        }
    }
    ~PngPixels() {
        if (s_) SDL_FreeSurface(s_);
    }
    PngPixels(const PngPixels&) = delete;
    PngPixels& operator=(const PngPixels&) = delete;
    PngPixels(PngPixels&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    PngPixels& operator=(PngPixels&& o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }

    bool loaded() const { return s_ != nullptr; }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }

    // The pixel at a column and a row from the top (both on the picture).
    SDL_Color Pixel(int x, int row) const {
        const auto* p = static_cast<const Uint8*>(s_->pixels) + static_cast<std::ptrdiff_t>(row) * s_->pitch +
                        static_cast<std::ptrdiff_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel at a screen point; a point off the picture fails the test and answers a blank colour.
    SDL_Color At(engine::Vector2 screen) const {
        const int x = static_cast<int>(screen.x), row = height() - 1 - static_cast<int>(screen.y);
        if (x < 0 || row < 0 || x >= width() || row >= height()) {
            ADD_FAILURE() << "(" << screen.x << ", " << screen.y << ") is off the picture";
            return {};
        }
        return Pixel(x, row);
    }
    SDL_Color At(engine::Vector3 screen) const { return At(engine::Vector2{screen.x, screen.y}); }
    // The brightness (0 to 765) of the pixel nearest to the screen point on the picture.
    int Brightness(engine::Vector2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width() - 1);
        const int row = std::clamp(height() - 1 - static_cast<int>(screen.y), 0, height() - 1);
        return Brightness(Pixel(x, row));
    }
    static int Brightness(SDL_Color c) { return c.r + c.g + c.b; }

    // The pixels for which `pred(SDL_Color)` holds in columns [x0, x1) and rows [row0, row1) from the top,
    // clipped to the picture.
    template <class Pred>
    int CountRows(int x0, int row0, int x1, int row1, Pred pred) const {
        int n = 0;
        for (int row = std::max(0, row0); row < std::min(height(), row1); ++row) {
            for (int x = std::max(0, x0); x < std::min(width(), x1); ++x)
                n += pred(Pixel(x, row)) ? 1 : 0;
        }
        return n;
    }
    // The same over the whole picture, and inside a screen rectangle.
    template <class Pred>
    int Count(Pred pred) const {
        return CountRows(0, 0, width(), height(), pred);
    }
    template <class Pred>
    int Count(const engine::Rect& screen, Pred pred) const {
        return CountRows(static_cast<int>(screen.x), height() - static_cast<int>(screen.yMax()),
                         static_cast<int>(screen.xMax()), height() - static_cast<int>(screen.y), pred);
    }

    // Pixels brighter than `level` in each channel in columns [x0, x1) and rows [row0, row1) from the top.
    static auto BrighterThan(int level) {
        return [level](SDL_Color c) { return c.r > level && c.g > level && c.b > level; };
    }
    int CountBright(int x0, int row0, int x1, int row1, int level = 200) const {
        return CountRows(x0, row0, x1, row1, BrighterThan(level));
    }

    // Pixels within `tolerance` of the colour in each channel: over the whole picture, inside a screen
    // rectangle, and as a share of the rectangle's pixels on the picture.
    int CountNear(SDL_Color want, int tolerance) const {
        return Count([&](SDL_Color c) { return Near(c, want, tolerance); });
    }
    int CountNear(const engine::Rect& screen, engine::Color want, int tolerance) const {
        const SDL_Color bytes = Bytes(want);
        return Count(screen, [&](SDL_Color c) { return Near(c, bytes, tolerance); });
    }
    double ShareNear(const engine::Rect& screen, engine::Color want, int tolerance) const {
        const int all = Count(screen, [](SDL_Color) { return true; });
        return all > 0 ? static_cast<double>(CountNear(screen, want, tolerance)) / all : 0;
    }

    static bool Near(SDL_Color got, SDL_Color want, int tolerance) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }
    // A colour's bytes as the window writes them.
    static SDL_Color Bytes(engine::Color c) {
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }

private:
    SDL_Surface* s_ = nullptr;
};

}  // namespace testing_support
