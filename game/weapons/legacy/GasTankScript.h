#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/weapons/legacy/Blast.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
} // namespace engine

namespace Vantor::Tessark::Legacy {

// A gas tank. A projectile (or a blast) that strikes it raises `isHit`, and the tank vents: the
// hiss starts, gas sprays out round the nozzle and the jet shows there. After `ventDelay` the
// escaping gas drives the tank along its own +Y axis (away from the nozzle in its foot) for
// `thrustTime`, a little off its centre so that it turns off course as it climbs, and then it
// bursts: a small blast, and the tank is gone. Without a body it vents and bursts where it stands.
class GasTankScript : public engine::Component {
public:
    static constexpr float kVentDelay = 0.4f;   // seconds of hissing before it moves
    static constexpr float kThrustTime = 2.2f;  // seconds of thrust
    static constexpr float kThrust = 230.0f;    // newtons along the tank's axis (1.6 g for 15 kg)
    static constexpr float kWobble = 0.01f;     // metres off the centre the thrust acts at
    static constexpr float kRemoveAfter = 1.0f; // seconds from the burst to the object's removal

    bool isHit = false;

    // Settings of the template.
    engine::Ref<engine::GameObject> jet;          // shown while venting, flickering; pointed along -Y
    engine::Ref<engine::AudioSource> hiss;        // a looping clip, played while venting
    const engine::Template* ventEffect = nullptr; // the first spray, made at the jet, along +Z up
    float ventDelay = kVentDelay;
    float thrustTime = kThrustTime;
    float thrust = kThrust;
    bool burst = true; // ends in a blast
    BlastSettings blast{.radius = 3.5f, .impulse = 14.0f};

    bool IsVenting() const { return state_ == State::Venting || state_ == State::Thrusting; }
    bool IsThrusting() const { return state_ == State::Thrusting; }
    bool IsSpent() const { return state_ == State::Spent; } // the gas is gone, burst or not

protected:
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    enum class State { Whole, Venting, Thrusting, Spent };

    void StartVenting();
    void Burst();

    State state_ = State::Whole;
    float stateTime_ = 0.0f; // seconds in the current state
    engine::Vec3 wobbleAxis_{1.0f, 0.0f, 0.0f};
    engine::Vec3 jetScale_{1.0f};
    Blast blast_;
};

} // namespace Vantor::Tessark::Legacy
