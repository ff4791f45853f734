#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

// Triangles approximating an upright capsule (a sphere when cylinderHeight is 0) centred on
// the frame's origin, wound outwards by cross(b - a, c - a). Physics area helper.
void AppendCapsuleTriangles(const Mat4& frame, float radius, float cylinderHeight, std::vector<Vec3>& out);

} // namespace engine
