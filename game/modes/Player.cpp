/*
 * Runs the player's death and his contact with cars. Touching the hit zone of an attacking owner
 * leads to PlayerDead, which switches the player off and leaves a delayed ShowDeadPanl behind; the
 * next activation clears IsDead. Zones tagged CarIn record a car in CurrCar, and the volume
 * callbacks also show and hide its button.
 */
#include "game/modes/Player.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/ai/HitZoneTrigger.h"
#include "game/host/ADManager.h"
#include "game/modes/CarUserControl.h"

void Player::OnActivate() {
    IsDead = false; // a respawn switches the player on again
}

void Player::OnContactBegin(const engine::Collision& collision) {
    engine::GameObject* touched = collision.gameObject;
    if (!touched) {
        return;
    }
    if (touched->CompareTag("HitZone")) {
        const HitZoneTrigger* zone = touched->GetComponent<HitZoneTrigger>();
        AI* owner = zone ? zone->aI.Get() : nullptr;
        if (!owner) {
            if (FirstReport(*touched, SceneFault::HitZoneWithoutOwner)) {
                engine::EngineLog::Warning("The player touched the hit zone \"{}\", which names no owner",
                                           touched->GetName());
            }
            return;
        }
        // The grace ends exactly at its limit: GraceFor(2) at game time 100 sets 102, so a touch
        // at 101.5 is ignored and one at 102 kills.
        if (owner->IsAttack && GetTime().GameTime() >= graceUntil_) {
            owner->Tager = nullptr; // the nextbot that killed the player stops chasing him
            PlayerDead();
        }
    } else if (touched->CompareTag("CarIn")) {
        CurrCar = touched->GetComponent<CarUserControl>();
    }
}

void Player::GraceFor(float seconds) {
    graceUntil_ = GetTime().GameTime() + static_cast<double>(seconds);
}

float Player::GraceLeft() const {
    // Once the grace is over the difference is negative and is held at 0; at 101.5 with a limit of
    // 102 the result is 0.5.
    return static_cast<float>(std::max(0.0, graceUntil_ - GetTime().GameTime()));
}

void Player::PlayerDead() {
    ADManager::Instance(GetEngine()).ShowYS();
    // A delayed call, not a routine: it must run although the player is switched off below.
    Invoke([this] { ShowDeadPanl(); }, kRespawnPanelDelay);
    if (source) {
        source->clip = Dead;
        source->Play();
    }
    Spawn(PlayerRoll, Position());
    GetGameObject().SetActive(false);
    // Holds until the player is next switched on, when OnActivate clears it.
    IsDead = true;
}

void Player::ShowDeadPanl() {
    if (RespawnPanl) {
        RespawnPanl->SetActive(true);
    }
}

void Player::OnVolumeEnter(engine::Collider& other) {
    engine::GameObject& zone = other.GetGameObject();
    if (zone.CompareTag("CarIn")) {
        CurrCar = zone.GetComponent<CarUserControl>();
        if (CarInButton) {
            CarInButton->SetActive(true);
        }
    }
}

// Leaving hides only the button; CurrCar keeps naming the car touched last.
void Player::OnVolumeExit(engine::Collider& other) {
    engine::GameObject& zone = other.GetGameObject();
    engine::EngineLog::Info("{}", zone.GetName());
    if (zone.CompareTag("CarIn") && CarInButton) {
        CarInButton->SetActive(false);
    }
}
