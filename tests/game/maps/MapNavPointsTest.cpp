// Walk points for a map that marks none: spread over the whole of the largest connected floor,
// whichever tiles it is built in.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/maps/MapNavPoints.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

using engine::Mat4;
using engine::Vec3;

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

} // namespace
