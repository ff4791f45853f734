/*
 * Builds the ready-made objects that scenes are put together from. Both box builders go through
 * one helper that creates the object, poses it and gives it a renderer; they then add the physics
 * components that tell map boxes from loose ones. Boxes share one mesh and, per colour, one
 * material, both held in function statics.
 */
#include "content/kit/SceneKit.h"

#include <map>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {
const std::shared_ptr<engine::Mesh>& UnitBox() {
    static const std::shared_ptr<engine::Mesh> box = engine::Mesh::Box(engine::Vec3(1.0f));
    return box;
}

engine::GameObject& AddBoxVisual(engine::Engine& engine, const std::string& name, engine::Vec3 center,
                                 engine::Vec3 size, engine::Vec3 rgb, engine::Vec3 euler,
                                 engine::Transform* parent) {
    engine::GameObject& object = engine.CreateObject(name, parent);
    object.GetTransform().SetPosition(center);
    object.GetTransform().SetEulerAngles(euler);
    // The mesh measures 1 on each axis, so the scale is the box's size: (2, 1, 0.5) draws a box 2
    // by 1 by 0.5.
    object.GetTransform().SetLocalScale(size);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh = UnitBox();
    renderer.material = SolidMaterial(rgb);
    return object;
}
} // namespace

std::shared_ptr<engine::Material> SolidMaterial(engine::Vec3 rgb) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> materials;
    // A new colour gets an empty pointer here, and the reference lets the code below fill that
    // same entry. Keys match on exact floats, so 0.3 and 0.301 make two materials; changing a
    // returned material changes every box that shares it.
    auto& material = materials[{rgb.r, rgb.g, rgb.b}];
    if (!material) {
        material = engine::Material::Make(engine::Vec4(rgb, 1.0f));
    }
    return material;
}

engine::GameObject& AddStaticBox(engine::Engine& engine, const std::string& name, engine::Vec3 center,
                                 engine::Vec3 size, engine::Vec3 rgb, engine::Vec3 euler,
                                 engine::Transform* parent) {
    engine::GameObject& object = AddBoxVisual(engine, name, center, size, rgb, euler, parent);
    object.AddComponent<engine::BoxCollider>(); // unit box, scaled by the object
    return object;
}

engine::GameObject& AddLooseBox(engine::Engine& engine, const std::string& name, engine::Vec3 center,
                                engine::Vec3 size, engine::Vec3 rgb, float mass) {
    // Loose boxes start unrotated and without a parent; a caller that wants a tilt has to turn the
    // returned object.
    engine::GameObject& object = AddBoxVisual(engine, name, center, size, rgb, engine::Vec3(0.0f), nullptr);
    object.AddComponent<engine::BoxCollider>();
    object.AddComponent<engine::Rigidbody>().SetMass(mass);
    return object;
}

// Takes angles in degrees, not a direction vector. Each call adds another sun.
engine::GameObject& AddSun(engine::Engine& engine, engine::Vec3 eulerDegrees) {
    engine::GameObject& sun = engine.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(eulerDegrees);
    sun.AddComponent<engine::DirectionalLight>();
    return sun;
}

} // namespace content
