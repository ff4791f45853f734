/*
 * Draws every number from one shared generator, whose state advances with each draw, so a run
 * repeats only if the seed and the order of calls are both the same. The integer, float and point
 * functions are all built on its 64-bit output.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
    uint64_t s[4];
    uint64_t seed = 0;

    // Advances `x` and returns a scrambled copy. Successive calls give different words, so even
    // seed 0 cannot leave the state all zero, a state the generator would never get out of.
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // `k` must be from 1 to 63, since shifting by 64 is undefined.
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void Reseed(uint64_t value) {
        seed = value;
        uint64_t x = value;
        for (uint64_t& word : s) {
            word = SplitMix(x);
        }
    }
    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

// Created on first use with seed 0, so draws made before any Seed call are repeatable too.
Generator& Gen() {
    static Generator generator = [] {
        Generator g{};
        g.Reseed(0);
        return g;
    }();
    return generator;
}

} // namespace

void Random::Seed(uint64_t seed) {
    Gen().Reseed(seed);
}

uint64_t Random::GetSeed() {
    return Gen().seed;
}

uint64_t Random::NextBits() {
    return Gen().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened before subtracting, because the distance between two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps 32 random bits onto the span without a modulo's bias towards low values.
    const uint64_t bits = Gen().Next() >> 32;
    // For the range 10 to 16 the span is 6; bits of 0x80000000 are half of 2^32 and give 3, so the
    // result is 13. The largest bits give 5, so 16 is never returned.
    return static_cast<int>(minInclusive + static_cast<int64_t>((bits * span) >> 32));
}

float Random::Value() {
    // 24 bits: every value is exact in a float, and 1 is reachable.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

// Draws points in the enclosing cube until one falls inside the sphere, which keeps the density
// even. The number of draws used therefore varies from call to call.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

} // namespace engine
