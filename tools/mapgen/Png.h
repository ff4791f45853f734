#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mapgen {

// An RGB picture, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// A PNG file of `picture`. The pixels go in stored (uncompressed) deflate blocks, so the bytes
// depend on the pixels alone, never on a compressor's version.
std::vector<uint8_t> EncodePng(const Picture& picture);

} // namespace mapgen
