#pragma once

#include "engine/core/Template.h"
#include "game/ai/AI.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class AudioSource;
}
class CarUserControl;

// The player's body, on the player's object beside the character: what the nextbots spot and
// what kills the player when it touches a dangerous hit zone. Death leaves a body, plays a sound,
// shows an advert, switches the player off and opens the respawn panel a second later; the
// level's respawn switches the player on again, which makes it count as alive. Hits and Dead()
// do nothing to it.
class Player : public AI {
public:
    static constexpr float kRespawnPanelDelay = 1.0f; // seconds of game time after death

    const engine::Template* PlayerRoll = nullptr; // the body left where the player died
    AudioClipRef Dead;                            // played on death (hides AI::Dead(), a no-op here)
    engine::Ref<engine::AudioSource> source;      // plays Dead
    engine::Ref<engine::GameObject> RespawnPanl;
    engine::Ref<CarUserControl> CurrCar; // the car whose entry zone was touched last
    engine::Ref<engine::GameObject> CarInButton;

    static constexpr float kRespawnGrace = 2.0f; // seconds of game time a respawn gives

    // The death sequence.
    void PlayerDead();
    // Touching a dangerous hit zone does nothing for `seconds` of game time from now: a respawn
    // onto a spawn point where the nextbot that killed him still stands must not kill him again
    // at once, again and again for every advert watched.
    void GraceFor(float seconds);
    // Seconds of game time of grace left; 0 when none.
    float GraceLeft() const;
    void ShowDeadPanl();

    std::string_view KindName() const override { return "player"; }

protected:
    void OnActivate() override;
    void OnContactBegin(const engine::Collision& collision) override;
    void OnVolumeEnter(engine::Collider& other) override;
    void OnVolumeExit(engine::Collider& other) override;

private:
    double graceUntil_ = -1.0; // game time
};
