#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "game/menu/CamearStat.h"

namespace engine {
class Camera;
}

// A menu camera mover with four fixed behaviours (CamearStat), run every physics step. The
// smoothing factor of a step is followSpeed × step time, clamped to 0..1.
//
//   Shop, Start: look at the target, close the fraction of the way to the station.
//   Sky: look at the target, fly to the sky station; once within 1 m (SkyLerp) orbit the
//        target's vertical axis by 0.01° × seconds since start each step, for good.
//   Game: follow the target's rigid body from `distance` behind and `height` above, facing
//        along its velocity.
class MyCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float followSpeed = 5.0f;   // 1/s
    float rotationSpeed = 1.0f; // 1/s (Game)
    float distance = 10.0f;     // m (Game)
    float height = 5.0f;        // m (Game)
    CamearStat camearStat = CamearStat::Shop;
    engine::Ref<engine::GameObject> ShopCamePos;
    engine::Ref<engine::GameObject> SkyCamePos;
    engine::Ref<engine::GameObject> StartCamePos;
    bool SkyLerp = false;
    // The sky: this camera's clear colour stands for the sky box's material.
    engine::Ref<engine::Camera> Currskybox;

    void SetSkyBox(engine::Vec4 material);

protected:
    void OnPhysicsStep() override;

private:
    void LookAtTarget();
    void Approach(const engine::Ref<engine::GameObject>& station, float f);
};
