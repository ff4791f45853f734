#pragma once

// The human's low-poly body: a shaped head with a face, a neck, a shirt open at the collar over
// what is worn under it, trousers with a belt, arms with hands and legs with shoes, under one
// "Body" node, in skin and clothes colours chosen by a seed, with a held weapon model that starts
// hidden. The parts are shared meshes (HumanMeshes), so a crowd draws in a few batches.
// The root stands on the ground at its origin, facing +Z; the body is 1.75 m tall and 0.55 m
// across the shoulders, so a capsule of radius 0.3 m and height 1.8 m centred 0.9 m up holds it.

#include <cstdint>

#include "content/kit/WeaponFamily.h"
#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
}

namespace content {

class HumanWalkCycle;

struct HumanLook {
    engine::Vec3 skin;
    engine::Vec3 hair;
    engine::Vec3 shirt;
    engine::Vec3 trousers;
    engine::Vec3 shoes;
    engine::Vec3 under; // worn under the shirt, showing at its open collar
};

// The same seed gives the same person; neighbouring seeds differ in skin, hair and clothes.
HumanLook HumanLookOf(uint32_t seed);

struct HumanBodyParts {
    engine::GameObject* body = nullptr; // every visible part is under it; the walk cycle bobs it
    engine::GameObject* head = nullptr;
    engine::GameObject* torso = nullptr;
    engine::GameObject* armLeft = nullptr; // pivots at the shoulders and hips: rotate about X
    engine::GameObject* armRight = nullptr;
    engine::GameObject* legLeft = nullptr;
    engine::GameObject* legRight = nullptr;
    engine::GameObject* weapon = nullptr; // "Weapon", in the right hand, inactive until armed
    HumanWalkCycle* walk = nullptr;       // added to `root`
};

// Builds the body under `root` (children "Body", "Body/Arm L", ..., "Body/Arm R/Weapon") and adds
// a HumanWalkCycle to `root`. The held model is of `weaponFamily`.
HumanBodyParts BuildHumanBody(engine::GameObject& root, const HumanLook& look,
                              WeaponFamily weaponFamily = WeaponFamily::Rifle);

// Part sizes and where they sit on a standing body, metres from the feet; the ragdoll and the
// player's fallen body use the same proportions.
namespace human {
inline constexpr float kHipHeight = 0.9f;
inline constexpr float kShoulderHeight = 1.45f;
inline constexpr float kHipSpread = 0.1f;       // each leg's pivot off the middle
inline constexpr float kShoulderSpread = 0.27f; // each arm's pivot off the middle
inline constexpr engine::Vec3 kLegSize{0.15f, 0.86f, 0.17f};
inline constexpr engine::Vec3 kArmSize{0.11f, 0.6f, 0.12f};
inline constexpr engine::Vec3 kTorsoSize{0.42f, 0.6f, 0.24f};
inline constexpr engine::Vec3 kHeadSize{0.25f, 0.27f, 0.25f};
inline constexpr float kHeadCentre = 1.62f;
// The right eye's and the nose's centres from the head's centre (the face is on +Z).
inline constexpr engine::Vec3 kEyeRight{0.045f, 0.02f, 0.113f};
inline constexpr engine::Vec3 kNose{0.0f, -0.02f, 0.12f};
} // namespace human

} // namespace content
