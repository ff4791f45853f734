/*
 * Holds the agent's side of navigation: it records what game code wants, and the navigation
 * system, a friend, reads these fields when it moves the crowd. SetDestination and ResetPath only
 * set flags for it to pick up, while Warp acts at once.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshAgent::OnActivate() {
    NavigationSystem::Get(GetEngine()).Register(*this);
}

void NavMeshAgent::OnDeactivate() {
    if (system_) {
        system_->Unregister(*this);
    }
}

void NavMeshAgent::SetDestination(Vec3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        EngineLog::Warning("NavMeshAgent on \"{}\": destination ({}, {}, {}) ignored",
                           GetGameObject().GetName(), target.x, target.y, target.z);
        return;
    }
    // Repeating the same target each frame must not mark it dirty again. After ResetPath the same
    // point is accepted anew.
    if (hasDestination_ && target == destination_) {
        return;
    }
    destination_ = target;
    hasDestination_ = true;
    destinationDirty_ = true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    destinationDirty_ = true;
    replanWanted_ = false;
}

bool NavMeshAgent::Warp(Vec3 position) {
    Transform& transform = GetTransform();
    // Done before the checks, so the object moves even when the agent cannot join the mesh.
    transform.SetPosition(position);
    if (!system_ || !system_->crowd_) {
        return false;
    }
    system_->WarpAgent(*this);
    if (crowdIndex_ < 0) {
        return false;
    }
    const dtCrowdAgent* agent = system_->crowd_->getAgent(crowdIndex_);
    transform.SetPosition(Vec3(agent->npos[0], agent->npos[1], agent->npos[2]) + math::kUp * baseOffset);
    // Recorded after the write, so the system does not take it for a move by game code.
    writtenVersion_ = transform.GetVersion();
    writtenPosition_ = transform.GetPosition();
    return true;
}

} // namespace engine
