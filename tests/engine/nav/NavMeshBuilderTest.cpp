// Building nav meshes from triangles: what gets walkable, and the errors for bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/engine/nav/NavTestMap.h"

namespace {

using engine::Mat4;
using engine::NavMeshBuilder;
using engine::NavMeshBuildSettings;
using engine::NavMeshGeometry;
using engine::Vec3;

NavMeshGeometry Floor(float size = 20.0f) {
    NavMeshGeometry geometry;
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f), Vec3(size, 1.0f, size));
    return geometry;
}

TEST(NavMeshBuilder, FloorBecomesWalkableAndEdgesKeepTheAgentRadius) {
    NavMeshBuildSettings settings;
    const auto result = NavMeshBuilder::Build(Floor(), settings);
    ASSERT_TRUE(result.mesh) << result.error;
    EXPECT_GT(result.mesh->PolygonCount(), 0);
    EXPECT_GE(result.milliseconds, 0.0);

    Vec3 nearest;
    ASSERT_TRUE(result.mesh->FindNearestPoint(Vec3(0.0f, 0.0f, 0.0f), 1.0f, nearest));
    EXPECT_NEAR(nearest.y, 0.0f, 0.2f);
    // Past the edge: the nearest point lies an agent radius inside it.
    ASSERT_TRUE(result.mesh->FindNearestPoint(Vec3(15.0f, 0.0f, 0.0f), 10.0f, nearest));
    EXPECT_NEAR(nearest.x, 10.0f - settings.agentRadius, 0.25f);
    EXPECT_FALSE(result.mesh->FindNearestPoint(Vec3(40.0f, 0.0f, 0.0f), 5.0f, nearest));
}

// A floor under a flat slab 3 m up, the slab's one face wound to look up or down: with only its
// front as floor, a face looking down (a ceiling's underside) is no floor on its other side.
TEST(NavMeshBuilder, AFaceCountsAsFloorFromTheSidesItWasAddedWith) {
    using Sides = NavMeshGeometry::FloorSides;
    const struct {
        const char* what;
        bool looksUp; // cross(b - a, c - a) points up
        Sides sides;
        bool slabIsFloor;
    } cases[] = {
        {"a face looking down, either side floor", false, Sides::Both, true},
        {"a face looking up, either side floor", true, Sides::Both, true},
        {"a face looking up, its front floor", true, Sides::Front, true},
        {"a face looking down, its front floor", false, Sides::Front, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshGeometry geometry = Floor();
        // (-x, -z), (-x, +z), (+x, +z): cross points up.
        const std::vector<int> up = {0, 3, 2, 0, 2, 1}, down = {0, 1, 2, 0, 2, 3};
        geometry.AddMesh(Mat4(1.0f), {{-6, 3, -6}, {6, 3, -6}, {6, 3, 6}, {-6, 3, 6}}, c.looksUp ? up : down,
                         c.sides);
        const auto result = NavMeshBuilder::Build(geometry, NavMeshBuildSettings{});
        ASSERT_TRUE(result.mesh) << result.error;
        Vec3 nearest;
        EXPECT_EQ(result.mesh->FindNearestPoint(Vec3(0.0f, 3.5f, 0.0f), 1.0f, nearest) && nearest.y > 2.5f,
                  c.slabIsFloor);
        ASSERT_TRUE(result.mesh->FindNearestPoint(Vec3(9.0f, 0.0f, 0.0f), 1.0f, nearest))
            << "the floor outside the slab's shadow stays";
        EXPECT_NEAR(nearest.y, 0.0f, 0.2f);
    }
}

TEST(NavMeshBuilder, PathGoesAroundAWallAndStopsShortOfAnUnreachableGoal) {
    NavMeshGeometry geometry = Floor();
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(12.0f, 2.0f, 0.5f));
    // A raised island no agent can climb onto.
    geometry.AddBox(Mat4(1.0f), Vec3(7.0f, 1.0f, 7.0f), Vec3(4.0f, 2.0f, 4.0f));
    const auto result = NavMeshBuilder::Build(geometry, NavMeshBuildSettings{});
    ASSERT_TRUE(result.mesh) << result.error;

    std::vector<Vec3> corners;
    bool complete = false;
    ASSERT_TRUE(result.mesh->FindPath(Vec3(0.0f, 0.0f, -4.0f), Vec3(0.0f, 0.0f, 4.0f), corners, &complete));
    EXPECT_TRUE(complete);
    EXPECT_GT(engine::NavMesh::PathLength(corners), 12.0f); // round an end of the wall, not 8 m straight
    for (const Vec3& corner : corners) {
        EXPECT_TRUE(std::abs(corner.x) >= 6.0f || std::abs(corner.z) >= 0.25f)
            << corner.x << ", " << corner.z;
    }

    ASSERT_TRUE(result.mesh->FindPath(Vec3(0.0f, 0.0f, -4.0f), Vec3(7.0f, 2.0f, 7.0f), corners, &complete));
    EXPECT_FALSE(complete);
    EXPECT_LT(navtest::FlatDistance(corners.back(), Vec3(7.0f, 0.0f, 7.0f)), 4.0f);
}

