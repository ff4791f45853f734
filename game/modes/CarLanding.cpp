#include "game/modes/CarLanding.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vec3;

constexpr int kMaxPassThrough = 16; // bodies a ground probe may pass before it gives up

// The union of the body's solid boxes, in its local axes.
struct Shape {
    Vec3 centre{0.0f};
    Vec3 half{0.0f};
};

std::optional<Shape> SolidShape(const engine::GameObject& body) {
    std::vector<engine::BoxCollider*> boxes;
    body.GetComponents(boxes);
    bool any = false;
    Vec3 low(0.0f), high(0.0f);
    for (const engine::BoxCollider* box : boxes) {
        if (box->IsTrigger()) {
            continue;
        }
        const Vec3 half = 0.5f * glm::abs(box->GetSize());
        const Vec3 a = box->GetCenter() - half, b = box->GetCenter() + half;
        low = any ? glm::min(low, a) : a;
        high = any ? glm::max(high, b) : b;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return Shape{0.5f * (low + high), 0.5f * (high - low) + Vec3(CarLanding::kMargin)};
}

bool IsOwn(const engine::Collider& collider, const engine::GameObject& body) {
    const engine::Rigidbody* own = body.GetComponent<engine::Rigidbody>();
    return &collider.GetGameObject() == &body || (own && collider.GetAttachedRigidbody() == own) ||
           collider.GetTransform().IsChildOf(body.GetTransform());
}

// The height of the map's ground under `at`, between kProbeAbove over it and kProbeBelow under
// it. Only static colliders are ground: a ray that meets a body (a nextbot, a box) goes on below it.
std::optional<float> GroundUnder(const engine::PhysicsWorld& world, Vec3 at) {
    Vec3 from = at + Vec3(0.0f, CarLanding::kProbeAbove, 0.0f);
    const float bottom = at.y - CarLanding::kProbeBelow;
    for (int i = 0; i < kMaxPassThrough && from.y > bottom; ++i) {
        engine::RaycastHit hit;
        if (!world.Raycast(from, Vec3(0.0f, -1.0f, 0.0f), hit, from.y - bottom)) {
            return std::nullopt;
        }
        if (hit.collider && hit.collider->IsStatic()) {
            return hit.point.y;
        }
        from = hit.point - Vec3(0.0f, 0.01f, 0.0f);
    }
    return std::nullopt;
}

// Whether the segment from `from` to `to` crosses a static collider (bodies it meets are passed).
bool Blocked(const engine::PhysicsWorld& world, Vec3 from, Vec3 to) {
    const float length = glm::length(to - from);
    if (length < 1e-4f) {
        return false;
    }
    const Vec3 direction = (to - from) / length;
    float travelled = 0.0f;
    for (int i = 0; i < kMaxPassThrough; ++i) {
        engine::RaycastHit hit;
        if (!world.Raycast(from + travelled * direction, direction, hit, length - travelled)) {
            return false;
        }
        if (hit.collider && hit.collider->IsStatic()) {
            return true;
        }
        travelled += hit.distance + 0.01f;
        if (travelled >= length) {
            return false;
        }
    }
    return false;
}

} // namespace

Vec3 CarLanding::Exit(engine::PhysicsWorld& world, const engine::GameObject& body, Vec3 exitPoint) {
    const engine::Transform& at = body.GetTransform();
    const Vec3 cabin = at.GetPosition() + kCabinHeight * at.Up();
    const Vec3 local = at.InverseTransformPoint(exitPoint);
    const Vec3 candidates[] = {
        exitPoint,
        at.TransformPoint(Vec3(-local.x, local.y, local.z)),
        cabin + Vec3(0.0f, kAboveRoof, 0.0f),
    };
    world.SyncTransforms();
    std::vector<engine::Collider*> found;
    for (const Vec3& spot : candidates) {
        if (!std::isfinite(spot.x) || !std::isfinite(spot.y) || !std::isfinite(spot.z) ||
            Blocked(world, cabin, spot)) {
            continue;
        }
        world.OverlapBox(spot + Vec3(0.0f, kPersonLift + kPersonHalf.y, 0.0f), kPersonHalf,
                         engine::math::kIdentity, found);
        const bool fits = std::none_of(found.begin(), found.end(), [&](const engine::Collider* collider) {
            return !IsOwn(*collider, body);
        });
        if (fits) {
            return spot;
        }
    }
    return exitPoint;
}

float CarLanding::RingStepFor(const engine::GameObject& body) {
    const std::optional<Shape> shape = SolidShape(body);
    return shape ? 2.0f * std::max(shape->half.x, shape->half.z) + kMargin : kRingStep;
}

Vec3 CarLanding::Find(engine::PhysicsWorld& world, const engine::GameObject& body, Vec3 wanted,
                      engine::Quat rotation, Vec3 ahead, float ringStep, int rings) {
    const std::optional<Shape> shape = SolidShape(body);
    if (!shape || !std::isfinite(wanted.x) || !std::isfinite(wanted.y) || !std::isfinite(wanted.z) ||
        !std::isfinite(ringStep) || ringStep <= 0.0f) {
        return wanted;
    }
    world.SyncTransforms(); // things placed this frame
    std::vector<engine::Collider*> found;
    // The shape is tried a margin clear of the ground it stands on: a body whose boxes reach
    // down to its root (a nextbot's, a crate's) would otherwise always touch the floor.
    const Vec3 clearance(0.0f, 2.0f * kMargin, 0.0f);
    const auto free = [&](Vec3 root) {
        world.OverlapBox(root + clearance + rotation * shape->centre, shape->half, rotation, found);
        return std::all_of(found.begin(), found.end(),
                           [&](const engine::Collider* collider) { return IsOwn(*collider, body); });
    };

    // The spots round `wanted`, the nearest ring first; in a ring, straight on first, then
    // turning away from it to both sides, the spot back towards the player last.
    Vec3 forward(ahead.x, 0.0f, ahead.z);
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 side(forward.z, 0.0f, -forward.x);
    for (int ring = 0; ring <= rings; ++ring) {
        const int spots = ring == 0 ? 1 : kRingSpots;
        for (int k = 0; k < spots; ++k) {
            const int steps = (k + 1) / 2;                   // 0, 1, 1, 2, 2, ...
            const float turn = (k % 2 == 1 ? 1.0f : -1.0f) * // alternate sides
                               static_cast<float>(steps) * (2.0f * glm::pi<float>() / kRingSpots);
            const Vec3 direction = std::cos(turn) * forward + std::sin(turn) * side;
            const Vec3 spot = wanted + static_cast<float>(ring) * ringStep * direction;
            if (const std::optional<float> ground = GroundUnder(world, spot)) {
                const Vec3 onGround(spot.x, *ground, spot.z);
                if (free(onGround)) {
                    return onGround;
                }
            }
        }
    }

    // Crowded all round: lift it over what stands at `wanted`, to fall onto it.
    const std::optional<float> ground = GroundUnder(world, wanted);
    if (!ground) {
        return wanted;
    }
    for (float lift = kLiftStep; lift <= kMaxLift; lift += kLiftStep) {
        const Vec3 above(wanted.x, *ground + lift, wanted.z);
        if (free(above)) {
            return above;
        }
    }
    return wanted;
}
