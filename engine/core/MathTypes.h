#pragma once

// Engine math: GLM types with the game's conventions. World units are metres; Y is up, +Z is
// forward and +X is right (the renderer mirrors Z into GL's eye space). Angles are degrees
// unless a name says radians. Euler angles apply roll (Z), then pitch (X), then yaw (Y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

namespace math {

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

Quat FromEuler(Vec3 degrees);
// Degrees, each in [0, 360).
Vec3 ToEuler(const Quat& rotation);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

float Clamp01(float value);
float Lerp(float a, float b, float t); // t clamped to [0, 1]
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Critically damped approach of `target`; `velocity` is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);
Vec3 ProjectOnPlane(Vec3 vector, Vec3 planeNormal);

} // namespace math
} // namespace engine
