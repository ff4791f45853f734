#include "game/weapons/PhysicsGunBeam.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/PhysicsGunInteractionBehavior.h"

namespace content {

namespace {

using Vantor::Tessark::PhysicsGunInteractionBehavior;

constexpr int kRibbonVertices = 2 * (PhysicsGunBeam::kSegments + 1);
constexpr int kVertices = kRibbonVertices + 4; // and the spark's quad

std::shared_ptr<engine::Material> BeamMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = engine::Material::Make({0.45f, 0.95f, 1.0f, 0.85f}, false);
        made->alpha = engine::Material::Alpha::Blend;
        made->fog = false;
        made->twoSided = true;
        return made;
    }();
    return material;
}

// Any unit vector at right angles to `v`.
engine::Vec3 Across(engine::Vec3 v) {
    const engine::Vec3 axis = std::abs(v.y) < 0.9f ? engine::math::kUp : engine::math::kRight;
    return glm::normalize(glm::cross(v, axis));
}

} // namespace

engine::Vec3 PhysicsGunBeam::CurvePoint(engine::Vec3 start, engine::Vec3 mid, engine::Vec3 end, float t) {
    // The control point that puts the curve's middle on `mid`.
    const engine::Vec3 control = 2.0f * mid - 0.5f * (start + end);
    const float u = 1.0f - t;
    return u * u * start + 2.0f * u * t * control + t * t * end;
}

void PhysicsGunBeam::OnCreate() {
    // A root object with an identity pose, so that the vertices are world positions.
    engine::GameObject& object = GetEngine().CreateObject("Physics Gun Beam");
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->vertices.resize(kVertices,
                           engine::MeshVertex{engine::Vec3(0.0f), engine::math::kUp, engine::Vec2(0.0f)});
    for (int i = 0; i < kSegments; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i);
        mesh_->indices.insert(mesh_->indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    const uint32_t s = kRibbonVertices;
    mesh_->indices.insert(mesh_->indices.end(), {s, s + 1, s + 2, s + 1, s + 3, s + 2});
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh_;
    renderer.material = BeamMaterial();
    object.SetActive(false);
    beam_ = &object;
}

bool PhysicsGunBeam::IsShown() const {
    const engine::GameObject* beam = beam_.Get();
    return beam && beam->IsActiveSelf();
}

void PhysicsGunBeam::OnAfterFrame() {
    engine::GameObject* beam = beam_.Get();
    const auto* gun = GetComponent<PhysicsGunInteractionBehavior>();
    if (!beam) {
        return;
    }
    const bool holding = gun && gun->IsHolding();
    if (beam->IsActiveSelf() != holding) {
        beam->SetActive(holding);
    }
    if (holding) {
        Rebuild(*gun);
    }
}

void PhysicsGunBeam::OnDeactivate() {
    if (engine::GameObject* beam = beam_.Get()) {
        beam->SetActive(false);
    }
}

void PhysicsGunBeam::OnDestroy() {
    if (engine::GameObject* beam = beam_.Get()) {
        GetEngine().Destroy(beam);
    }
}

engine::Vec3 PhysicsGunBeam::MuzzleAsSeen(engine::Vec3 start) const {
    const engine::Camera* view = viewCamera.Get();
    const engine::Camera* held = weaponCamera.Get();
    if (!view || !held || held->fieldOfView <= 0.0f) {
        return start;
    }
    // Both cameras share a pose; at the same depth a point shows at the same place on screen
    // when its sideways offsets scale with the tangent of the half field of view.
    const engine::Transform& pose = view->GetTransform();
    engine::Vec3 local = pose.InverseTransformPoint(start);
    const float k =
        std::tan(glm::radians(view->fieldOfView * 0.5f)) / std::tan(glm::radians(held->fieldOfView * 0.5f));
    local.x *= k;
    local.y *= k;
    return pose.TransformPoint(local);
}

void PhysicsGunBeam::Rebuild(const PhysicsGunInteractionBehavior& gun) {
    const engine::Vec3 start = MuzzleAsSeen(gun.StartPoint());
    const engine::Vec3 mid = gun.MidPoint();
    const engine::Vec3 end = gun.EndPoint();
    const engine::Camera* view = viewCamera.Get();
    const engine::Vec3 eye = view ? view->GetTransform().GetPosition() : start;
    std::vector<engine::MeshVertex>& vertices = mesh_->vertices;
    engine::Vec3 previous = start;
    for (int i = 0; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments;
        const engine::Vec3 point = CurvePoint(start, mid, end, t);
        const engine::Vec3 next = CurvePoint(start, mid, end, std::min(1.0f, t + 1.0f / kSegments));
        engine::Vec3 along = i < kSegments ? next - point : point - previous;
        previous = point;
        if (glm::dot(along, along) < 1e-12f) {
            along = engine::math::kForward;
        }
        // Across the curve and across the line of sight: the ribbon shows its face.
        engine::Vec3 side = glm::cross(along, point - eye);
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : Across(along);
        // Thinner at the muzzle, where it is closest to the eye.
        const float half = 0.5f * width * (0.4f + 0.6f * t);
        vertices[2 * i].position = point - side * half;
        vertices[2 * i + 1].position = point + side * half;
        vertices[2 * i].uv = {0.0f, t};
        vertices[2 * i + 1].uv = {1.0f, t};
    }
    // The spark: a quad at the grab point facing the eye.
    engine::Vec3 toEye = eye - end;
    toEye = glm::dot(toEye, toEye) > 1e-12f ? glm::normalize(toEye) : engine::math::kForward;
    const engine::Vec3 right = Across(toEye);
    const engine::Vec3 up = glm::cross(toEye, right);
    const float h = 0.5f * sparkSize;
    const engine::Vec3 corners[4] = {-right - up, right - up, -right + up, right + up};
    for (int c = 0; c < 4; ++c) {
        vertices[kRibbonVertices + c].position = end + corners[c] * h;
    }
    mesh_->MarkChanged();
}

} // namespace content
