// Ray and sphere casts, layer masks, ignored pairs, the layer matrix and the static map.

#include "PhysicsFixture.h"

#include <cmath>

#include "engine/core/EngineLog.h"

namespace {

using namespace physics_test;

// Each test builds a small scene through the shared physics fixture, then asks the world about it
// or steps it and checks where the bodies end up. The ray and sphere tests place the same two
// walls in front of the origin, so expected distances come straight from the wall faces. The
// ignore and layer tests instead let bodies fall and tell a filtered pair by a body passing
// through another. The last two tests cover what the world lists as static geometry and how a mesh
// with a bad index is turned down.
struct QueryTest : PhysicsTest {
    // Walls across +Z: "near" on layer 3 at z = 5, "far" on layer 0 at z = 10 (faces at z - 0.5).
    void Walls() {
        // Both walls span -2 to 2 in x and y, so from the origin "near" completely hides "far";
        // only a mask without layer 3 lets a cast reach the second wall.
        StaticBox("near", Vec3(0.0f, 0.0f, 5.0f), Vec3(4.0f, 4.0f, 1.0f)).SetLayer(3);
        StaticBox("far", Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 4.0f, 1.0f));
    }
};

// One cast from the origin along +Z. The distance is read only when a hit is expected, so the miss
// rows leave it at 0.
struct RayCase {
    const char* name;
    float maxDistance;
    // Bit n admits layer n: 1u << 3 admits only layer 3, and its complement admits every other
    // layer.
    engine::LayerMask mask;
    const char* expected; // nullptr: no hit
    float distance;
};

class Rays : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Rays, HonourMaskAndMaxDistance) {
    const RayCase& c = GetParam();
    Walls();
    engine::RaycastHit hit;
    const bool found = world.Raycast(Vec3(0.0f), engine::math::kForward, hit, c.maxDistance, c.mask);
    // A miss ends the test here, because the checks below dereference the hit's collider.
    if (!c.expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), c.expected);
    // The ray starts at zero and runs along +Z, so the distance and the hit point's z are the same
    // number, 4.5 or 9.5.
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    // The normal points back towards the ray's origin, out of the face that was struck.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &hit.collider->GetTransform());
}

// The face of "near" is at 4.5, so the limits 4.4 and 4.6 bracket it: the first ends 0.1 short and
// the second reaches it. An empty mask and a zero length both count as a miss.
INSTANTIATE_TEST_SUITE_P(Query, Rays,
                         ::testing::Values(RayCase{"AllLayers", 100.0f, engine::kAllLayers, "near", 4.5f},
                                           RayCase{"NearLayerMasked", 100.0f, ~(1u << 3), "far", 9.5f},
                                           RayCase{"OnlyNearLayer", 100.0f, 1u << 3, "near", 4.5f},
                                           RayCase{"NoLayers", 100.0f, 0u, nullptr, 0.0f},
                                           RayCase{"ShortOfTheWall", 4.4f, engine::kAllLayers, nullptr, 0.0f},
                                           RayCase{"JustReaches", 4.6f, engine::kAllLayers, "near", 4.5f},
                                           RayCase{"ZeroDistance", 0.0f, engine::kAllLayers, nullptr, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(QueryTest, RaysIgnoreVolumesUnlessAsked) {
    // The volume's front face is at z = 1, ahead of the wall at 4.5, so it would be the first hit
    // if volumes were counted.
    engine::GameObject& zone = StaticBox("zone", Vec3(0.0f, 0.0f, 2.0f), Vec3(2.0f));
    zone.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    Walls();
    engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0.0f), engine::math::kForward, hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "near");
    ASSERT_TRUE(world.Raycast(Vec3(0.0f), engine::math::kForward, hit, 100.0f, engine::kAllLayers,
                              engine::QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "zone");
}

// A zero vector has no direction to normalise. The walls are present so that a false result cannot
// come from an empty scene.
TEST_F(QueryTest, ZeroDirectionHitsNothing) {
    Walls();
    engine::RaycastHit hit;
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0.0f), hit));
    EXPECT_FALSE(world.SphereCast(Vec3(0.0f), 0.5f, Vec3(0.0f), hit));
}