TEST(NavMeshBuilder, SlopeAndClimbSettingsDecideWhatIsFloor) {
    struct Case {
        const char* name;
        float rampDegrees;
        float maxSlope;
        bool rampWalkable;
    };
    const Case cases[] = {{"gentle ramp, default slope", 20.0f, 45.0f, true},
                          {"steep ramp, default slope", 60.0f, 45.0f, false},
                          {"gentle ramp, strict slope", 20.0f, 10.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshGeometry geometry;
        // A 6 m wide, 8 m long plane tilted about X, its low end at the origin.
        const Mat4 tilt = glm::rotate(Mat4(1.0f), glm::radians(-c.rampDegrees), Vec3(1.0f, 0.0f, 0.0f));
        geometry.AddBox(tilt, Vec3(0.0f, -0.05f, 4.0f), Vec3(6.0f, 0.1f, 8.0f));
        NavMeshBuildSettings settings;
        settings.maxSlope = c.maxSlope;
        const auto result = NavMeshBuilder::Build(geometry, settings);
        if (c.rampWalkable) {
            ASSERT_TRUE(result.mesh) << result.error;
        } else {
            EXPECT_FALSE(result.mesh);
            EXPECT_NE(result.error.find("no walkable floor"), std::string::npos) << result.error;
        }
    }
}

TEST(NavMeshBuilder, BadInputIsRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
        const char* reason;
    };
    auto settingsWith = [](auto change) {
        NavMeshBuildSettings s;
        change(s);
        return s;
    };
    NavMeshGeometry notFinite = Floor();
    notFinite.AddTriangle(Vec3(nan, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    NavMeshGeometry huge;
    huge.AddBox(Mat4(1.0f), Vec3(0.0f), Vec3(50000.0f, 1.0f, 50000.0f));
    NavMeshGeometry endless;
    endless.AddBox(Mat4(1.0f), Vec3(0.0f), Vec3(1.0e9f, 1.0f, 10.0f));
    const Case cases[] = {
        {"nothing", NavMeshGeometry{}, NavMeshBuildSettings{}, "no static geometry"},
        {"negative radius", Floor(), settingsWith([](auto& s) { s.agentRadius = -1.0f; }),
         "must be positive"},
        {"zero height", Floor(), settingsWith([](auto& s) { s.agentHeight = 0.0f; }), "must be positive"},
        {"slope past upright", Floor(), settingsWith([](auto& s) { s.maxSlope = 95.0f; }), "max slope"},
        {"NaN climb", Floor(), settingsWith([nan](auto& s) { s.maxClimb = nan; }), "max climb"},
        {"NaN vertex", notFinite, NavMeshBuildSettings{}, "not a finite number"},
        {"more cells than the grid may have", huge, NavMeshBuildSettings{}, "cells even at"},
        {"more cells than a grid counts", endless, NavMeshBuildSettings{}, "cells of"},
        {"too narrow for an agent", Floor(0.6f), NavMeshBuildSettings{}, "no walkable floor"},
        {"one tile larger than a grid may be", Floor(), settingsWith([](auto& s) { s.tileSize = 1 << 20; }),
         "more than a grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = NavMeshBuilder::Build(c.geometry, c.settings);
        EXPECT_FALSE(result.mesh);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

// Geometry that makes a grid without a row or column of cells once voxelised: each is a map
// without a nav mesh, refused with a reason, never a grid Recast rasterises into.
TEST(NavMeshBuilder, CollapsedGeometryIsRefusedBeforeRecastSeesIt) {
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        const char* reason;
    };
    // A 10 m floor in the file's XY plane: upright in a Y-up world, no extent along Z.
    NavMeshGeometry standing;
    standing.AddMesh(Mat4(1.0f), {{-5, 0, 0}, {5, 0, 0}, {5, 10, 0}, {-5, 10, 0}}, {0, 1, 2, 0, 2, 3});
    NavMeshGeometry scaledAway;
    scaledAway.AddBox(glm::scale(Mat4(1.0f), Vec3(0.0f)), Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    NavMeshGeometry singular;
    singular.AddBox(glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, 0.0f)), Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    NavMeshGeometry farAway; // a floor so far out that its corners round to one float
    farAway.AddBox(glm::translate(Mat4(1.0f), Vec3(1.0e30f, 0.0f, 1.0e30f)), Vec3(0.0f),
                   Vec3(20.0f, 1.0f, 20.0f));
    NavMeshGeometry tiny;
    tiny.AddTriangle(Vec3(0.0f), Vec3(0.01f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.01f));
    NavMeshGeometry tower = Floor(); // one node lifted far above the floor
    tower.AddBox(glm::translate(Mat4(1.0f), Vec3(0.0f, 1.0e30f, 0.0f)), Vec3(0.0f), Vec3(1.0f));
    const Case cases[] = {
        {"floor exported Z-up", standing, "less than one cell"},
        {"node scaled to zero", scaledAway, "less than one cell"},
        {"singular matrix", singular, "less than one cell"},
        {"translated by 1e30", farAway, "less than one cell"},
        {"one tiny triangle", tiny, "less than one cell"},
        {"a node 1e30 m up", tower, "layers of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = NavMeshBuilder::Build(c.geometry, NavMeshBuildSettings{});
        EXPECT_FALSE(result.mesh);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

TEST(NavMeshBuilder, AMapTooLargeForFineCellsGetsCoarserOnes) {
    NavMeshBuildSettings settings;
    const auto result = NavMeshBuilder::Build(Floor(1000.0f), settings);
    ASSERT_TRUE(result.mesh) << result.error;
    EXPECT_GT(result.cellSize, settings.agentRadius / 3.0f);
    EXPECT_LE(result.cellSize, settings.agentRadius);
    Vec3 nearest;
    EXPECT_TRUE(result.mesh->FindNearestPoint(Vec3(400.0f, 0.0f, -400.0f), 1.0f, nearest));
}

TEST(NavMeshBuilder, MeshTrianglesWithBadIndicesAreSkipped) {
    NavMeshGeometry geometry;
    const std::vector<Vec3> points{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    EXPECT_EQ(geometry.AddMesh(Mat4(1.0f), points, {0, 1, 2, 0, 2, 3, 0, 9, 1, -1, 0, 1}), 2u);
    EXPECT_EQ(geometry.TriangleCount(), 2u);
    EXPECT_TRUE(NavMeshBuilder::Build(geometry, NavMeshBuildSettings{}).mesh);
}

TEST(NavigationSystem, SceneGeometryIsGatheredAndTheBuildIsLogged) {
    engine::LogCapture log;
    navtest::NavMap map;
    map.Floor();
    auto& mesh = map.engine.CreateObject("ramp").AddComponent<engine::NavMeshSource>();
    mesh.shape = engine::NavMeshSource::Shape::Mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    mesh.indices = {0, 1, 2, 0, 1, 7};
    engine::NavMeshGeometry geometry;
    map.nav.GatherSceneGeometry(geometry);
    EXPECT_EQ(geometry.TriangleCount(), 12u + 1u);
    EXPECT_TRUE(log.Contains("1 triangle(s) skipped"));

    // The first frame with an agent builds from the scene by itself.
    engine::NavMeshAgent& walker = map.Agent("walker", Vec3(0.0f, 0.0f, -3.0f));
    walker.SetDestination(Vec3(0.0f, 0.0f, 3.0f));
    map.engine.RunFrame(navtest::kFrame);
    ASSERT_NE(map.nav.GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("built: "));
    EXPECT_FALSE(log.Contains(" ms")); // wall-clock time would make the trace differ run to run

    // A rebuild picks up geometry added since: a wall splits the floor's polygons.
    const int before = map.nav.GetNavMesh()->PolygonCount();
    map.Wall(6.0f);
    map.nav.RequestRebuild();
    map.engine.RunFrame(navtest::kFrame);
    EXPECT_GT(map.nav.GetNavMesh()->PolygonCount(), before);
    // Agents carry on over the new mesh, round the new wall.
    EXPECT_TRUE(walker.IsOnNavMesh());
    EXPECT_TRUE(map.RunUntil(20.0f, [&] {
        return navtest::FlatDistance(navtest::PositionOf(walker), Vec3(0.0f, 0.0f, 3.0f)) < 0.3f;
    }));
}

} // namespace
