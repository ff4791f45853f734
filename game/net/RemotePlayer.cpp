#include "game/net/RemotePlayer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/WalkPoints.h"

const engine::Template& RemotePlayer::BodyTemplate() {
    static const engine::Template body{"Remote Player", [](engine::GameObject& root) {
                                           root.SetTag("Player"); // spotted as the player is
                                           root.AddComponent<engine::Rigidbody>().SetKinematic(true);
                                           auto& capsule = root.AddComponent<engine::CapsuleCollider>();
                                           capsule.SetRadius(kRadius);
                                           capsule.SetHeight(kHeight);
                                           capsule.SetCenter({0.0f, kHeight / 2.0f, 0.0f});
                                           auto& agent = root.AddComponent<engine::NavMeshAgent>();
                                           agent.speed = kWalkSpeed;
                                           agent.acceleration = 30.0f;
                                           agent.radius = kRadius + 0.05f;
                                           agent.height = kHeight;
                                           agent.updateRotation = false; // the player looks where he likes
                                           root.AddComponent<RemotePlayer>();
                                       }};
    return body;
}

void RemotePlayer::GetHit(int) {
    Dead();
}

void RemotePlayer::Dead() {
    if (IsDead || Now() < graceUntil_) {
        return;
    }
    IsDead = true;
    ++deaths_;
    respawnAt_ = Now() + kRespawnSeconds;
    Tager = nullptr;
    if (engine::NavMeshAgent* walker = agent.Get()) {
        walker->ResetPath();
        walker->SetStopped(true);
    }
    // Out of the nextbots' sight while dead: they look for someone else.
    GetGameObject().SetTag("Untagged");
}

void RemotePlayer::Respawn() {
    IsDead = false;
    respawnAt_ = -1.0;
    graceUntil_ = Now() + kRespawnGrace;
    GetGameObject().SetTag("Player");
    if (WalkPoints* points = GetWalkPoints()) {
        const auto& list = points->WalkPointList();
        // The points in turn, so players who die together do not come back on top of each other.
        for (size_t tried = 0; tried < list.size(); ++tried) {
            const engine::Ref<engine::GameObject>& point =
                list[(static_cast<size_t>(deaths_) + tried) % list.size()];
            if (point) {
                if (engine::NavMeshAgent* walker = agent.Get()) {
                    walker->Warp(point->GetTransform().GetPosition());
                }
                break;
            }
        }
    }
    if (engine::NavMeshAgent* walker = agent.Get()) {
        walker->SetStopped(false);
    }
}

void RemotePlayer::OnFrame() {
    if (IsDead) {
        if (Now() >= respawnAt_) {
            Respawn();
        }
        return;
    }
    // Degrees: yaw 0 looks along +Z and turns right with positive values, as the player's does.
    const float yaw = command_.yawDegrees * 3.14159265f / 180.0f;
    const engine::Vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    const engine::Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
    GetTransform().SetEulerAngles({0.0f, command_.yawDegrees, 0.0f});
    engine::NavMeshAgent* walker = agent.Get();
    if (walker == nullptr) {
        return;
    }
    const engine::Vec3 wish = forward * command_.moveY + right * command_.moveX;
    const float length = std::sqrt(wish.x * wish.x + wish.z * wish.z);
    walker->speed = (command_.buttons & net::kButtonRun) != 0 ? kRunSpeed : kWalkSpeed;
    if (length < 0.1f) {
        walker->ResetPath();
        return;
    }
    // A point a little ahead in the wished direction: the agent walks there on the mesh at most at
    // its speed, so a forged command can steer but never speed up or leave the floor.
    const float reach = std::min(length, 1.0f) * 2.0f / length;
    walker->SetDestination(Position() + wish * reach);
}
