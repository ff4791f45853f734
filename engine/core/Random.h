#pragma once

#include <cstdint>

#include "engine/core/MathTypes.h"

namespace engine {

// The process-wide uniform random source. One seed makes a whole run reproducible: the
// generator and the way numbers are drawn from it are our own, not the standard library's
// implementation-defined distributions.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t GetSeed();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    // A point inside the sphere of radius 1, uniformly.
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    static uint64_t NextBits();
};

} // namespace engine
