#pragma once

// Conversions between engine math and Bullet's. Physics area only: nothing outside
// engine/physics includes a Bullet header.

#include <btBulletDynamicsCommon.h>

#include "engine/core/MathTypes.h"

namespace engine::bullet {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

} // namespace engine::bullet
