#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class AudioSource;
class Rigidbody;
class WheeledVehicle;
} // namespace engine
class CarUserControl;

// The car heard: its engine's hum, whose pitch and loudness follow the speed and the throttle
// while someone drives (or while it still rolls), and a crash when the body hits something hard.
// On the car body, beside the WheeledVehicle, whose contacts it hears.
class CarSound : public engine::Component {
public:
    engine::Ref<engine::WheeledVehicle> car;
    engine::Ref<CarUserControl> control;          // its camera on: someone drives
    engine::Ref<engine::AudioSource> engineHum;   // loops the engine's clip
    engine::Ref<engine::AudioSource> crashSource; // plays `crash`
    AudioClipRef crash;

    float idlePitch = 0.7f;       // at a standstill with the engine running
    float topPitch = 2.2f;        // at `pitchTopSpeed`
    float pitchTopSpeed = 20.0f;  // m/s
    float throttlePitch = 0.15f;  // added at full throttle: the engine revs before the car moves
    float idleVolume = 0.25f;     // 0..1
    float fullVolume = 0.7f;      // 0..1, at `pitchTopSpeed`
    float crashSpeed = 3.0f;      // m/s of closing speed from which a hit is heard
    float loudCrashSpeed = 12.0f; // m/s: full volume
    float crashInterval = 0.3f;   // seconds of game time: one crash sound per hit, not per contact

protected:
    void OnFrame() override;
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const engine::Collision& collision) override;

private:
    double lastCrash_ = -1.0e9;           // game time
    engine::Vec3 stepVelocity_{0.0f};     // m/s, the body's before this physics step
    engine::Ref<engine::Rigidbody> body_; // the car's, found at creation
};
