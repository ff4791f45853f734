// The floor as polygons and links over every tile: a long floor cut into tiles is one connected
// part through the links across tile edges, and an island apart stays apart.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshPolygons.h"

namespace {

using engine::Mat4;
using engine::NavMeshBuilder;
using engine::NavMeshBuildSettings;
using engine::NavMeshGeometry;
using engine::NavMeshPolygons;
using engine::Vec3;

int Root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

TEST(NavMeshPolygons, LinksCrossTileEdgesAndIslandsStayApart) {
    NavMeshGeometry geometry;
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 8.0f)); // a long floor
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, -0.5f, 30.0f), Vec3(8.0f, 1.0f, 8.0f)); // an island
    NavMeshBuildSettings settings;
    settings.tileSize = 64; // about 10.7 m: the long floor spans four tiles
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    ASSERT_GE(built.mesh->TileCount(), 4);

    const NavMeshPolygons floor(*built.mesh);
    const auto& polygons = floor.Polygons();
    ASSERT_EQ(static_cast<int>(polygons.size()), built.mesh->PolygonCount());
    float area = 0.0f;
    for (const NavMeshPolygons::Polygon& polygon : polygons) {
        ASSERT_GE(polygon.corners.size(), 3u);
        EXPECT_NEAR(polygon.centre.y, 0.0f, 0.2f);
        area += polygon.area;
    }
    // Both floors shrunk by the agent's radius at their edges.
    EXPECT_NEAR(area, 39.0f * 7.0f + 7.0f * 7.0f, 15.0f);

    std::vector<int> parent(polygons.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const NavMeshPolygons::Link& link : floor.Links()) {
        ASSERT_LT(link.first, link.second);
        ASSERT_LT(link.second, static_cast<int>(polygons.size()));
        parent[static_cast<size_t>(Root(parent, link.first))] = Root(parent, link.second);
    }
    // The floor's polygons farthest west and east lie tiles apart.
    int westEnd = -1, eastEnd = -1, island = -1;
    float west = 0.0f, east = 0.0f;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const Vec3 c = polygons[p].centre;
        const int part = Root(parent, static_cast<int>(p));
        if (c.z > 20.0f) {
            island = part;
        } else if (c.x < west) {
            west = c.x;
            westEnd = part;
        } else if (c.x > east) {
            east = c.x;
            eastEnd = part;
        }
    }
    EXPECT_GT(east - west, 21.0f);
    ASSERT_TRUE(westEnd >= 0 && eastEnd >= 0 && island >= 0);
    EXPECT_EQ(westEnd, eastEnd) << "one floor through four tiles";
    EXPECT_NE(island, westEnd);
}

} // namespace
