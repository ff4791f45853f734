// Agents on a built mesh: walking round walls, speed, unreachable goals, code moving them,
// avoiding each other, crowd limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/engine/nav/NavTestMap.h"

namespace {

using engine::NavMeshAgent;
using engine::Vec3;
using navtest::FlatDistance;
using navtest::PositionOf;

// NavMap supplies the engine, the nav system and the helpers that place floors, walls, boxes and
// agents. Geometry goes in first, then Build makes the mesh, and agents are placed on the result.
struct Agents : ::testing::Test, navtest::NavMap {
    void Build() { ASSERT_TRUE(nav.Rebuild()); }
    // The wall is centred on the origin, 0.5 m thick and runs along X, so its faces are at z =
    // -0.25 and 0.25. Height is ignored, and a body's centre is tested, not its rim.
    static bool InsideWall(Vec3 p, float halfLength) {
        return std::abs(p.x) < halfLength && std::abs(p.z) < 0.25f;
    }
};

TEST_F(Agents, ReachesAPointBehindAWallByWalkingAroundIt) {
    Floor();
    Wall(6.0f);
    Build();
    NavMeshAgent& agent = Agent("walker", Vec3(0.0f, 0.0f, -4.0f));
    const Vec3 goal(0.0f, 0.0f, 4.0f);
    agent.SetDestination(goal);

    float walked = 0.0f;
    // Starts beyond any gap possible on the floor, so the first measurement replaces it.
    float closestToWall = 100.0f;
    Vec3 last = PositionOf(agent);
    // Runs frames until the first function returns true or the seconds are up, and returns whether
    // it came true. The second function does the measuring as the frames go by.
    const bool arrived = RunUntil(
        20.0f, [&] { return FlatDistance(PositionOf(agent), goal) < 0.2f; },
        [&] {
            const Vec3 now = PositionOf(agent);
            walked += FlatDistance(now, last);
            last = now;
            EXPECT_FALSE(InsideWall(now, 6.0f)) << now.x << ", " << now.z;
            // Past the wall's ends the distance along Z says nothing about the gap, so it is
            // measured only beside the faces.
            if (std::abs(now.x) < 6.0f) {
                closestToWall = std::min(closestToWall, std::abs(now.z) - 0.25f);
            }
        });
    ASSERT_TRUE(arrived) << "stuck at " << last.x << ", " << last.z;
    // Round the end at x = 6 there are two legs of about sqrt(6² + 4²) = 7.2 m, 14.4 m together.
    // The limit leaves room for stopping up to 0.2 m short of the goal.
    EXPECT_GT(walked, 13.0f);       // an 8 m straight line would go through the wall
    EXPECT_GT(closestToWall, 0.3f); // keeps its radius from the wall's faces (less a voxel)
    EXPECT_TRUE(agent.HasPath());
    EXPECT_LT(agent.GetRemainingDistance(), 0.3f);
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.2f);
}

