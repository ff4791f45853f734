/*
 * Samples a motion's location and rotation curves at a given time and finds how long the motion
 * lasts, leaving the multipliers to the caller.
 */
#include "game/feel/ACurves.h"

#include <algorithm>

#include "game/core/AnimationCurveUtilities.h"

namespace Vantor::Tessark {

engine::Vec3 ACurves::Location(float time) const {
    return AnimationCurveUtilities::EvaluateCurves(&locationCurves, time);
}

engine::Vec3 ACurves::Rotation(float time) const {
    return AnimationCurveUtilities::EvaluateCurves(&rotationCurves, time);
}

float ACurves::Length() const {
    // Starting from zero makes a motion without curves last 0 seconds.
    float length = 0.0f;
    for (const auto* curves : {&locationCurves, &rotationCurves}) {
        for (const engine::AnimationCurve& curve : *curves) {
            length = std::max(length, curve.Duration());
        }
    }
    return length;
}

} // namespace Vantor::Tessark
