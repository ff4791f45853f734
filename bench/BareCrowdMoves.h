#pragma once

// The bare Detour way to give crowd agents their goals, as cheap as it gets: the baseline the
// benchmarks measure the navigation system's agents against, on an identical crowd given the
// same moves.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>

#include "engine/core/MathTypes.h"

namespace bench {

// Gives agent `index` of `crowd` the goal `goal`. A goal that moved at most `slideDistance`
// metres since the agent's last one (`lastGoal`, updated here) slides the end of the corridor
// it has, never planning anew; one that jumped is planned from scratch. A slide waits while a
// plan is on its way.
inline void MoveBareAgent(dtCrowd& crowd, dtNavMeshQuery& query, int index, const engine::Vec3& goal,
                          engine::Vec3& lastGoal, float slideDistance) {
    const float extents[3] = {2.0f, 4.0f, 2.0f}; // metres searched for the goal's polygon
    dtCrowdAgent* agent = crowd.getEditableAgent(index);
    const bool drifted = glm::distance(goal, lastGoal) <= slideDistance;
    lastGoal = goal;
    if (drifted && agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (agent->corridor.moveTargetPosition(&goal.x, &query, crowd.getFilter(0))) {
            agent->targetRef = agent->corridor.getLastPoly();
            dtVcopy(agent->targetPos, agent->corridor.getTarget());
        }
        return;
    }
    if (drifted && agent->targetState != DT_CROWDAGENT_TARGET_NONE &&
        agent->targetState != DT_CROWDAGENT_TARGET_FAILED) {
        return; // a plan is on its way; it is slid once it is in
    }
    dtPolyRef ref = 0;
    float onMesh[3];
    query.findNearestPoly(&goal.x, extents, crowd.getFilter(0), &ref, onMesh);
    crowd.requestMoveTarget(index, ref, onMesh);
}

} // namespace bench
