// Walk points for a map that marks none: spread over the whole of its ground (or the floor under
// its spawn), whichever tiles it is built in, never on a roof or the top of a ceiling.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "content/maps/MapLoader.h"
#include "content/maps/MapNavPoints.h"
#include "content/maps/MapSceneBuilder.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshPolygons.h"
#include "tests/game/maps/MapFiles.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::Mat4;
using engine::Vec3;
using maptest::json;

TEST(MapNavPoints, PointsSpreadOverEveryTileOfTheLargestFloor) {
    engine::NavMeshGeometry geometry;
    // A small island first (so it fills the first tile), then a long floor over several tiles:
    // the floor is the larger part only when its tiles are counted together.
    geometry.AddBox(Mat4(1.0f), Vec3(-14.0f, -0.5f, -14.0f), Vec3(9.0f, 1.0f, 9.0f));
    geometry.AddBox(Mat4(1.0f), Vec3(5.0f, -0.5f, 10.0f), Vec3(40.0f, 1.0f, 6.0f));
    engine::NavMeshBuildSettings settings;
    settings.tileSize = 64; // about 10.7 m
    const auto built = engine::NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    ASSERT_GE(built.mesh->TileCount(), 4);

    const content::MapNavPoints points = content::MapNavPoints::Spread(*built.mesh, 12);
    ASSERT_EQ(points.walkPoints.size(), 12u);
    EXPECT_GT(points.spawn.z, 6.0f) << "on the long floor, not the island";
    float west = 1e9f, east = -1e9f;
    for (const Vec3& point : points.walkPoints) {
        EXPECT_GT(point.z, 6.0f) << "every point on the long floor";
        west = std::min(west, point.x);
        east = std::max(east, point.x);
        std::vector<Vec3> corners;
        bool complete = false;
        EXPECT_TRUE(built.mesh->FindPath(points.spawn, point, corners, &complete) && complete)
            << "reachable from the spawn: " << point.x << ", " << point.z;
    }
    EXPECT_LT(west, -10.0f);
    EXPECT_GT(east, 20.0f);

    const content::MapNavPoints again = content::MapNavPoints::Spread(*built.mesh, 12);
    EXPECT_EQ(again.walkPoints, points.walkPoints) << "the same mesh gives the same points";
}

struct Derived {
    content::MapNavPoints points;
    float highestFloor = -1e9f; // the highest corner of any nav polygon
};

// What a round makes of a marker-less (or spawn-only) map: its walkable geometry's mesh and the
// points spread over it.
Derived DeriveFrom(const std::string& bytes) {
    const content::MapLoadResult loaded = content::MapLoader::LoadBytes(bytes, "derived.glb");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    if (!loaded.Ok()) {
        return {};
    }
    const content::MapData& map = *loaded.map;
    EXPECT_TRUE(content::MapSceneBuilder::NeedsNavMesh(map));
    const auto built = engine::NavMeshBuilder::Build(content::MapSceneBuilder::WalkableGeometry(map),
                                                     engine::NavMeshBuildSettings{});
    EXPECT_TRUE(built.mesh) << built.error;
    if (!built.mesh) {
        return {};
    }
    Derived out;
    out.points = content::MapNavPoints::Spread(*built.mesh, 16,
                                               map.spawn ? std::optional(map.spawn->position) : std::nullopt);
    const engine::NavMeshPolygons floor(*built.mesh);
    for (const auto& polygon : floor.Polygons()) {
        for (const Vec3& corner : polygon.corners) {
            out.highestFloor = std::max(out.highestFloor, corner.y);
        }
    }
    return out;
}

TEST(MapNavPoints, AClosedRoomWithoutMarkersGetsItsPointsOnTheFloorNotTheRoof) {
    const struct {
        const char* what;
        std::function<void(maptest::Glb&)> ceiling;
        bool ceilingTopIsFloor; // some nav polygon lies up there
    } cases[] = {
        // Its top looks up and is larger than the room: the lowest large floor is the room's.
        {"a thick roof",
         [](maptest::Glb& g) {
             g.Node({{"name", "Roof"},
                     {"mesh", g.BoxMesh(31.0f, 0.5f, 31.0f)},
                     {"translation", {0.0, 3.25, 0.0}}});
         },
         true},
        // The yard's kind: one face looking in, larger than the room, 24 m up.
        {"a single-sided ceiling face",
         [](maptest::Glb& g) {
             g.doc["materials"] = json::array({json{{"name", "Invisible"}}});
             g.Node({{"name", "Ceiling"}, {"mesh", g.CeilingMesh(40.0f, 24.0f, 0)}});
         },
         false},
        // Seen from both sides, so stood on from both: still not where the round starts.
        {"a double-sided ceiling face",
         [](maptest::Glb& g) {
             g.doc["materials"] = json::array({json{{"name", "Glass"}, {"doubleSided", true}}});
             g.Node({{"name", "Ceiling"}, {"mesh", g.CeilingMesh(40.0f, 24.0f, 0)}});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        maptest::Glb glb = maptest::WalledFloor();
        c.ceiling(glb);
        const Derived derived = DeriveFrom(glb.Bytes());
        EXPECT_EQ(derived.highestFloor > 2.5f, c.ceilingTopIsFloor) << derived.highestFloor;
        ASSERT_EQ(derived.points.walkPoints.size(), 16u);
        EXPECT_NEAR(derived.points.spawn.y, 0.0f, 0.3f);
        for (const Vec3& point : derived.points.walkPoints) {
            EXPECT_NEAR(point.y, 0.0f, 0.3f) << point.x << ", " << point.z;
            EXPECT_LT(std::max(std::abs(point.x), std::abs(point.z)), 15.0f) << "inside the walls";
        }
    }
}

// A map that marks its spawn but no walk points gets them on the floor the spawn stands on, even
// when that is a platform of its own: every walk point must reach the spawn.
TEST(MapNavPoints, ASpawnWithoutWalkPointsGetsThemOnItsOwnFloor) {
    maptest::Glb glb = maptest::WalledFloor();
    glb.Node(
        {{"name", "Platform"}, {"mesh", glb.BoxMesh(8.0f, 0.5f, 8.0f)}, {"translation", {8.0, 6.0, 8.0}}});
    glb.Node({{"name", "PlayerSpawn"}, {"translation", {8.0, 6.25, 8.0}}});
    const Derived derived = DeriveFrom(glb.Bytes());
    ASSERT_FALSE(derived.points.walkPoints.empty());
    for (const Vec3& point : derived.points.walkPoints) {
        EXPECT_NEAR(point.y, 6.25f, 0.3f) << point.x << ", " << point.z;
    }
}

// The yard with every marker made a plain empty node: all 12 nextbots and the player used to
// start on its invisible ceiling, 24 m up.
TEST(MapNavPoints, TheYardWithoutItsMarkersStartsOnTheGround) {
    std::ifstream in(paperchase::test::SourceDir() / "assets/maps/yard.glb", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    maptest::Glb glb = maptest::Glb::Parse(bytes.str());
    for (json& node : glb.doc["nodes"]) {
        if (!node.contains("mesh")) {
            node.erase("extras");
            node["name"] = "Empty";
        }
    }
    const Derived derived = DeriveFrom(glb.Bytes());
    ASSERT_GE(derived.points.walkPoints.size(), 12u);
    EXPECT_LT(derived.points.spawn.y, 1.0f);
    for (const Vec3& point : derived.points.walkPoints) {
        EXPECT_LT(point.y, 12.0f) << point.x << ", " << point.z;
    }
}

} // namespace
