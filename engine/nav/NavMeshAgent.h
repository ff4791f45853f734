#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class NavigationSystem;

// Walks its object over the scene's nav mesh as one member of the navigation system's crowd:
// it plans around walls, steers round other agents and writes the object's position (and turn)
// every frame in the system's OnFrame stage, after game code has set the destination in its
// own OnFrame. A Rigidbody on the object is made kinematic, so its colliders follow the
// transform instead of fighting the agent.
//
// Moving the object from code (a revive at a walk point, a placement) is noticed through the
// transform's version: the agent jumps to the new place and plans from there.
class NavMeshAgent : public Component {
public:
    // Settings; read every frame, so code may change them at any time.
    float speed = 3.5f;            // metres per second, the top speed
    float acceleration = 8.0f;     // metres per second squared
    float angularSpeed = 120.0f;   // degrees per second the object turns towards its heading
    float stoppingDistance = 0.0f; // metres short of the destination where it brakes to a stop
    float radius = 0.5f;           // metres, for avoiding other agents
    float height = 2.0f;           // metres
    float baseOffset = 0.0f;       // metres from the mesh up to the object's origin
    bool updateRotation = true;    // turn the object to face where it walks
    // How hard it samples its way round others: 0 (cheapest, fine for crowds) to 3 (best).
    int avoidanceQuality = 0;

    // Where to walk. Cheap enough to call every frame while chasing something: a target that
    // moved a little slides the planned path's end; a long move plans anew within a few frames.
    // A point off the mesh or out of reach leads to the nearest point the agent can reach.
    void SetDestination(Vec3 target);
    Vec3 GetDestination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent brakes to a stop.
    void ResetPath();
    // Moves the object (and the agent) to the mesh point nearest `position` at once, keeping its
    // destination. False when nothing walkable is near; the object still moves.
    bool Warp(Vec3 position);

    // A stopped agent keeps its path and destination but brakes and stands.
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool IsStopped() const { return stopped_; }

    Vec3 GetVelocity() const { return velocity_; } // metres per second, as moved last frame
    // Metres left along the path; 0 without a destination, infinite while the path is planned.
    float GetRemainingDistance() const { return remainingDistance_; }
    bool HasPath() const { return hasPath_; }
    bool IsPathPending() const { return pathPending_; }
    // The path ends short of the destination (it can't be reached).
    bool IsPathPartial() const { return pathPartial_; }
    // In the crowd, standing on the mesh.
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavigationSystem;

    NavigationSystem* system_ = nullptr; // set while registered (active)
    size_t registryIndex_ = 0;
    int crowdIndex_ = -1;
    uint64_t writtenVersion_ = 0; // transform version after the system last moved the object
    Vec3 writtenPosition_{0.0f};  // world position of that write
    Vec3 destination_{0.0f};
    Vec3 plannedTarget_{0.0f}; // destination the current path was planned for
    Vec3 velocity_{0.0f};
    float remainingDistance_ = 0.0f;
    bool hasDestination_ = false;
    bool destinationDirty_ = false;
    bool replanWanted_ = false;
    bool stopped_ = false;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool pathPartial_ = false;
    bool finalStretch_ = false; // the end of the path is among the next corners
    bool offMeshWarned_ = false;
    bool fullWarned_ = false;
};

} // namespace engine