TEST_F(QueryTest, SphereCastStopsAtTheSphereSurface) {
    Walls();
    engine::RaycastHit hit;
    // The distance is the travel of the sphere's centre, 4.5 - 0.5 = 4.0, while the hit point lies
    // on the face itself at 4.5.
    ASSERT_TRUE(world.SphereCast(Vec3(0.0f), 0.5f, engine::math::kForward, hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "near");
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f) << "centre stops a radius before the face";
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    ASSERT_TRUE(world.SphereCast(Vec3(0.0f), 0.5f, engine::math::kForward, hit, 100.0f, ~(1u << 3)));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "far");
    EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
    // The lowest point of this sphere is 2.7 - 0.5 = 2.2, which clears the wall tops at y = 2 by
    // 0.2.
    EXPECT_FALSE(world.SphereCast(Vec3(0.0f, 2.7f, 0.0f), 0.5f, engine::math::kForward, hit))
        << "passes above";
}

TEST_F(QueryTest, ViewportCentreRayLooksAlongTheCamera) {
    engine::GameObject& camera = engine.CreateObject("camera");
    camera.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    camera.GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f)); // looks along +X
    // The viewport's z is a distance along the view: 0.5 moves the origin from x = 1 to x = 1.5,
    // since the camera looks along +X.
    const engine::Ray centre =
        engine::ViewportPointToRay(camera.GetTransform(), 60.0f, 16.0f / 9.0f, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(centre.origin, Vec3(1.5f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    const engine::Ray top =
        engine::ViewportPointToRay(camera.GetTransform(), 60.0f, 1.0f, Vec3(0.5f, 1.0f, 0.0f));
    // The direction has unit length, so the arcsine of its y is the elevation. At the top edge
    // that is half of 60 degrees, a y of 0.5.
    EXPECT_NEAR(std::asin(top.direction.y), glm::radians(30.0f), 1e-4f)
        << "half the vertical field of view up";
}

TEST_F(QueryTest, IgnoredPairNeitherCollidesNorReports) {
    Floor();
    engine::Rigidbody& a = BodyBox("a", Vec3(0.0f, 0.5f, 0.0f));
    engine::Rigidbody& b = BodyBox("b", Vec3(0.0f, 3.0f, 0.0f));
    auto& journal = With<Journal>(b.GetGameObject());
    auto* colliderA = a.GetGameObject().GetComponent<engine::BoxCollider>();
    auto* colliderB = b.GetGameObject().GetComponent<engine::BoxCollider>();
    world.IgnoreCollision(*colliderA, *colliderB);
    // Asked with the colliders swapped, because ignoring a pair must not depend on the order it
    // was given in.
    EXPECT_TRUE(world.IsCollisionIgnored(*colliderB, *colliderA));
    Frames(180);
    EXPECT_NEAR(b.GetTransform().GetPosition().y, 0.5f, 0.05f) << "fell through a onto the floor";
    EXPECT_EQ(journal.Count("contact", "a"), 0u);
    EXPECT_EQ(journal.Count("contact", "floor"), 1u);

    // Restored: b is pushed out of a and they touch again.
    world.IgnoreCollision(*colliderA, *colliderB, false);
    // The boxes already overlap when the pair is restored, so the contact has to arise without
    // either one falling onto the other.
    Frames(120);
    EXPECT_EQ(journal.Count("contact", "a"), 1u);
}

TEST_F(QueryTest, LayerMatrixKeepsLayersApart) {
    Floor().SetLayer(2);
    engine::Rigidbody& ghost = BodyBox("ghost", Vec3(0.0f, 2.0f, 0.0f));
    ghost.GetGameObject().SetLayer(5);
    world.IgnoreLayerCollision(2, 5);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(5, 2));
    Frames(60);
    // A crate held by the floor would rest near y = 0.5, so anything below -1 has gone through it.
    EXPECT_LT(ghost.GetTransform().GetPosition().y, -1.0f);
    engine::LogCapture log;
    // Layers are bits of a 32-bit mask, so 40 is out of range and the log must state the valid
    // range.
    world.IgnoreLayerCollision(2, 40);
    EXPECT_TRUE(log.Contains("0..31"));
}

TEST_F(QueryTest, ChangingALayerRefiltersPairsAlreadyFormed) {
    Floor().SetLayer(2);
    // This has no effect on the crate yet, since it joins layer 5 only after it has come to rest.
    world.IgnoreLayerCollision(2, 5);
    engine::Rigidbody& crate = BodyBox("crate", Vec3(0.0f, 1.0f, 0.0f));
    Frames(60);
    ASSERT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.05f) << "rests on the floor first";
    crate.GetGameObject().SetLayer(5); // now a layer the floor ignores
    Frames(60);
    EXPECT_LT(crate.GetTransform().GetPosition().y, -1.0f);
}

