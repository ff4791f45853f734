#pragma once

// A screenshot read back for end-to-end checks: pixels, means over regions, counts.

#include <array>
#include <cstdint>
#include <filesystem>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace e2e {

// The picture as RGB, with averages over pixel regions.
class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        if (!loaded) {
            return;
        }
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    SDL_Color At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Mean colour of the square of side 2 * half + 1 around (x, y).
    std::array<float, 3> Mean(int x, int y, int half) const {
        std::array<float, 3> sum{};
        int count = 0;
        for (int j = y - half; j <= y + half; ++j) {
            for (int i = x - half; i <= x + half; ++i) {
                const SDL_Color c = At(i, j);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++count;
            }
        }
        for (float& s : sum) {
            s /= static_cast<float>(count);
        }
        return sum;
    }
    // Pixels in the rectangle darker than `level` in every channel.
    int CountDark(int x0, int y0, int x1, int y1, int level) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = At(x, y);
                count += c.r < level && c.g < level && c.b < level;
            }
        }
        return count;
    }
    // Pixels in the rectangle brighter than `level` in every channel.
    int CountBright(int x0, int y0, int x1, int y1, int level) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = At(x, y);
                count += c.r > level && c.g > level && c.b > level;
            }
        }
        return count;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

} // namespace e2e
