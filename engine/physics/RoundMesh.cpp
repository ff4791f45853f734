#include "engine/physics/RoundMesh.h"

#include <cmath>

namespace engine {

void AppendCapsuleTriangles(const Mat4& frame, float radius, float cylinderHeight, std::vector<Vec3>& out) {
    constexpr int kSegments = 12; // around Y
    constexpr int kRings = 6;     // pole to pole, split at the equator for the cylinder
    constexpr float kPi = 3.14159265358979f;
    const float half = 0.5f * cylinderHeight;
    auto point = [&](int ring, int segment, float offset) {
        const float polar = kPi * static_cast<float>(ring) / kRings; // 0 at the top
        const float azimuth = 2.0f * kPi * static_cast<float>(segment) / kSegments;
        const float y = std::cos(polar) * radius + offset;
        const float r = std::sin(polar) * radius;
        return Vec3(frame * Vec4(r * std::cos(azimuth), y, r * std::sin(azimuth), 1.0f));
    };
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) { // a, b upper ring; c, d lower
        out.insert(out.end(), {a, b, c, a, c, d});
    };
    for (int ring = 0; ring < kRings; ++ring) {
        const float offset = ring < kRings / 2 ? half : -half; // upper or lower cap
        for (int s = 0; s < kSegments; ++s) {
            quad(point(ring, s, offset), point(ring, s + 1, offset), point(ring + 1, s + 1, offset),
                 point(ring + 1, s, offset));
        }
        if (ring == kRings / 2 - 1 && half > 0.0f) {
            // The cylinder between the two equators.
            for (int s = 0; s < kSegments; ++s) {
                quad(point(kRings / 2, s, half), point(kRings / 2, s + 1, half),
                     point(kRings / 2, s + 1, -half), point(kRings / 2, s, -half));
            }
        }
    }
}

} // namespace engine