TEST_F(Agents, TopSpeedIsTheAgentsSpeedAndItTurnsToFaceItsWay) {
    Floor();
    Build();
    for (const float speed : {1.0f, 2.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        NavMeshAgent& agent = Agent("runner", Vec3(-8.0f, 0.0f, -8.0f), speed);
        // At 50 m/s² even the 5 m/s runner is up to speed in 0.1 s, well inside the half second
        // that passes before measuring starts.
        agent.acceleration = 50.0f;
        agent.angularSpeed = 720.0f;
        // 16 m away: the fastest runner covers at most 7.5 m in the 1.5 s of the test, so slowing
        // down for arrival cannot spoil the measurement.
        const Vec3 goal(8.0f, 0.0f, -8.0f);
        agent.SetDestination(goal);
        // A condition that is never true makes the run last its full time.
        RunUntil(0.5f, [] { return false; });
        const Vec3 from = PositionOf(agent);
        float fastest = 0.0f;
        RunUntil(
            1.0f, [] { return false; },
            [&] { fastest = std::max(fastest, glm::length(agent.GetVelocity())); });
        const float covered = FlatDistance(PositionOf(agent), from);
        // Measured over one second, so metres covered equal metres per second; the 10% margin is
        // 0.5 m at speed 5.
        EXPECT_NEAR(covered, speed, 0.1f * speed);
        EXPECT_LE(fastest, speed * 1.01f);
        EXPECT_GT(agent.GetTransform().Forward().x, 0.99f); // +X is where it walks
        // The next runner starts from the same spot and would otherwise have this one to avoid.
        engine.DestroyImmediate(&agent.GetGameObject());
    }
}

TEST_F(Agents, ADestinationOffTheMeshLeadsToTheNearestReachablePoint) {
    Floor();
    Wall(4.0f);
    // A raised block no agent can climb onto, 3 m wide (x 6..9) and 8 m long (z -4..4).
    Box("block", Vec3(7.5f, 1.0f, 0.0f), Vec3(3.0f, 2.0f, 8.0f));
    Build();
    struct Case {
        const char* name;
        Vec3 destination;
        Vec3 expected;   // where the agent should end
        float tolerance; // metres
    };
    // The expected points lie 0.5 m out from what blocks the way: the wall's face at z = -0.25
    // gives -0.75, the block's face at x = 6 gives 5.5. The goal inside the wall is at z = -0.1,
    // nearer the side the agent starts on, so it should end on that side.
    const Case cases[] = {
        {"past the floor's edge", Vec3(30.0f, 0.0f, -6.0f), Vec3(9.5f, 0.0f, -6.0f), 0.3f},
        {"inside the wall", Vec3(0.0f, 1.0f, -0.1f), Vec3(0.0f, 0.0f, -0.75f), 0.3f},
        {"on top of the unclimbable block", Vec3(7.0f, 2.0f, 0.0f), Vec3(5.5f, 0.0f, 0.0f), 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& agent = Agent("seeker", Vec3(0.0f, 0.0f, -6.0f));
        agent.SetDestination(c.destination);
        // Standing still is not enough: an agent waiting for its path does not move either, so the
        // path must also be no longer pending.
        const bool settled = RunUntil(
            15.0f, [&] { return !agent.IsPathPending() && glm::length(agent.GetVelocity()) < 0.05f; });
        EXPECT_TRUE(settled);
        EXPECT_LT(FlatDistance(PositionOf(agent), c.expected), c.tolerance)
            << PositionOf(agent).x << ", " << PositionOf(agent).z;
        // The agent must end on the floor, also when the goal was 2 m up on the block.
        EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.2f);
        engine.DestroyImmediate(&agent.GetGameObject());
    }
}

TEST_F(Agents, MovedByCodeItPathsFromTheNewPlace) {
    Floor();
    Wall(6.0f);
    Build();
    struct Case {
        const char* name;
        bool useWarp; // else the object's transform is set, as a revive at a walk point does
    };
    for (const Case& c : {Case{"Warp", true}, Case{"transform set", false}}) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& agent = Agent("revived", Vec3(-8.0f, 0.0f, -8.0f));
        const Vec3 goal(8.0f, 0.0f, -8.0f);
        agent.SetDestination(goal);
        // A second of walking gives the agent a path and a velocity from the old place, both of
        // which the move has to make obsolete.
        RunUntil(1.0f, [] { return false; });
        const Vec3 walkPoint(0.0f, 0.0f, 8.0f); // behind the wall from the goal
        if (c.useWarp) {
            EXPECT_TRUE(agent.Warp(walkPoint));
        } else {
            agent.GetTransform().SetPosition(walkPoint);
        }
        // One frame is enough to show whether the crowd accepts the new place or pulls the agent
        // back; 0.2 m allows for that frame's own step.
        engine.RunFrame(navtest::kFrame);
        EXPECT_LT(FlatDistance(PositionOf(agent), walkPoint), 0.2f) << "slid back towards its old place";
        // From there the way to the goal goes round the wall's end.
        bool wentRound = false;
        const bool arrived = RunUntil(
            20.0f, [&] { return FlatDistance(PositionOf(agent), goal) < 0.3f; },
            [&] {
                EXPECT_FALSE(InsideWall(PositionOf(agent), 6.0f));
                // Once true it stays true. The wall ends at x = 6 on either side, so having been
                // further out than that proves the way round.
                wentRound = wentRound || std::abs(PositionOf(agent).x) > 6.0f;
            });
        EXPECT_TRUE(arrived);
        EXPECT_TRUE(wentRound);
        // Both cases start from the same spot, so the first agent has to be gone before the second
        // is made.
        engine.DestroyImmediate(&agent.GetGameObject());
    }
}

