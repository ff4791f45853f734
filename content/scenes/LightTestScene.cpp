#include "content/scenes/LightTestScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {

using namespace engine;

void BuildLightTest(Engine& e, Scene&) {
    GameObject& sun = e.CreateObject("Sun");
    sun.GetTransform().SetRotation(math::LookRotation(glm::normalize(Vec3(-1.0f, -1.0f, 0.0f))));
    sun.AddComponent<DirectionalLight>();

    GameObject& floor = e.CreateObject("Floor");
    auto& floorRenderer = floor.AddComponent<MeshRenderer>();
    floorRenderer.mesh = Mesh::Plane(Vec2(16.0f), Vec2(1.0f));
    floorRenderer.material = Material::Make(Vec4(0.7f, 0.7f, 0.7f, 1.0f));

    // 1 x 2 x 1 m standing on the floor at the middle: its shadow reaches 2 m west.
    GameObject& box = e.CreateObject("Box");
    box.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& boxRenderer = box.AddComponent<MeshRenderer>();
    boxRenderer.mesh = Mesh::Box({1.0f, 2.0f, 1.0f});
    boxRenderer.material = Material::Make(Vec4(0.8f, 0.3f, 0.2f, 1.0f));

    // Straight down from 12 m: east to the right of the screen, north up.
    GameObject& eye = e.CreateObject("Main Camera");
    eye.GetTransform().SetPosition({0.0f, 12.0f, 0.0f});
    eye.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.clearColor = Vec4(0.1f, 0.1f, 0.15f, 1.0f);
}

} // namespace

void RegisterLightTestScene(engine::SceneManager& scenes) {
    scenes.AddToBuildList("lighttest", BuildLightTest);
}

} // namespace content
