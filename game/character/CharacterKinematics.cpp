/*
 * Solves a two-bone reach for each arm by editing the world rotations of its bones in place.
 * OnFrame samples the two grip strengths, and OnAfterFrame passes them through Compute, which
 * scales each arm's own weights before ComputeOnce poses that arm. Within ComputeOnce the order
 * matters: the elbow bends first, the shoulder then aims the arm, the hint swings the elbow, and
 * the hand's rotation is set last because each earlier turn carries the hand along.
 */
#include "game/character/CharacterKinematics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "game/character/AHashes.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

namespace {

using engine::Quat;
using engine::Vec3;

float SqrLength(Vec3 v) {
    return glm::dot(v, v);
}

// Unit length, or zero for a vector too short to have a direction.
Vec3 NormalizedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

// The shortest rotation that turns `from` onto `to`; none for a zero vector.
Quat FromToRotation(Vec3 from, Vec3 to) {
    if (SqrLength(from) < CharacterKinematics::kSqrEpsilon ||
        SqrLength(to) < CharacterKinematics::kSqrEpsilon) {
        return engine::math::kIdentity;
    }
    const Vec3 u = glm::normalize(from);
    const Vec3 v = glm::normalize(to);
    const float d = glm::dot(u, v);
    if (d < -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis square to both.
        Vec3 axis = glm::cross(engine::math::kRight, u);
        // The cross product with right vanishes when u itself runs along right; up cannot be
        // parallel to u as well.
        if (SqrLength(axis) < 1e-6f) {
            axis = glm::cross(engine::math::kUp, u);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(u, v);
    // Normalising (1 + cos, cross product) gives the half-angle quaternion without trigonometry:
    // at 90 degrees it is (1, axis) / sqrt(2), the cosine and sine of 45 degrees.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

// Normalised linear interpolation along the shorter way round.
Quat Nlerp(Quat from, Quat to, float t) {
    // A quaternion and its negative are the same rotation, so flipping the sign only picks the
    // shorter arc.
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    const Quat mixed = from * (1.0f - t) + to * t;
    const float length = glm::length(mixed);
    return length > std::numeric_limits<float>::min() ? mixed / length : engine::math::kIdentity;
}

Vec3 RejectFrom(Vec3 v, Vec3 unitNormal) {
    return v - unitNormal * glm::dot(v, unitNormal);
}

} // namespace

float CharacterKinematics::TriangleAngle(float aLen, float aLen1, float aLen2) {
    // Law of cosines: sides 3 and 4 with 5 opposite give 0, a right angle. The clamp handles
    // lengths that form no triangle: 1 and 1 with 3 opposite give -3.5, held at -1, so the angle
    // is pi and the arm goes straight. Both adjacent sides must be non-zero.
    const float c =
        std::clamp((aLen1 * aLen1 + aLen2 * aLen2 - aLen * aLen) / (aLen1 * aLen2) * 0.5f, -1.0f, 1.0f);
    return std::acos(c);
}

void CharacterKinematics::OnFrame() {
    if (!characterAnimator) {
        return;
    }
    alphaLeft = characterAnimator->GetFloat(AHashes::AlphaIKHandLeft);
    alphaRight = characterAnimator->GetFloat(AHashes::AlphaIKHandRight);
}

void CharacterKinematics::OnAfterFrame() {
    if (!characterAnimator) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    Compute(alphaLeft, alphaRight);
}

void CharacterKinematics::Compute(float weightLeft, float weightRight) {
    ComputeOnce(armLeftHierarchy, armLeftTarget, armLeftWeightPosition * weightLeft,
                armLeftWeightRotation * weightLeft);
    ComputeOnce(armRightHierarchy, armRightTarget, armRightWeightPosition * weightRight,
                armRightWeightRotation * weightRight);
}

void CharacterKinematics::ComputeOnce(const std::vector<engine::Ref<engine::GameObject>>& hierarchy,
                                      const engine::Ref<engine::GameObject>& target, float weightPosition,
                                      float weightRotation) {
    // An arm without its three bones or a weapon without a grip point is left as animated.
    if (hierarchy.size() < 3 || !hierarchy[0] || !hierarchy[1] || !hierarchy[2] || !target) {
        return;
    }
    engine::Transform& root = hierarchy[0]->GetTransform();
    engine::Transform& middle = hierarchy[1]->GetTransform();
    engine::Transform& tip = hierarchy[2]->GetTransform();
    const engine::Transform& goal = target->GetTransform();

    // Taken before any bone moves, so the blend starts from the animated hand rotation.
    const Quat tipRotation =
        Nlerp(tip.GetRotation(), goal.GetRotation(), engine::math::Clamp01(weightRotation));
    // The hint is shared by both arms and depends on weightHint alone, so it also acts when the
    // position weight is 0.
    const bool hasHint = hint && weightHint > 0.0f;
    const float wp = engine::math::Clamp01(weightPosition);

    const Vec3 a = root.GetPosition();
    const Vec3 b = middle.GetPosition();
    const Vec3 c = tip.GetPosition();
    const Vec3 ab = b - a;
    const Vec3 bc = c - b;
    const float abLen = glm::length(ab);
    const float bcLen = glm::length(bc);
    // At weight 0 this is the hand's current position, so the elbow and shoulder turns below come
    // out as no turn.
    const Vec3 t = c + (goal.GetPosition() - c) * wp;
    const Vec3 at = t - a;

    const float oldAngle = TriangleAngle(glm::length(c - a), abLen, bcLen);
    const float newAngle = TriangleAngle(glm::length(at), abLen, bcLen);

    // A straight arm has no bend plane of its own: take the hint's, then the goal's, then up.
    Vec3 axis = glm::cross(ab, bc);
    if (SqrLength(axis) < kSqrEpsilon) {
        axis = hasHint ? glm::cross(hint->GetTransform().GetPosition() - a, bc) : Vec3(0.0f);
        if (SqrLength(axis) < kSqrEpsilon) {
            axis = glm::cross(at, bc);
        }
        if (SqrLength(axis) < kSqrEpsilon) {
            axis = engine::math::kUp;
        }
    }
    axis = NormalizedOrZero(axis);

    if (SqrLength(axis) > 0.0f) {
        // A positive turn about ab x bc folds the forearm further: going from 120 degrees inside
        // the elbow to 90 turns it by 30.
        middle.SetRotation(glm::angleAxis(oldAngle - newAngle, axis) * middle.GetRotation());
    }

    // Read again because bending the elbow has moved the hand; the shoulder turn must start from
    // the new direction.
    const Vec3 acNow = tip.GetPosition() - a;
    root.SetRotation(FromToRotation(acNow, at) * root.GetRotation());

    if (hasHint && SqrLength(acNow) > 0.0f) {
        // The shoulder turn kept the arm's reach, so the length of acNow still normalises this
        // vector.
        const Vec3 n = (tip.GetPosition() - a) / glm::length(acNow);
        const Vec3 p = RejectFrom(middle.GetPosition() - a, n);
        const float reach = abLen + bcLen;
        // A nearly straight arm has no dependable elbow direction. With a reach of 0.6, the elbow
        // must stand about 0.019 off the line before it is swung.
        if (SqrLength(p) > reach * reach * 0.001f) {
            const Vec3 h = RejectFrom(hint->GetTransform().GetPosition() - a, n);
            if (SqrLength(h) > 0.0f) {
                // Both offsets are square to n, so their cross product lies along the
                // shoulder-to-hand line, and a turn about that line leaves the hand in place.
                Quat q = FromToRotation(p, h);
                // Scaling only the vector part and normalising weakens the swing, though not in
                // exact proportion: at weight 0.5 a 90 degree swing becomes about 53.
                q.x *= weightHint;
                q.y *= weightHint;
                q.z *= weightHint;
                const float length = glm::length(q);
                q = length >= std::numeric_limits<float>::min() ? q / length : engine::math::kIdentity;
                root.SetRotation(q * root.GetRotation());
            }
        }
    }

    tip.SetRotation(tipRotation);
}

} // namespace Vantor::Tessark
