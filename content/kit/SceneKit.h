#pragma once

// Small builders the scenes share: lit boxes that are part of the map (static colliders) or loose
// (rigid bodies), a sun, and shared looks.

#include <memory>
#include <string>

#include "engine/core/MathTypes.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
struct Material;
} // namespace engine

namespace content {

// One shared material per colour, made on first use (RGB 0..1).
std::shared_ptr<engine::Material> SolidMaterial(engine::Vec3 rgb);

// A box of the map: visible, with a static collider. `euler` in degrees.
engine::GameObject& AddStaticBox(engine::Engine& engine, const std::string& name, engine::Vec3 center,
                                 engine::Vec3 size, engine::Vec3 rgb, engine::Vec3 euler = engine::Vec3(0.0f),
                                 engine::Transform* parent = nullptr);
// A loose box with a rigid body of `mass` kilograms.
engine::GameObject& AddLooseBox(engine::Engine& engine, const std::string& name, engine::Vec3 center,
                                engine::Vec3 size, engine::Vec3 rgb, float mass);
// The scene's sun, shining along `direction`.
engine::GameObject& AddSun(engine::Engine& engine, engine::Vec3 eulerDegrees);

} // namespace content
