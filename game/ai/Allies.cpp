/*
 * Fights for the sandbox ally, whose per-frame checks act in Attack alone, a state that is written
 * from outside. Each check asks the handlers for a target if there is none, then strikes it within
 * reach or walks towards it. A strike goes through the target's own GetHit, so its whole death can
 * run inside this ally's frame.
 */
#include "game/ai/Allies.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"

void Allies::OnFrame() {
    UpdateCheckup();
}

void Allies::UpdateState() {
    switch (roleState) {
    case RoleState::Attack:
        CallPickEnemy.Invoke(*this);
        break;
    case RoleState::Dead:
        CallReviveNextBot.Invoke(*this);
        break;
    case RoleState::SandboxNone:
        if (animator) {
            animator->SetFloat("Move", 0.0f);
        }
        break;
    case RoleState::None:
    case RoleState::Idle:
    case RoleState::Walk:
    case RoleState::Sick:
    case RoleState::Flee:
        break;
    }
}

void Allies::UpdateCheckup() {
    if (roleState != RoleState::Attack) {
        return;
    }
    if (CallPickEnemy.HasHandlers() && !Tager) {
        CallPickEnemy.Invoke(*this);
    }
    engine::GameObject* target = Tager.Get();
    // The wait holds back the chase as well as the strike: after a strike at 10 s with an interval
    // of 5, no new destination is set before 15 s.
    if (Now() - GameStartTime < Tuning().strikeInterval || !target) {
        return; // the agent keeps its last destination
    }
    // Copied before the strike, because GetHit may run death handlers that move or destroy the
    // target.
    const engine::Vec3 targetPosition = target->GetTransform().GetPosition();
    if (DistanceTo(*target) <= Tuning().strikeReach) {
        if (animator) {
            animator->SetBool("Attack", true);
        }
        if (AI* targetAI = TagerAI()) {
            targetAI->GetHit(1);
        }
        Face(targetPosition);
        GameStartTime = Now();
    } else {
        if (agent) {
            agent->SetDestination(targetPosition);
        }
        if (animator) {
            animator->SetFloat("Move", 1.0f);
            animator->SetBool("Attack", false);
        }
    }
}

void Allies::GetHit(int i) {
    CurrDamg += i;
    if (CurrDamg > Tuning().hitsToSurvive) {
        Dead(); // the count is not reset: the sandbox destroys a dead ally
    }
}

void Allies::Dead() {
    // Cleared before the handlers run, so none of them finds a dead ally still holding a target.
    Tager = nullptr;
    IsDead = true;
    roleState = RoleState::Dead;
    UpdateState();
}
