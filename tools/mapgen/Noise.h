#pragma once

// Integer-only randomness and noise, so that the maps and their pictures come out the same on
// every machine and compiler (no floating-point library calls behind them).

#include <cstdint>

namespace mapgen {

// splitmix64: small, fast and fully specified.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0); the modulo's tiny bias does not matter for level layout.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Percent(int percent) { return Below(100) < percent; }

private:
    uint64_t state_;
};

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    return h;
}

// 0..255 per pixel.
inline int WhiteNoise(int x, int y, uint32_t seed) {
    return static_cast<int>(Hash(x, y, seed) & 0xFFu);
}

// Smooth value noise 0..255 with lattice cells `cell` pixels wide, repeating every `period`
// lattice cells, so a picture `cell * period` pixels wide tiles without seams.
inline int ValueNoise(int x, int y, int cell, int period, uint32_t seed) {
    const int cx = x / cell, cy = y / cell;
    auto corner = [&](int i, int j) {
        return static_cast<int>(
            Hash(static_cast<uint32_t>(i % period), static_cast<uint32_t>(j % period), seed) & 0xFFu);
    };
    // Fractions in 1/256 with a smoothstep, all in integers.
    auto ease = [](int t) { return t * t * (768 - 2 * t) / 65536; };
    const int tx = ease((x % cell) * 256 / cell), ty = ease((y % cell) * 256 / cell);
    const int top = corner(cx, cy) * (256 - tx) + corner(cx + 1, cy) * tx;
    const int bottom = corner(cx, cy + 1) * (256 - tx) + corner(cx + 1, cy + 1) * tx;
    return (top * (256 - ty) + bottom * ty) / 65536;
}

// Three octaves of value noise, 0..255, tiling over `size` pixels (a power of two >= 32).
inline int FractalNoise(int x, int y, int size, int baseCell, uint32_t seed) {
    int sum = 0, weight = 0, w = 4;
    for (int cell = baseCell; cell >= 4 && w > 0; cell /= 2, w /= 2) {
        sum += ValueNoise(x, y, cell, size / cell, seed + static_cast<uint32_t>(cell)) * w;
        weight += w;
    }
    return weight ? sum / weight : 128;
}

inline uint8_t Clamp8(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace mapgen