TEST_F(Agents, CrossingAgentsKeepApart) {
    Floor();
    Build();
    NavMeshAgent& a = Agent("a", Vec3(-6.0f, 0.0f, 0.0f));
    // Set 0.1 m to the side, so the two do not meet exactly head-on.
    NavMeshAgent& b = Agent("b", Vec3(6.0f, 0.0f, 0.1f));
    a.SetDestination(Vec3(6.0f, 0.0f, 0.0f));
    b.SetDestination(Vec3(-6.0f, 0.0f, 0.0f));
    float closest = 100.0f;
    const bool bothArrived = RunUntil(
        15.0f,
        [&] {
            // Both have to be near their goals in the same frame; one passing through early does
            // not count.
            return FlatDistance(PositionOf(a), Vec3(6.0f, 0.0f, 0.0f)) < 0.5f &&
                   FlatDistance(PositionOf(b), Vec3(-6.0f, 0.0f, 0.0f)) < 0.5f;
        },
        [&] { closest = std::min(closest, FlatDistance(PositionOf(a), PositionOf(b))); });
    EXPECT_TRUE(bothArrived);
    // Centres closer than the two radii together mean overlapping bodies; a tenth of that sum is
    // tolerated.
    EXPECT_GE(closest, 0.9f * (a.radius + b.radius));
}

TEST_F(Agents, GroupsSwappingEndsOfACorridorGetThrough) {
    Floor();
    // Two walls leave a corridor 2.5 m wide along Z between x = -1.25 and 1.25.
    Box("left", Vec3(-5.625f, 1.0f, 0.0f), Vec3(8.75f, 2.0f, 6.0f));
    // 8.75 m wide about x = 5.625, so it reaches from 1.25 to 10. With its mirror image on the
    // left, the corridor is the one way between the ends.
    Box("right", Vec3(5.625f, 1.0f, 0.0f), Vec3(8.75f, 2.0f, 6.0f));
    Build();
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 4; ++i) {
        // Gives x = -0.9, -0.3, 0.3 and 0.9. Each agent heads straight for the start of its
        // opposite number, so the groups meet inside the corridor.
        const float x = -0.9f + 0.6f * static_cast<float>(i);
        agents.push_back(&Agent("south", Vec3(x, 0.0f, -6.0f)));
        // Goals are pushed in step with the agents: goals[i] belongs to agents[i] in the loops
        // below.
        goals.emplace_back(x, 0.0f, 6.0f);
        agents.push_back(&Agent("north", Vec3(x, 0.0f, 6.0f)));
        goals.emplace_back(x, 0.0f, -6.0f);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        // Bodies 0.8 m across: four abreast would need 3.2 m and the corridor has 2.5 m, so the
        // groups have to file past each other.
        agents[i]->radius = 0.4f;
        agents[i]->SetDestination(goals[i]);
    }
    const bool allThrough = RunUntil(40.0f, [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            // A metre of slack, since four agents with goals 0.6 m apart and bodies 0.8 m wide
            // cannot all stand on their points.
            if (FlatDistance(PositionOf(*agents[i]), goals[i]) > 1.0f) {
                return false;
            }
        }
        return true;
    });
    EXPECT_TRUE(allThrough);
}

TEST_F(Agents, StoppedAndStoppingDistanceHoldItBackButKeepThePath) {
    Floor();
    Build();
    NavMeshAgent& agent = Agent("patient", Vec3(-5.0f, 0.0f, 0.0f));
    // Stopped before it gets a destination: the path is still planned, the agent just does not
    // walk it.
    agent.SetStopped(true);
    agent.SetDestination(Vec3(5.0f, 0.0f, 0.0f));
    RunUntil(1.0f, [] { return false; });
    EXPECT_LT(FlatDistance(PositionOf(agent), Vec3(-5.0f, 0.0f, 0.0f)), 0.05f);
    EXPECT_TRUE(agent.HasPath());

    agent.SetStopped(false);
    agent.stoppingDistance = 2.0f;
    RunUntil(8.0f, [] { return false; });
    // The goal at x = 5 less the stopping distance of 2 m leaves it at x = 3.
    EXPECT_NEAR(PositionOf(agent).x, 3.0f, 0.5f);
    EXPECT_LT(glm::length(agent.GetVelocity()), 0.05f);

    agent.ResetPath();
    engine.RunFrame(navtest::kFrame);
    EXPECT_FALSE(agent.HasDestination());
    // With no destination the distance left is 0, not what remained of the old path.
    EXPECT_EQ(agent.GetRemainingDistance(), 0.0f);
}

