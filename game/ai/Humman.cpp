/*
 * Moves the human through walking, fleeing, shooting and dying. UpdateCheckup decides each frame
 * whether to leave Walk or Flee, and UpdateState carries out the entry into the new state, at
 * times passing straight on to another. Tager is set from outside: gaining one starts a flight,
 * losing it ends the flight. IsAttack means armed here and opens the way from Flee to Attack. The
 * contact call-back enters Dead directly, outside the per-frame checks.
 */
#include "game/ai/Humman.h"

#include "engine/anim/Animator.h"
#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "game/ai/HitZoneTrigger.h"

void Humman::OnCreate() {
    animator = GetComponent<engine::Animator>();
    // A human starts unarmed, so the model it would hold is hidden.
    if (Weapon) {
        Weapon->SetActive(false);
    }
    AI::OnCreate();
}

void Humman::OnFrame() {
    UpdateCheckup();
}

void Humman::UpdateState() {
    switch (roleState) {
    case RoleState::None:
    case RoleState::Idle:
        // Neither state lasts: the nested call enters Walk, so the caller finds Walk in roleState
        // when this returns.
        roleState = RoleState::Walk;
        UpdateState();
        break;
    case RoleState::Walk:
        if (animator) {
            animator->SetSpeed(Tuning().walkPlayback);
        }
        if (agent) {
            agent->speed = Tuning().walkSpeed;
        }
        PickWalkPoint();
        break;
    case RoleState::Flee:
        if (animator) {
            animator->SetSpeed(Tuning().fleePlayback);
        }
        PickWalkPoint();
        if (agent) {
            agent->speed = Tuning().fleeSpeed;
        }
        // Each entry restarts the count: a flight begun at 20 s with runBeforeShooting at 3 allows
        // a shot from 23 s on.
        FleeTime = Now();
        break;
    case RoleState::Attack:
        if (Tager) {
            Shoot();
        }
        break;
    case RoleState::Dead: {
        const engine::Vec3 above = Position() + engine::math::kUp * Tuning().deathSpawnHeight;
        Spawn(Ragdoll, above);
        Spawn(BoolObj, above);
        // Disarmed before the handlers run, so one that revives the human finds it unarmed, and a
        // weapon it hands out is not taken away again.
        IsAttack = false;
        if (Weapon) {
            Weapon->SetActive(false);
        }
        CallReviveNextBot.Invoke(*this);
        break;
    }
    case RoleState::SandboxNone:
    case RoleState::Sick:
        break;
    }
}

void Humman::Shoot() {
    if (animator) {
        animator->Play("Fire");
    }
    Spawn(BoolObj, Position());
    const engine::Vec3 target = Tager->GetTransform().GetPosition();
    // Aiming at its own height keeps the turn level when the chaser stands higher or lower.
    Face(engine::Vec3(target.x, Position().y, target.z));
    // A shot kills outright, whatever the distance.
    if (AI* chaser = TagerAI()) {
        chaser->Dead();
    }
    // Cleared only after the kill, since TagerAI finds the chaser through it. With no target left,
    // the walk that follows does not turn into a flight again.
    Tager = nullptr;
    roleState = RoleState::Idle;
    UpdateState(); // walks on
}

bool Humman::AtWalkPoint() const {
    return NextPos && DistanceTo(*NextPos) <= Tuning().pointReached;
}

void Humman::UpdateCheckup() {
    switch (roleState) {
    case RoleState::None:
        roleState = RoleState::Idle;
        UpdateState();
        break;
    case RoleState::Walk:
        if (Tager) {
            roleState = RoleState::Flee;
            // Entry into Flee normally picks a new NextPos, so the check below measures to that
            // point and not to the one it was walking to.
            UpdateState();
        }
        // Whatever happened above: reaching the point picks a new one at walking pace, which
        // also ends a flight begun this frame.
        if (AtWalkPoint()) {
            roleState = RoleState::Walk;
            UpdateState();
        }
        break;
    case RoleState::Flee:
        if (!Tager) {
            roleState = RoleState::Walk;
            UpdateState();
        } else if (AtWalkPoint()) {
            // With the chaser still set, the next frame's Walk check flees again, towards a new
            // point, and the 3 s count starts over.
            roleState = RoleState::Walk;
            UpdateState();
        } else if (Now() - FleeTime >= Tuning().runBeforeShooting && IsAttack) {
            // The chaser must be dangerous too: one that is already dead or not yet awake is not
            // shot, and the human keeps running.
            if (AI* chaser = TagerAI(); chaser && chaser->IsAttack) {
                roleState = RoleState::Attack;
                UpdateState();
            }
        }
        break;
    case RoleState::SandboxNone:
    case RoleState::Idle:
    case RoleState::Sick:
    case RoleState::Dead:
    case RoleState::Attack:
        break;
    }
}

void Humman::OnContactBegin(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("HitZone")) {
        return;
    }
    const HitZoneTrigger* zone = collision.gameObject->GetComponent<HitZoneTrigger>();
    AI* owner = zone ? zone->aI.Get() : nullptr;
    if (!owner) {
        if (FirstReport(*collision.gameObject, SceneFault::HitZoneWithoutOwner)) {
            engine::EngineLog::Warning("Human \"{}\" touched the hit zone \"{}\", which names no owner",
                                       GetGameObject().GetName(), collision.gameObject->GetName());
        }
        return;
    }
    // Touching the zone of a character that is not dangerous, such as a nextbot that has not
    // woken, does no harm.
    if (!owner->IsAttack) {
        return;
    }
    engine::EngineLog::Info("111");
    IsDead = true;
    roleState = RoleState::Dead;
    UpdateState(); // a chase level revives the human inside this call
}
