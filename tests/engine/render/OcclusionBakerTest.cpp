#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/render/OcclusionBaker.h"

namespace engine {
namespace {

// A room's corner: a 20 m floor of two triangles, walls standing on its west (x = -10) and south
// (z = -10) edges and a 1 m crate on it, each a mesh as a map's surfaces are.
struct Corner {
    std::shared_ptr<Mesh> floor = Mesh::Plane(Vec2(20.0f));
    std::shared_ptr<Mesh> wall = std::make_shared<Mesh>();
    std::shared_ptr<Mesh> crate = std::make_shared<Mesh>();
    Corner() {
        wall->Append(*Mesh::Box({0.2f, 3.0f, 20.0f}), glm::translate(Mat4(1.0f), Vec3(-10.1f, 1.5f, 0.0f)));
        wall->Append(*Mesh::Box({20.0f, 3.0f, 0.2f}), glm::translate(Mat4(1.0f), Vec3(0.0f, 1.5f, -10.1f)));
        crate->Append(*Mesh::Box(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(3.0f, 0.5f, -4.0f)));
    }
    std::vector<const Mesh*> Meshes() const { return {floor.get(), wall.get(), crate.get()}; }
};

// How much the baked floor vertex (facing up) nearest `at` kept of its colour.
float FloorShadeAt(const Mesh& floor, Vec3 at, float within) {
    float nearest = 1e9f, shade = -1.0f;
    for (const MeshVertex& v : floor.vertices) {
        if (v.normal.y > 0.9f && glm::distance(v.position, at) < nearest) {
            nearest = glm::distance(v.position, at);
            shade = v.color.r;
        }
    }
    EXPECT_LT(nearest, within) << "no floor vertex near " << at.x << "," << at.z;
    return shade;
}

// Where the floor meets the wall, and round the crate's foot, the floor darkens; out in the open
// it keeps its colour, and there it is not split either.
TEST(OcclusionBakerTest, CornersAndTheFootOfThingsDarkenAndOpenFloorDoesNot) {
    const Corner room;
    OcclusionBaker::Stats stats;
    const auto baked = OcclusionBaker::Bake(room.Meshes(), {}, nullptr, &stats);
    ASSERT_EQ(baked.size(), 3u);
    const Mesh& floor = *baked[0];
    const struct {
        const char* where;
        Vec3 at;
        float within;      // metres to the nearest vertex
        float least, most; // of the colour kept
    } cases[] = {
        {"the corner between the walls", {-10.0f, 0.0f, -10.0f}, 0.01f, 0.0f, 0.75f},
        {"the foot of a wall", {-10.0f, 0.0f, 0.0f}, 0.01f, 0.0f, 0.85f},
        {"beside the crate", {2.5f, 0.0f, -4.0f}, 0.35f, 0.0f, 0.95f},
        {"the open corner", {10.0f, 0.0f, 10.0f}, 0.01f, 0.999f, 1.0f},
    };
    for (const auto& c : cases) {
        const float shade = FloorShadeAt(floor, c.at, c.within);
        EXPECT_GE(shade, c.least) << c.where;
        EXPECT_LE(shade, c.most) << c.where;
    }
    // The open corner's triangles stayed whole: no new vertex within 3 m of it.
    for (const MeshVertex& v : floor.vertices) {
        const float d = glm::distance(v.position, Vec3(10.0f, 0.0f, 10.0f));
        EXPECT_TRUE(d < 0.01f || d > 3.0f) << v.position.x << "," << v.position.z;
    }
    EXPECT_GT(stats.trianglesAfter, stats.trianglesBefore);
    EXPECT_LT(stats.trianglesAfter, 20000u);
    // The crate's top sees the whole sky; its sides darken towards the floor.
    const Mesh& crate = *baked[2];
    for (const MeshVertex& v : crate.vertices) {
        if (v.normal.y > 0.9f) {
            EXPECT_GT(v.color.r, 0.999f);
        }
    }
}

// Every triangle of a split mesh meets its neighbours edge to edge: each edge of the floor
// inside it is shared by exactly two triangles (a crack would leave one side of it alone).
TEST(OcclusionBakerTest, SplittingLeavesNoCracks) {
    const Corner room;
    const auto baked = OcclusionBaker::Bake(room.Meshes(), {});
    ASSERT_EQ(baked.size(), 3u);
    const Mesh& floor = *baked[0];
    std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
    const auto key = [](Vec3 p) { return std::make_tuple(p.x, p.y, p.z); };
    for (size_t i = 0; i + 2 < floor.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            auto a = key(floor.vertices[floor.indices[i + e]].position);
            auto b = key(floor.vertices[floor.indices[i + (e + 1) % 3]].position);
            ++edges[std::minmax(a, b)];
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto& [a, b] = edge;
        const bool border = (std::abs(std::get<0>(a)) == 10.0f && std::get<0>(a) == std::get<0>(b)) ||
                            (std::abs(std::get<2>(a)) == 10.0f && std::get<2>(a) == std::get<2>(b));
        EXPECT_EQ(count, border ? 1 : 2)
            << std::get<0>(a) << "," << std::get<2>(a) << " to " << std::get<0>(b) << "," << std::get<2>(b);
    }
}

TEST(OcclusionBakerTest, TheKeyFollowsTheGeometryAndTheSettings) {
    const Corner room;
    const uint64_t key = OcclusionBaker::KeyOf(room.Meshes(), {});
    EXPECT_EQ(key, OcclusionBaker::KeyOf(Corner().Meshes(), {}));
    Corner moved;
    moved.crate->vertices[0].position.x += 0.001f;
    EXPECT_NE(key, OcclusionBaker::KeyOf(moved.Meshes(), {}));
    OcclusionBaker::Settings wider;
    wider.radius *= 2.0f;
    EXPECT_NE(key, OcclusionBaker::KeyOf(room.Meshes(), wider));
}

TEST(OcclusionBakerTest, ACancelledBakeGivesNothing) {
    const Corner room;
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(OcclusionBaker::Bake(room.Meshes(), {}, &cancel).empty());
}

} // namespace
} // namespace engine