TEST_F(Agents, ChasingATargetSetEveryFrameFollowsIt) {
    Floor();
    Wall(6.0f);
    Build();
    std::vector<NavMeshAgent*> chasers;
    for (int i = 0; i < 12; ++i) {
        // Twelve in a row from x = -8 to 7.4, on the other side of the wall from the target.
        chasers.push_back(&Agent("chaser", Vec3(-8.0f + 1.4f * static_cast<float>(i), 0.0f, -8.0f), 4.0f));
    }
    // The target circles the far side of the wall at 2 m/s.
    Vec3 target;
    float t = 0.0f;
    RunUntil(
        20.0f, [] { return false; },
        [&] {
            t += navtest::kFrame;
            // An ellipse about (0, 5) at half a radian per second. Its z stays between 3 and 7, so
            // the target never enters the wall; 2 m/s is the speed along X at its peak.
            target = Vec3(4.0f * std::cos(t * 0.5f), 0.0f, 5.0f + 2.0f * std::sin(t * 0.5f));
            for (NavMeshAgent* chaser : chasers) {
                // Set again each frame even though the target has moved only a few centimetres;
                // that must not keep the agents from getting anywhere.
                chaser->SetDestination(target);
            }
        });
    // A dozen bodies crowd round the target: near on average, none left behind.
    float total = 0.0f;
    for (NavMeshAgent* chaser : chasers) {
        const float distance = FlatDistance(PositionOf(*chaser), target);
        total += distance;
        // The limit for one chaser catches a straggler that the average below would hide.
        EXPECT_LT(distance, 5.0f);
        EXPECT_FALSE(InsideWall(PositionOf(*chaser), 6.0f));
    }
    EXPECT_LT(total / static_cast<float>(chasers.size()), 3.0f);
}

TEST_F(Agents, AFarJumpOfASharedTargetIsReplannedAFewAgentsAFrame) {
    Floor();
    Wall(6.0f);
    Build();
    nav.maxReplansPerFrame = 4;
    std::vector<NavMeshAgent*> chasers;
    for (int i = 0; i < 30; ++i) {
        // Thirty in a row from x = -9 to 8.4.
        chasers.push_back(&Agent("chaser", Vec3(-9.0f + 0.6f * static_cast<float>(i), 0.0f, -8.0f)));
    }
    Vec3 target(-6.0f, 0.0f, -3.0f);
    // Also passed to RunUntil as the function for each frame, so the agents get the target's
    // current position again and again.
    const auto chase = [&] {
        for (NavMeshAgent* chaser : chasers) {
            chaser->SetDestination(target);
        }
    };
    chase();
    // Lets the first plans get done before anything is counted: 30 agents at 4 a frame need at
    // least 8 frames.
    RunUntil(
        3.0f, [] { return false; }, chase);
    // The target jumps behind the wall: every chaser needs a new plan, a few per frame.
    target = Vec3(6.0f, 0.0f, 5.0f);
    int mostInAFrame = 0;
    int total = 0;
    const bool allThere = RunUntil(
        30.0f,
        [&] {
            float sum = 0.0f;
            for (NavMeshAgent* chaser : chasers) {
                sum += FlatDistance(PositionOf(*chaser), target);
            }
            // An average, because thirty bodies cannot all stand at the target.
            return sum / static_cast<float>(chasers.size()) < 4.0f;
        },
        [&] {
            chase();
            mostInAFrame = std::max(mostInAFrame, nav.GetPathRequestsLastFrame());
            total += nav.GetPathRequestsLastFrame();
            nlohmann::json frame;
            engine.GetTrace().Write(frame);
            // The trace must carry the same count. The fallback of -1 can never equal a count, so
            // a missing entry fails as well.
            EXPECT_EQ(frame.value("navPathRequests", -1), nav.GetPathRequestsLastFrame());
        });
    EXPECT_TRUE(allThere);
    // Each chaser has to plan at least once to get behind the wall, so fewer than 30 requests
    // would mean some were left on old paths.
    EXPECT_GE(total, static_cast<int>(chasers.size()));
    // The cap holds in the busiest frame too, even with all thirty waiting.
    EXPECT_LE(mostInAFrame, nav.maxReplansPerFrame);
}

