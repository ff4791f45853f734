/*
 * Samples three animation curves at one time into a vector; the count is tested first because the
 * curves are then indexed without bounds checks.
 */
#include "game/core/AnimationCurveUtilities.h"

namespace Vantor::Tessark {

engine::Vec3
AnimationCurveUtilities::EvaluateCurves(const std::vector<engine::AnimationCurve>* animationCurves,
                                        float time) {
    if (!animationCurves || animationCurves->size() != 3) {
        return engine::Vec3(0.0f);
    }
    const auto& curves = *animationCurves;
    return {curves[0].Evaluate(time), curves[1].Evaluate(time), curves[2].Evaluate(time)};
}

} // namespace Vantor::Tessark