// Solid static colliders of three shapes are listed; the volume, the dynamic body and the
// controller must be left out.
TEST_F(QueryTest, StaticCollidersAreListedWithOutwardTriangles) {
    engine::GameObject& box = StaticBox("box", Vec3(1.0f, 2.0f, 3.0f), Vec3(2.0f, 4.0f, 6.0f));
    box.GetTransform().SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    engine::GameObject& ball = engine.CreateObject("ball");
    ball.AddComponent<engine::SphereCollider>();
    StaticBox("zone", Vec3(0.0f), Vec3(1.0f)).GetComponent<engine::BoxCollider>()->SetTrigger(true);
    BodyBox("body", Vec3(0.0f, 9.0f, 0.0f));
    Controller("player", Vec3(5.0f, 0.0f, 0.0f));
    engine::GameObject& ground = engine.CreateObject("ground");
    ground.AddComponent<engine::MeshCollider>().SetMesh(
        {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)}, {0, 2, 1, 0, 3, 2});

    std::vector<std::string> names;
    world.ForEachStaticCollider([&](const engine::Collider& c) {
        names.push_back(c.GetGameObject().GetName());
        EXPECT_TRUE(c.IsStatic());
        std::vector<Vec3> triangles;
        c.AppendWorldTriangles(triangles);
        // A failed assertion inside the lambda leaves only this call, so the remaining colliders
        // are still visited.
        ASSERT_FALSE(triangles.empty());
        ASSERT_EQ(triangles.size() % 3, 0u);
        const Vec3 centre = Vec3(c.GetWorldMatrix()[3]);
        for (size_t i = 0; i < triangles.size(); i += 3) {
            // The cross product's direction follows the winding. For the ground's first triangle,
            // 0, 2, 1, the edges (10, 0, 10) and (10, 0, 0) give a y of +100, facing up.
            const Vec3 n = glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
            if (glm::length(n) < 1e-6f) {
                continue; // the poles of a sphere
            }
            const Vec3 mid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
            // The ground is flat and its centre lies in its own plane, so the test against the
            // centre would give zero; the sign of y is checked instead.
            if (c.GetShape() == engine::Collider::Shape::Mesh) {
                EXPECT_GT(n.y, 0.0f) << "the ground faces up";
            } else {
                EXPECT_GT(glm::dot(n, mid - centre), 0.0f)
                    << c.GetGameObject().GetName() << " triangle " << i / 3;
            }
        }
    });
    // Sorted so that the test does not depend on the order of the visit.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "box", "ground"}));
    auto* boxCollider = box.GetComponent<engine::BoxCollider>();
    // Half of the size 2, 4, 6. The box's 30 degree turn must not leak into these extents.
    EXPECT_EQ(boxCollider->GetWorldHalfExtents(), Vec3(1.0f, 2.0f, 3.0f));

    const uint64_t before = world.GetStaticVersion();
    box.GetTransform().Translate(Vec3(1.0f, 0.0f, 0.0f));
    // The version is read again only after a frame, which gives the world the chance to take in
    // the move. Only a difference matters, not the value.
    engine.RunFrame(0.02f);
    EXPECT_NE(world.GetStaticVersion(), before) << "navigation notices a moved wall";
}

TEST_F(QueryTest, BadMeshIsRefusedWithItsPosition) {
    engine::GameObject& ground = engine.CreateObject("ground");
    engine::LogCapture log;
    auto& mesh = ground.AddComponent<engine::MeshCollider>();
    // Three vertices allow indices 0 to 2. The whole mesh is refused, not just the bad index, so
    // no indices remain.
    mesh.SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 7});
    EXPECT_TRUE(log.Contains("index 7 at position 2"));
    EXPECT_TRUE(mesh.GetIndices().empty());
    engine::RaycastHit hit;
    // With index 2 in place of 7, the triangle would lie under this downward ray, as 0.2 + 0.2 is
    // less than 1.
    EXPECT_FALSE(world.Raycast(Vec3(0.2f, 1.0f, 0.2f), Vec3(0, -1, 0), hit));
}

} // namespace
