/*
 * Picks the main camera once, keeps its object, and turns towards that object's current position
 * each frame.
 */
#include "game/world/FaceCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

engine::Camera* FindMainCamera(const engine::Engine& engine) {
    engine::Camera* main = nullptr;
    for (engine::Camera* camera : engine.FindAll<engine::Camera>()) {
        // Strictly lower, so among equal depths the first one found stays. With depths 0 and -1,
        // plus a depth-only camera at -5, the one at -1 wins.
        if (!camera->clearDepthOnly && (!main || camera->depth < main->depth)) {
            main = camera;
        }
    }
    return main;
}

void FaceCamera::OnFirstFrame() {
    if (engine::Camera* camera = FindMainCamera(GetEngine())) {
        cameraTransform = &camera->GetGameObject();
    }
}

void FaceCamera::OnFrame() {
    if (!cameraTransform) {
        return;
    }
    engine::Transform& self = GetGameObject().GetTransform();
    self.LookAt(cameraTransform->GetTransform().GetPosition());
}

} // namespace Vantor::Tessark
