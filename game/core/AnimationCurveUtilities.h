#pragma once

#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathTypes.h"

namespace Vantor::Tessark {

class AnimationCurveUtilities {
public:
    // (curve 0, curve 1, curve 2) at `time` for exactly three curves; zero for none or any other count.
    static engine::Vec3 EvaluateCurves(const std::vector<engine::AnimationCurve>* animationCurves,
                                       float time);
};

} // namespace Vantor::Tessark
