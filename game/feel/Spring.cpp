#include "game/feel/Spring.h"

#include <algorithm>
#include <cmath>

namespace Vantor::Tessark {

namespace {

struct AxisState {
    float x;
    float v;
};

// One axis of m x'' = -k (x - end) - c x' advanced by `h` seconds in closed form, so that the
// result does not depend on how a stretch of time is cut into frames.
AxisState Advance(AxisState s, float end, float c, float k, float m, float h) {
    const double y0 = static_cast<double>(s.x) - end; // offset from the target
    const double v0 = s.v;
    const double t = h;
    const double alpha = c / (2.0 * m); // 1/s
    const double omega2 = static_cast<double>(k) / m;
    const double discriminant = alpha * alpha - omega2;
    double y = 0.0;
    double v = 0.0;
    if (k <= 0.0f) {
        // No spring, only damping (or nothing at all): the velocity decays.
        if (c > 0.0f) {
            const double rate = c / static_cast<double>(m);
            const double decay = std::exp(-rate * t);
            y = y0 + v0 * (1.0 - decay) / rate;
            v = v0 * decay;
        } else {
            y = y0 + v0 * t;
            v = v0;
        }
    } else if (std::fabs(discriminant) <= 1e-9 * omega2) {
        // Critically damped.
        const double b = v0 + alpha * y0;
        const double decay = std::exp(-alpha * t);
        y = (y0 + b * t) * decay;
        v = (b - alpha * (y0 + b * t)) * decay;
    } else if (discriminant < 0.0) {
        // Underdamped: a decaying oscillation.
        const double omega = std::sqrt(-discriminant);
        const double b = (v0 + alpha * y0) / omega;
        const double decay = std::exp(-alpha * t);
        const double cosine = std::cos(omega * t);
        const double sine = std::sin(omega * t);
        y = decay * (y0 * cosine + b * sine);
        v = decay * ((omega * b - alpha * y0) * cosine - (alpha * b + omega * y0) * sine);
    } else {
        // Overdamped: two decaying exponentials.
        const double root = std::sqrt(discriminant);
        const double r1 = -alpha + root;
        const double r2 = -alpha - root;
        const double c1 = (v0 - r2 * y0) / (r1 - r2);
        const double c2 = y0 - c1;
        const double e1 = std::exp(r1 * t);
        const double e2 = std::exp(r2 * t);
        y = c1 * e1 + c2 * e2;
        v = c1 * r1 * e1 + c2 * r2 * e2;
    }
    return {static_cast<float>(y + end), static_cast<float>(v)};
}

} // namespace

engine::Vec3 Spring::Evaluate(float deltaTime) {
    if (isFirstEvaluate) {
        currentValue = start;
        currentVelocity = initialVelocity;
        isFirstEvaluate = false;
    }
    float dt = deltaTime * settings.speed;
    if (!std::isfinite(dt) || !(dt > 0.0f) || !(settings.mass > 0.0f) || !std::isfinite(settings.damping) ||
        !std::isfinite(settings.stiffness) || settings.damping < 0.0f) {
        return currentValue;
    }
    dt += carriedTime;
    if (dt <= kMinDelta) {
        carriedTime = dt;
        return currentValue;
    }
    carriedTime = 0.0f;
    const float simulated = std::min(dt, kMaxSimulated);
    for (int axis = 0; axis < 3; ++axis) {
        const AxisState next = Advance({currentValue[axis], currentVelocity[axis]}, end[axis],
                                       settings.damping, settings.stiffness, settings.mass, simulated);
        currentValue[axis] = next.x;
        currentVelocity[axis] = next.v;
    }
    return currentValue;
}

} // namespace Vantor::Tessark
