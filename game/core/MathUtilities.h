#pragma once

#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

class MathUtilities {
public:
    static bool IsBigger(float value, float otherValue, float tolerance) {
        return value > otherValue + tolerance;
    }
    static bool Equals(float value, float otherValue, float tolerance);
    // n(normal x n(direction x up)), n() normalising vectors longer than 0.00001 and zeroing others.
    static engine::Vec3 GetTangentToPlane(engine::Vec3 direction, engine::Vec3 normal, engine::Vec3 up);
};

} // namespace Vantor::Tessark
