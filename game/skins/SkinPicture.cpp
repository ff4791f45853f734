/*
 * Turns the bytes of a picture file into a texture, then scales a texture to fit a square face
 * with its proportions kept. DecodeSkinPicture runs its checks from cheap to costly and gives the
 * first one that fails as a reason worded for the player. FitIntoSquare works on the decoded RGBA
 * pixels, averaging when it shrinks and blending four neighbours when it doesn't. Both return null
 * on failure, and neither keeps state between calls.
 */
#include "game/skins/SkinPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/Texture.h"

std::shared_ptr<engine::Texture> DecodeSkinPicture(std::string_view bytes, const std::string& name,
                                                   std::string& reason) {
    // Cleared first, so a reason left from an earlier call can't survive a success.
    reason.clear();
    if (bytes.empty()) {
        reason = "the file is empty";
        return nullptr;
    }
    // A file of exactly the cap passes; the shift by 20 turns bytes into whole MB for the message.
    if (bytes.size() > engine::Texture::kMaxFileBytes) {
        reason = "the file is larger than " + std::to_string(engine::Texture::kMaxFileBytes >> 20) + " MB";
        return nullptr;
    }
    bool png = false;
    int width = 0, height = 0;
    const bool webp = engine::Texture::IsWebp(bytes);
    const bool sized = webp ? engine::Texture::ReadWebpSize(bytes, width, height)
                            : engine::Texture::ReadEncodedSize(bytes, png, width, height);
    if (!sized) {
        // The leading bytes only choose the wording: a file that starts like a JPG (FF D8) or PNG
        // but yields no size is called cut short, anything else not a picture.
        const bool known = webp ||
                           (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                            static_cast<unsigned char>(bytes[1]) == 0xD8) ||
                           (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0);
        reason = known ? "the picture is cut short before its size" : "not a PNG, JPG or WebP picture";
        return nullptr;
    }
    // Checked before Decode is given the bytes, so a small file that declares huge dimensions is
    // refused first.
    if (width <= 0 || height <= 0 || width > engine::Texture::kMaxDimension ||
        height > engine::Texture::kMaxDimension) {
        reason = std::to_string(width) + "x" + std::to_string(height) + " pixels is more than " +
                 std::to_string(engine::Texture::kMaxDimension) + " a side";
        return nullptr;
    }
    std::string detail;
    std::shared_ptr<engine::Texture> picture = engine::Texture::Decode(bytes, name, detail);
    if (!picture) {
        reason = webp ? "the WebP picture is damaged or animated" : "the picture data is damaged";
    }
    return picture;
}

std::shared_ptr<engine::Texture> FitIntoSquare(const engine::Texture& picture, int side) {
    const int w = picture.width, h = picture.height;
    // The loops below index the pixels unchecked, so the buffer must hold exactly four bytes per
    // pixel.
    if (w <= 0 || h <= 0 || side <= 0 || picture.pixels.size() != size_t(w) * size_t(h) * 4u) {
        return nullptr;
    }
    // The longer side fills the square: 400x200 into 128 gives scale 0.32, a 128x64 fit, left 0
    // and top 32. The lower clamp keeps a very thin picture at least one pixel wide or high.
    const double scale = static_cast<double>(side) / static_cast<double>(std::max(w, h));
    const int fitW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, side);
    const int fitH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, side);
    const int left = (side - fitW) / 2, top = (side - fitH) / 2;
    // Zero filled, so the bars around the fitted picture stay fully transparent.
    std::vector<uint8_t> out(size_t(side) * size_t(side) * 4u, 0);
    const uint8_t* src = picture.pixels.data();
    auto at = [&](int x, int y) { return src + (size_t(y) * size_t(w) + size_t(x)) * 4u; };
    for (int dy = 0; dy < fitH; ++dy) {
        for (int dx = 0; dx < fitW; ++dx) {
            double sum[4] = {0, 0, 0, 0};
            if (scale < 1.0) {
                // Every source pixel whose centre falls in this face pixel's footprint.
                const int x0 = std::clamp(static_cast<int>(dx / scale), 0, w - 1);
                // The lower bound x0 + 1 means at least one column is read, so count is never
                // zero. At scale 0.32, dx = 1 covers columns 3 to 5 (3.125 and 6.25 truncated).
                const int x1 = std::clamp(static_cast<int>((dx + 1) / scale), x0 + 1, w);
                const int y0 = std::clamp(static_cast<int>(dy / scale), 0, h - 1);
                const int y1 = std::clamp(static_cast<int>((dy + 1) / scale), y0 + 1, h);
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        const uint8_t* p = at(x, y);
                        // Colours are weighted by alpha, so the hidden colour of transparent
                        // pixels can't bleed into the edges: opaque red beside a clear pixel
                        // averages to full red at alpha 128.
                        const double a = p[3];
                        sum[0] += p[0] * a;
                        sum[1] += p[1] * a;
                        sum[2] += p[2] * a;
                        sum[3] += a;
                    }
                }
                const double count = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
                uint8_t* o = out.data() + (size_t(top + dy) * size_t(side) + size_t(left + dx)) * 4u;
                for (int c = 0; c < 3; ++c) {
                    o[c] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(sum[c] / sum[3])) : 0;
                }
                // Alpha is divided by the pixel count, while colours are divided by the alpha sum.
                o[3] = static_cast<uint8_t>(std::lround(sum[3] / count));
                continue;
            }
            // Maps pixel centres to pixel centres, clamped at the borders. Enlarging 2 pixels to
            // 4, dx = 1 gives 0.25: three quarters of pixel 0 and one quarter of pixel 1. At scale
            // 1 the fractions are zero and one tap carries all the weight.
            const double sx = std::clamp((dx + 0.5) / scale - 0.5, 0.0, double(w - 1));
            const double sy = std::clamp((dy + 0.5) / scale - 0.5, 0.0, double(h - 1));
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double fx = sx - x0, fy = sy - y0;
            const struct {
                int x, y;
                double weight;
            } taps[4] = {{x0, y0, (1 - fx) * (1 - fy)},
                         {x1, y0, fx * (1 - fy)},
                         {x0, y1, (1 - fx) * fy},
                         {x1, y1, fx * fy}};
            for (const auto& tap : taps) {
                const uint8_t* p = at(tap.x, tap.y);
                const double a = p[3] * tap.weight;
                sum[0] += p[0] * a;
                sum[1] += p[1] * a;
                sum[2] += p[2] * a;
                sum[3] += a;
            }
            uint8_t* o = out.data() + (size_t(top + dy) * size_t(side) + size_t(left + dx)) * 4u;
            for (int c = 0; c < 3; ++c) {
                o[c] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(sum[c] / sum[3])) : 0;
            }
            // The four weights add up to 1, so the alpha sum needs no division.
            o[3] = static_cast<uint8_t>(std::lround(sum[3]));
        }
    }
    auto face = engine::Texture::FromPixels(side, side, std::move(out), picture.name);
    if (face) {
        face->repeat = false;
    }
    return face;
}