TEST_F(Agents, BeyondTheCrowdLimitANewAgentWarnsAndStaysPut) {
    Floor();
    auto& surface = engine.CreateObject("navigation").AddComponent<engine::NavMeshSurface>();
    // Set before Build, which sizes the crowd from it.
    surface.settings.maxAgents = 2;
    Build();
    EXPECT_EQ(nav.GetCrowdCapacity(), 2);
    NavMeshAgent& first = Agent("first", Vec3(-4.0f, 0.0f, 0.0f));
    Agent("second", Vec3(-4.0f, 0.0f, 2.0f));
    // Capturing starts once both slots are taken, so the count below concerns the third agent
    // alone.
    engine::LogCapture log;
    NavMeshAgent& third = Agent("third", Vec3(-4.0f, 0.0f, 4.0f));
    third.SetDestination(Vec3(4.0f, 0.0f, 4.0f));
    RunUntil(1.0f, [] { return false; });
    EXPECT_TRUE(log.Contains("NavMeshAgent on \"third\" stays put: the crowd is full at 2 agents"));
    // A second's worth of frames passes, but the warning comes once and not on each try.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_FALSE(third.IsOnNavMesh());
    // Exact equality: an agent outside the crowd is not moved at all, not even snapped to the
    // mesh.
    EXPECT_EQ(PositionOf(third), Vec3(-4.0f, 0.0f, 4.0f));

    // A slot that frees up is taken.
    engine.DestroyImmediate(&first.GetGameObject());
    RunUntil(1.0f, [] { return false; });
    EXPECT_TRUE(third.IsOnNavMesh());
    // No new SetDestination was made: the goal given while the crowd was full is kept and followed
    // as soon as the agent has a slot.
    EXPECT_GT(PositionOf(third).x, -3.5f);
}

TEST_F(Agents, TheCrowdGrowsFromTheSceneSizeForSpawns) {
    Floor();
    Build();
    const int initial = nav.GetCrowdCapacity();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < initial + 10; ++i) {
        // Twenty to a row and 0.9 m apart, from x = -9 to 8.1, with further rows along Z, so the
        // spawns have spots of their own on the floor.
        agents.push_back(&Agent("spawned", Vec3(-9.0f + 0.9f * static_cast<float>(i % 20), 0.0f,
                                                -9.0f + 0.9f * static_cast<float>(i / 20))));
    }
    engine.RunFrame(navtest::kFrame);
    // Ten more than fit at first: the crowd has to grow, and the check below wants the earlier
    // members to survive the growth.
    EXPECT_GT(nav.GetCrowdCapacity(), initial);
    EXPECT_EQ(nav.GetCrowdCount(), initial + 10);
    for (NavMeshAgent* agent : agents) {
        EXPECT_TRUE(agent->IsOnNavMesh());
    }
}

TEST_F(Agents, AnAgentOffTheMeshWarnsOnceAndJoinsWhenPlacedOnIt) {
    Floor();
    Build();
    engine::LogCapture log;
    // Forty metres past the floor's edge, too far for any point of the mesh to be taken as its
    // place.
    NavMeshAgent& agent = Agent("lost", Vec3(50.0f, 0.0f, 0.0f));
    RunUntil(0.5f, [] { return false; });
    EXPECT_FALSE(agent.IsOnNavMesh());
    // Half a second of frames gives a single warning, although the agent remains off the mesh
    // throughout.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("NavMeshAgent on \"lost\" stays put: no nav mesh within"));
    // Moving the transform is all it takes: the next frame finds mesh under the agent and adds it,
    // with no call to Warp.
    agent.GetTransform().SetPosition(Vec3(1.0f, 0.0f, 1.0f));
    engine.RunFrame(navtest::kFrame);
    EXPECT_TRUE(agent.IsOnNavMesh());
}

} // namespace
