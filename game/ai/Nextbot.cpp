/*
 * Drives the nextbot through two separate patterns. In the chase it wakes from None to Idle after
 * a delay, wanders in Walk, and runs in Sick to where it saw a target, until that target is gone,
 * dead or too far away. In Attack, which is entered from outside, it follows its target and
 * strikes at intervals. OnVolumeEnter only sets the targets on both sides; the next check turns
 * that into a chase. Every death passes through the Dead state, whose entry runs the revive
 * handlers.
 */
#include "game/ai/Nextbot.h"

#include "engine/anim/Animator.h"
#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

void Nextbot::OnCreate() {
    AI::OnCreate();
    // This one clock times the wake-up delay and, until the first strike, the strike interval as
    // well.
    GameStartTime = Now();
}

void Nextbot::OnFrame() {
    UpdateCheckup();
}

void Nextbot::UpdateState() {
    switch (roleState) {
    case RoleState::Idle:
        IsAttack = true;
        break;
    case RoleState::Walk:
        PickWalkPoint();
        break;
    case RoleState::Sick:
        // The only destination of a chase: it runs to where it saw the target, not after it.
        if (engine::NavMeshAgent* walker = agent.Get(); walker && Tager) {
            walker->SetDestination(Tager->GetTransform().GetPosition());
        }
        break;
    case RoleState::Dead:
        // Made harmless before the handlers run, so one that revives the nextbot and makes it
        // dangerous again has the last word.
        IsAttack = false;
        Spawn(BoolObj, Position());
        CallReviveNextBot.Invoke(*this);
        break;
    case RoleState::Attack:
        IsAttack = true;
        CallPickEnemy.Invoke(*this);
        break;
    case RoleState::SandboxNone:
    case RoleState::None:
    case RoleState::Flee:
        break;
    }
}

void Nextbot::UpdateCheckup() {
    switch (roleState) {
    case RoleState::None:
        if (Now() - GameStartTime >= Tuning().wakeUpDelay) {
            IsAttack = true;
            roleState = RoleState::Idle;
            UpdateState();
            GetGameObject().SetActive(true);
        }
        break;
    case RoleState::Idle:
        // Idle lasts until the next check, which starts a chase at once if a target was spotted
        // before the nextbot woke.
        roleState = Tager ? RoleState::Sick : RoleState::Walk;
        UpdateState();
        break;
    case RoleState::Walk:
        CheckWalk();
        break;
    case RoleState::Sick:
        CheckSick();
        break;
    case RoleState::Attack:
        CheckAttack();
        break;
    case RoleState::SandboxNone:
    case RoleState::Dead:
    case RoleState::Flee:
        break;
    }
}

void Nextbot::CheckWalk() {
    if (Tager) {
        roleState = RoleState::Sick;
        UpdateState();
    }
    // Whatever happened above: reaching the walk point picks a new one, which also ends a
    // chase that began this very frame.
    if (NextPos && DistanceTo(*NextPos) <= Tuning().walkPointReached) {
        // Tager stays set, so the next frame's Walk check takes up the chase again with a fresh
        // look at where the target is.
        roleState = RoleState::Walk;
        UpdateState();
    }
}

void Nextbot::CheckSick() {
    engine::GameObject* target = Tager.Get();
    if (!target) {
        roleState = RoleState::Walk;
        UpdateState();
        return;
    }
    // Looked up while Tager is still set, because TagerAI works from it and the branches below
    // clear it.
    AI* targetAI = TagerAI();
    if (DistanceTo(*target) >= Tuning().giveUpDistance) {
        // The target forgets this nextbot too.
        if (targetAI) {
            targetAI->Tager = nullptr;
        }
        Tager = nullptr;
        roleState = RoleState::Walk;
        UpdateState();
        return;
    }
    // Catches only a target still dead at this check; one that a handler has already revived
    // passes.
    if (targetAI && targetAI->IsDead) {
        Tager = nullptr;
        roleState = RoleState::Walk;
        UpdateState();
        return;
    }
    // Turns towards the target each frame, although the destination stays where the target was
    // first seen.
    Face(target->GetTransform().GetPosition());
}

void Nextbot::CheckAttack() {
    if (CallPickEnemy.HasHandlers() && !Tager) {
        CallPickEnemy.Invoke(*this);
    }
    engine::GameObject* target = Tager.Get();
    if (Now() - GameStartTime < Tuning().strikeInterval || !target) {
        return; // the agent keeps its last destination
    }
    if (DistanceTo(*target) <= Tuning().strikeReach) {
        if (engine::Animator* body = animator.Get()) {
            body->Play("Attack");
        }
        if (AI* targetAI = TagerAI()) {
            targetAI->GetHit(1);
        }
        // Restarted by a strike alone, so once the interval has passed, a target out of reach is
        // followed with a new destination every frame.
        GameStartTime = Now();
    } else if (engine::NavMeshAgent* walker = agent.Get()) {
        walker->SetDestination(target->GetTransform().GetPosition());
    }
}

void Nextbot::GetHit(int i) {
    CurrDamg += i;
    if (CurrDamg > Tuning().hitsToSurvive) {
        Dead();
        // Reset after Dead returns, so the handlers can still read the count that killed, and a
        // revived nextbot starts again from zero.
        CurrDamg = 0;
    }
}

void Nextbot::Dead() {
    // Cleared first, so that a target given by a handler during the revival is kept.
    Tager = nullptr;
    IsDead = true;
    roleState = RoleState::Dead;
    UpdateState(); // a chase level revives the nextbot inside this call
}

void Nextbot::OnVolumeEnter(engine::Collider& other) {
    engine::GameObject& entering = other.GetGameObject();
    // While it has a target, others that enter are ignored, so the first one spotted is chased
    // until it is dropped.
    if (!entering.CompareTag("Player") || Tager) {
        return;
    }
    Tager = &entering;
    if (AI* spotted = entering.GetComponent<AI>()) {
        // This replaces any earlier chaser: a human spotted by two nextbots runs from, and shoots
        // at, the later one.
        spotted->Tager = &GetGameObject();
    } else if (FirstReport(entering, SceneFault::SpottedWithoutAI)) {
        engine::EngineLog::Warning("Nextbot \"{}\" spotted \"{}\", which is tagged \"Player\" but has no AI; "
                                   "it is chased without being told",
                                   GetGameObject().GetName(), entering.GetName());
    }
}
