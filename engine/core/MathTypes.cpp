/*
 * Converts between rotations and angles, and eases values toward a target. FromEuler and ToEuler
 * must agree on one axis order, so a change to either needs the same change in the other. The
 * scalar helpers keep no state; SmoothDamp's velocity lives with the caller, and its vector form
 * runs the scalar one on each axis.
 */
#include "engine/core/MathTypes.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat FromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -90 needs the added turn to become 270. A tiny negative rounds to
// exactly 360 after the addition, and the last test makes that 0.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
} // namespace

Vec3 ToEuler(const Quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[column][row].
    const Mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[2] is the rotated forward and its y is -sin(pitch), so a positive pitch looks down.
    // Rounding could pass 1, where asin gives NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinPitch);
    float y;
    float z;
    // Both atan2 pairs below carry the factor cos(pitch), which nears 0 here and would leave
    // mostly rounding noise.
    if (std::abs(sinPitch) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // At pitch 90 only yaw minus roll can be recovered: yaw 50 with roll 20 comes back as yaw
        // 30, roll 0.
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) {
        return kIdentity;
    }
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // `up` is zero or parallel to f, so another axis stands in; the 0.9 test picks one that
        // can't be parallel to f.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(Mat3(r, u, f));
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
    // The remainder lies within one turn, so one correction is enough: 350 to 10 gives -340, then
    // 20.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Critically damped spring solved with the usual rational approximation of exp(-x).
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) {
        return current;
    }
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // With smoothTime 0.5 and deltaTime 0.25, x is 1 and decay is 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

Vec3 ProjectOnPlane(Vec3 vector, Vec3 planeNormal) {
    const float lengthSquared = glm::dot(planeNormal, planeNormal);
    if (lengthSquared < 1e-12f) {
        return vector;
    }
    // Dividing by the squared length lets the normal have any length.
    return vector - planeNormal * (glm::dot(vector, planeNormal) / lengthSquared);
}

} // namespace engine::math
