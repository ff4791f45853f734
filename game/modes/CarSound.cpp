/*
 * Turns the car's motion into two separate sounds. Each frame the forward speed and the throttle
 * set the hum's pitch and volume, and the hum stops once nobody drives and the car has almost
 * halted. For crashes, OnPhysicsStep keeps storing the body's velocity and OnContactBegin measures
 * the hit from that stored value. The two halves share no state, so either works without the
 * other's audio source.
 */
#include "game/modes/CarSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheeledVehicle.h"
#include "game/modes/CarUserControl.h"

void CarSound::OnFrame() {
    engine::AudioSource* hum = engineHum.Get();
    const engine::WheeledVehicle* vehicle = car.Get();
    if (!hum || !vehicle) {
        return;
    }
    const CarUserControl* input = control.Get();
    const bool driven = input && input->CarCamear && input->CarCamear->IsActiveInHierarchy();
    const float speed = std::abs(vehicle->GetForwardSpeed());
    const bool heard = driven || speed > 0.5f;
    if (!heard) {
        if (hum->IsPlaying()) {
            hum->Stop();
        }
        return;
    }
    const float pace = std::clamp(speed / pitchTopSpeed, 0.0f, 1.0f);
    const float throttle = input ? std::clamp(std::abs(input->Throttle), 0.0f, 1.0f) : 0.0f;
    hum->pitch = idlePitch + (topPitch - idlePitch) * pace + throttlePitch * throttle;
    // With the defaults, 10 m/s gives a pace of 0.5: a driven car hums at 0.475, an empty rolling
    // one at 0.225.
    hum->volume = (driven ? idleVolume : 0.0f) + (fullVolume - idleVolume) * pace;
    if (!hum->IsPlaying()) {
        hum->Play();
    }
}

void CarSound::OnCreate() {
    body_ = GetComponent<engine::Rigidbody>();
}

void CarSound::OnPhysicsStep() {
    if (const engine::Rigidbody* body = body_.Get()) {
        stepVelocity_ = body->GetVelocity();
    }
}

void CarSound::OnContactBegin(const engine::Collision& collision) {
    engine::AudioSource* source = crashSource.Get();
    if (!source || !crash || collision.collider == nullptr) {
        return;
    }
    // The closing speed along the contact's normal (scraping along a wall is not a crash), from
    // the car's velocity before the step: the contact is reported after the solver has already
    // stopped it.
    engine::Vec3 approach = stepVelocity_;
    if (const engine::Rigidbody* other = collision.rigidbody) {
        approach -= other->GetVelocity();
    }
    float closing = glm::length(approach);
    if (collision.contactCount > 0) {
        closing = std::abs(glm::dot(approach, collision.GetContact(0).normal));
    }
    const double now = GetTime().GameTime();
    // Written as a negated >= so that a NaN speed is dropped too.
    if (!(closing >= crashSpeed) || now - lastCrash_ < crashInterval) {
        return;
    }
    lastCrash_ = now;
    // With the defaults, 7.5 m/s gives 4.5 / 9 = 0.5; hits up to 5.25 m/s share the 0.25 floor.
    const float loudness = std::clamp((closing - crashSpeed) / (loudCrashSpeed - crashSpeed), 0.25f, 1.0f);
    source->PlayOneShot(crash, loudness);
}
