// A scene's nav mesh built from its physics colliders as it loads, and agents carrying bodies.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/nav/NavTestMap.h"

namespace {

using engine::Vec3;

// Makes an object with a box collider and gives back the collider, so the caller can turn it into
// a trigger or reach its object to add a Rigidbody. With neither, it is static geometry.
engine::BoxCollider& SolidBox(engine::Engine& engine, const char* name, Vec3 center, Vec3 size) {
    engine::GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(center);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
}

TEST(NavScene, LoadingASceneBuildsFromItsStaticCollidersOnly) {
    // Declared before the map, so it also catches what is logged while the map is set up and
    // outlives it.
    engine::LogCapture log;
    navtest::NavMap map;
    // Set by the scene's builder function, so it is null until the scene has been loaded.
    engine::NavMeshAgent* walker = nullptr;
    map.engine.GetScenes().AddToBuildList("yard", [&](engine::Engine& engine, engine::Scene&) {
        SolidBox(engine, "ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        // The wall spans x from -6 to 6 on a floor reaching to 10 on either side, which leaves 4 m
        // to walk round each end.
        SolidBox(engine, "wall", Vec3(0.0f, 1.0f, 0.0f), Vec3(12.0f, 2.0f, 0.5f));
        // Neither a volume nor a crate that can be pushed is part of the map.
        SolidBox(engine, "volume", Vec3(-8.0f, 1.0f, 0.0f), Vec3(3.0f, 2.0f, 3.0f)).SetTrigger(true);
        SolidBox(engine, "crate", Vec3(8.0f, 0.5f, 0.0f), Vec3(3.0f, 1.0f, 3.0f))
            .GetGameObject()
            .AddComponent<engine::Rigidbody>();
        engine::GameObject& body = engine.CreateObject("walker");
        body.GetTransform().SetPosition(Vec3(0.0f, 0.0f, -4.0f));
        // The agent and the physics would both move this body. The checks below expect the
        // Rigidbody to be made kinematic, so that the agent alone carries it.
        body.AddComponent<engine::Rigidbody>();
        walker = &body.AddComponent<engine::NavMeshAgent>();
    });
    ASSERT_TRUE(map.engine.GetScenes().LoadScene("yard"));
    map.engine.FlushSceneRequests();
    ASSERT_NE(map.nav.GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("Nav mesh for scene \"yard\" built: "));
    EXPECT_TRUE(log.Contains("NavMeshAgent on \"walker\": its Rigidbody is made kinematic"));
    EXPECT_TRUE(walker->GetComponent<engine::Rigidbody>()->IsKinematic());

    Vec3 nearest;
    // These are the centres of the volume and the crate. Each is 3 m wide, so had either been cut
    // out of the mesh, the nearest floor would be at least 1.5 m off, beyond the 0.5 m search.
    for (const Vec3 open : {Vec3(-8.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f)}) {
        ASSERT_TRUE(map.nav.GetNavMesh()->FindNearestPoint(open, 0.5f, nearest));
        EXPECT_LT(navtest::FlatDistance(nearest, open), 0.01f) << open.x;
    }

    const Vec3 goal(0.0f, 0.0f, 4.0f);
    walker->SetDestination(goal);
    // Runs for at most 20 seconds and stops once the walker is within 0.3 m of the goal. The
    // second function checks on the way that its position never enters the wall's footprint, half
    // of 12 m by half of 0.5 m.
    const bool arrived = map.RunUntil(
        20.0f, [&] { return navtest::FlatDistance(navtest::PositionOf(*walker), goal) < 0.3f; },
        [&] {
            const Vec3 at = navtest::PositionOf(*walker);
            EXPECT_FALSE(std::abs(at.x) < 6.0f && std::abs(at.z) < 0.25f);
        });
    EXPECT_TRUE(arrived);
}

// A scene nobody walks in builds no mesh as it loads; the first agent to appear gets one.
TEST(NavScene, AMeshIsBuiltOnlyOnceSomeoneWalks) {
    engine::LogCapture log;
    navtest::NavMap map;
    map.engine.GetScenes().AddToBuildList("hall", [&](engine::Engine& engine, engine::Scene&) {
        SolidBox(engine, "ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    });
    ASSERT_TRUE(map.engine.GetScenes().LoadScene("hall"));
    map.engine.FlushSceneRequests();
    // A frame is run as well, so the missing mesh is not just one that would have come at the next
    // update.
    map.engine.RunFrame(navtest::kFrame);
    EXPECT_EQ(map.nav.GetNavMesh(), nullptr);
    EXPECT_FALSE(log.Contains("Nav mesh for scene"));

    engine::NavMeshAgent& walker = map.Agent("walker", Vec3(0.0f, 0.0f, -4.0f));
    // The agent appeared after the load, so it is a frame's update that has to notice it and
    // build.
    map.engine.RunFrame(navtest::kFrame);
    ASSERT_NE(map.nav.GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("Nav mesh for scene \"hall\" built: "));
    EXPECT_TRUE(walker.IsOnNavMesh());
}

// Off the frame thread, a loading scene's mesh comes in at a frame after the load; agents stand
// until then, and a build for a scene that is gone by then is dropped.
TEST(NavScene, AMeshBuiltOffTheFrameThreadComesInLater) {
    engine::LogCapture log;
    navtest::NavMap map;
    // Set before the scene loads, since the load is what starts the build.
    map.nav.buildOffThread = true;
    engine::NavMeshAgent* walker = nullptr;
    map.engine.GetScenes().AddToBuildList("yard", [&](engine::Engine& engine, engine::Scene&) {
        SolidBox(engine, "ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        walker = &map.Agent("walker", Vec3(0.0f, 0.0f, -4.0f));
    });
    map.engine.GetScenes().AddToBuildList("empty", [](engine::Engine&, engine::Scene&) {});
    ASSERT_TRUE(map.engine.GetScenes().LoadScene("yard"));
    map.engine.FlushSceneRequests();
    ASSERT_TRUE(map.nav.IsBuildPending());
    // While the build is pending there is no mesh at all, not an unfinished one.
    EXPECT_EQ(map.nav.GetNavMesh(), nullptr);
    // Brings the pending mesh in at this point, so the test needn't poll or depend on how long the
    // build takes.
    map.nav.FinishPendingBuild();
    ASSERT_NE(map.nav.GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("Nav mesh for scene \"yard\" built: "));
    walker->SetDestination(Vec3(0.0f, 0.0f, 4.0f));
    EXPECT_TRUE(map.RunUntil(
        10.0f, [&] { return navtest::FlatDistance(navtest::PositionOf(*walker), Vec3(0, 0, 4)) < 0.3f; }));

    // Loading the scene again starts a second build, which is left pending so the next load can
    // overtake it.
    ASSERT_TRUE(map.engine.GetScenes().LoadScene("yard"));
    map.engine.FlushSceneRequests();
    ASSERT_TRUE(map.nav.IsBuildPending());
    ASSERT_TRUE(map.engine.GetScenes().LoadScene("empty"));
    map.engine.FlushSceneRequests();
    EXPECT_FALSE(map.nav.IsBuildPending()) << "abandoned with its scene";
    // Called with nothing pending, and followed by a frame, to give a late result every chance to
    // come in. The mesh must still be null, which also shows that the first one for "yard" went
    // with its scene.
    map.nav.FinishPendingBuild();
    map.engine.RunFrame(navtest::kFrame);
    EXPECT_EQ(map.nav.GetNavMesh(), nullptr);
}

} // namespace
