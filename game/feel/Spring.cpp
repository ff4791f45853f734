#include "game/feel/Spring.h"

#include <cmath>

namespace Vantor::Tessark {

Spring::SubSteps Spring::Split(float dt, float stepSize) {
    if (!std::isfinite(dt) || dt <= kMinDelta || !(stepSize > 0.0f)) {
        return {};
    }
    if (dt <= stepSize) {
        const float first = dt - kMinDelta;
        if (first >= kMinDelta) {
            // ceil(dt / first) is 2 here: one sub-step of `first` and the remainder.
            return {2, first, dt - first};
        }
        // 1 ms < dt < 2 ms: the plain count would be 3 or more; the same two pieces, reordered.
        return {2, kMinDelta, dt - kMinDelta};
    }
    const float simulated = std::fmin(dt, stepSize * static_cast<float>(kMaxSubSteps));
    const int count = static_cast<int>(std::ceil(simulated / stepSize));
    const float last = simulated - stepSize * static_cast<float>(count - 1);
    // Rounding can leave a last piece of (almost) nothing; fold it into the one before.
    if (last <= 1e-6f && count > 1) {
        return {count - 1, stepSize, stepSize + last};
    }
    return {count, stepSize, last};
}

engine::Vec3 Spring::Evaluate(float deltaTime) {
    if (isFirstEvaluate) {
        currentValue = start;
        currentVelocity = initialVelocity;
        currentAcceleration = engine::Vec3(0.0f);
        isFirstEvaluate = false;
    }
    const SubSteps steps = Split(deltaTime * settings.speed, stepSize);
    if (steps.count == 0 || !(settings.mass > 0.0f)) {
        return currentValue;
    }
    engine::Vec3 x = currentValue;
    engine::Vec3 v = currentVelocity;
    engine::Vec3 a = currentAcceleration;
    const float c = settings.damping;
    const float k = settings.stiffness;
    const float inverseMass = 1.0f / settings.mass;
    for (int i = 0; i < steps.count; ++i) {
        const float h = i == steps.count - 1 ? steps.last : steps.size;
        x += v * h + a * (h * h * 0.5f);
        const engine::Vec3 next = (-c * v - k * (x - end)) * inverseMass;
        v += (a + next) * (h * 0.5f);
        a = next;
    }
    currentValue = x;
    currentVelocity = v;
    currentAcceleration = a;
    return currentValue;
}

} // namespace Vantor::Tessark
