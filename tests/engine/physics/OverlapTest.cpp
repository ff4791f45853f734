// Overlap queries (sphere and box): which shapes they find, masks and volumes, the colliders of
// one body told apart, bad sizes, and that a warm query allocates nothing.

#include "PhysicsFixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>

#include <LinearMath/btAlignedAllocator.h>

#include "tests/support/AllocationCount.h"

namespace {

using namespace physics_test;

// Bullet allocates through its own functions: counted too.
void* CountedBulletAlloc(size_t size) {
    if (allocation_count::counting) {
        ++allocation_count::allocations;
    }
    return std::malloc(size);
}

struct OverlapTest : PhysicsTest {
    std::vector<engine::Collider*> found;

    // Floor (top at y = 0); a 1 m crate on a body at (3, 0.5, 0); a ball of radius 0.5 on a body
    // at (-3, 0.5, 0) on layer 3; a 2 m trigger volume at (0, 1, 3); a static capsule at
    // (0, 1, -4); a cart: one body at (10, 0.5, 0) carrying boxes at x = 10 and x = 12; and a
    // mesh: one upward triangle at y = 2 over x 5..7, z 5..7.
    void Scene() {
        Floor();
        BodyBox("crate", Vec3(3.0f, 0.5f, 0.0f));
        {
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& ball = engine.CreateObject("ball");
            ball.GetTransform().SetPosition(Vec3(-3.0f, 0.5f, 0.0f));
            ball.SetLayer(3);
            With<engine::SphereCollider>(ball).SetRadius(0.5f);
            With<engine::Rigidbody>(ball);

            engine::GameObject& pillar = engine.CreateObject("pillar");
            pillar.GetTransform().SetPosition(Vec3(0.0f, 1.0f, -4.0f));
            auto& capsule = With<engine::CapsuleCollider>(pillar);
            capsule.SetRadius(0.3f);
            capsule.SetHeight(2.0f);

            engine::GameObject& cart = engine.CreateObject("cart");
            cart.GetTransform().SetPosition(Vec3(10.0f, 0.5f, 0.0f));
            auto& body = With<engine::Rigidbody>(cart);
            body.SetKinematic(true);
            With<engine::BoxCollider>(cart);
            engine::GameObject& trailer = engine.CreateObject("trailer", &cart.GetTransform());
            trailer.GetTransform().SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
            With<engine::BoxCollider>(trailer);

            engine::GameObject& ramp = engine.CreateObject("ramp");
            With<engine::MeshCollider>(ramp).SetMesh(
                {{5.0f, 2.0f, 5.0f}, {5.0f, 2.0f, 7.0f}, {7.0f, 2.0f, 5.0f}}, {0, 1, 2});
        }
        StaticBox("zone", Vec3(0.0f, 1.0f, 3.0f), Vec3(2.0f))
            .GetComponent<engine::BoxCollider>()
            ->SetTrigger(true);
        Frames(1);
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const engine::Collider* collider : found) {
            names.insert(collider->GetGameObject().GetName());
        }
        return names;
    }
};

struct SphereCase {
    const char* name;
    Vec3 center;
    float radius;
    engine::LayerMask mask;
    engine::QueryTriggers triggers;
    std::set<std::string> expected;
};

class Spheres : public OverlapTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(Spheres, FindWhatTheyTouch) {
    const SphereCase& c = GetParam();
    Scene();
    const size_t count = world.OverlapSphere(c.center, c.radius, found, c.mask, c.triggers);
    EXPECT_EQ(count, found.size());
    EXPECT_EQ(Names(), c.expected);
    EXPECT_EQ(Names().size(), found.size()) << "each collider once";
}

using engine::kAllLayers;
constexpr auto kIgnore = engine::QueryTriggers::Ignore;
constexpr auto kCollide = engine::QueryTriggers::Collide;

INSTANTIATE_TEST_SUITE_P(
    Overlap, Spheres,
    ::testing::Values(
        SphereCase{"InsideACrate", {3.0f, 0.5f, 0.0f}, 0.1f, kAllLayers, kIgnore, {"crate"}},
        SphereCase{"JustIntoAFace", {3.0f, 0.5f, 0.58f}, 0.1f, kAllLayers, kIgnore, {"crate"}},
        SphereCase{"JustShortOfAFace", {3.0f, 0.5f, 0.65f}, 0.1f, kAllLayers, kIgnore, {}},
        SphereCase{"RestingOnTheFloor", {0.0f, 0.5f, 0.0f}, 0.51f, kAllLayers, kIgnore, {"floor"}},
        SphereCase{"BallToBall", {-3.0f, 0.5f, 0.85f}, 0.4f, kAllLayers, kIgnore, {"ball"}},
        SphereCase{"BallsMissing", {-3.0f, 0.5f, 0.95f}, 0.4f, kAllLayers, kIgnore, {}},
        SphereCase{"CapsuleSide", {0.5f, 1.0f, -4.0f}, 0.25f, kAllLayers, kIgnore, {"pillar"}},
        SphereCase{"OverTheCapsule", {0.0f, 2.4f, -4.0f}, 0.3f, kAllLayers, kIgnore, {}},
        SphereCase{"OneColliderOfABody", {12.0f, 0.9f, 0.0f}, 0.45f, kAllLayers, kIgnore, {"trailer"}},
        SphereCase{
            "BothCollidersOfABody", {11.0f, 0.9f, 0.0f}, 0.6f, kAllLayers, kIgnore, {"cart", "trailer"}},
        SphereCase{"OnTheMeshTriangle", {5.5f, 2.05f, 5.5f}, 0.1f, kAllLayers, kIgnore, {"ramp"}},
        SphereCase{"BesideTheMeshTriangle", {6.6f, 2.0f, 6.6f}, 0.1f, kAllLayers, kIgnore, {}},
        SphereCase{"VolumesSkipped", {0.0f, 1.0f, 3.0f}, 0.2f, kAllLayers, kIgnore, {}},
        SphereCase{"VolumesAsked", {0.0f, 1.0f, 3.0f}, 0.2f, kAllLayers, kCollide, {"zone"}},
        SphereCase{
            "Wide", {0.0f, 0.5f, 0.0f}, 4.0f, kAllLayers, kIgnore, {"floor", "crate", "ball", "pillar"}},
        SphereCase{
            "WideWithoutLayer3", {0.0f, 0.5f, 0.0f}, 4.0f, ~(1u << 3), kIgnore, {"floor", "crate", "pillar"}},
        SphereCase{"WideOnlyLayer3", {0.0f, 0.5f, 0.0f}, 4.0f, 1u << 3, kCollide, {"ball"}},
        SphereCase{"WideWithVolumes",
                   {0.0f, 0.5f, 0.0f},
                   4.0f,
                   kAllLayers,
                   kCollide,
                   {"floor", "crate", "ball", "pillar", "zone"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OverlapTest, BoxesTurnWithTheirRotation) {
    Scene();
    // A 4 m rod at z = 2 beside the crate, along X: it passes the crate by. Turned a quarter
    // about Y it lies along Z, from z = 0 to z = 4, and reaches into the crate.
    const Vec3 rodCentre(3.0f, 0.5f, 2.0f);
    const Vec3 rodHalf(2.0f, 0.05f, 0.05f);
    EXPECT_EQ(world.OverlapBox(rodCentre, rodHalf, engine::math::kIdentity, found), 0u);
    EXPECT_EQ(world.OverlapBox(rodCentre, rodHalf, engine::math::FromEuler({0.0f, 90.0f, 0.0f}), found), 1u);
    EXPECT_EQ(Names(), std::set<std::string>{"crate"});
    // Sharp corners: a box corner to corner with the crate's top corner, 2 cm apart on each axis,
    // misses; pushed 3 cm into it on each axis, it finds it.
    const Vec3 corner(3.5f, 1.0f, 0.5f);
    EXPECT_EQ(world.OverlapBox(corner + Vec3(0.27f), Vec3(0.25f), engine::math::kIdentity, found), 0u);
    EXPECT_EQ(world.OverlapBox(corner + Vec3(0.22f), Vec3(0.25f), engine::math::kIdentity, found), 1u);
    // Masks and volumes as for spheres.
    EXPECT_EQ(world.OverlapBox({0.0f, 1.0f, 3.0f}, Vec3(0.2f), engine::math::kIdentity, found), 0u);
    EXPECT_EQ(world.OverlapBox({0.0f, 1.0f, 3.0f}, Vec3(0.2f), engine::math::kIdentity, found, kAllLayers,
                               kCollide),
              1u);
    EXPECT_EQ(world.OverlapBox({-3.0f, 0.5f, 0.0f}, Vec3(0.2f), engine::math::kIdentity, found, ~(1u << 3)),
              0u);
    // A rotation that is not unit length is normalised, one that is zero taken as none.
    EXPECT_EQ(world.OverlapBox(rodCentre, rodHalf, engine::Quat(0.0f, 0.0f, 0.0f, 0.0f), found), 0u);
    EXPECT_EQ(
        world.OverlapBox(rodCentre, rodHalf, engine::math::FromEuler({0.0f, 90.0f, 0.0f}) * 3.0f, found), 1u);
}

TEST_F(OverlapTest, BadSizesFindNothingAndClearTheResults) {
    Scene();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 inCrate(3.0f, 0.5f, 0.0f);
    for (const float radius : {0.0f, -1.0f, nan, inf}) {
        found.assign(3, nullptr);
        EXPECT_EQ(world.OverlapSphere(inCrate, radius, found), 0u) << radius;
        EXPECT_TRUE(found.empty());
    }
    found.assign(3, nullptr);
    EXPECT_EQ(world.OverlapSphere(Vec3(nan, 0.5f, 0.0f), 1.0f, found), 0u);
    EXPECT_TRUE(found.empty());
    for (const Vec3 half : {Vec3(0.0f, 1.0f, 1.0f), Vec3(1.0f, -1.0f, 1.0f), Vec3(1.0f, 1.0f, nan)}) {
        found.assign(3, nullptr);
        EXPECT_EQ(world.OverlapBox(inCrate, half, engine::math::kIdentity, found), 0u);
        EXPECT_TRUE(found.empty());
    }
}

TEST_F(OverlapTest, MovedAndRemovedCollidersAreSeenAfterTheStep) {
    Scene();
    engine::GameObject* crate = engine.FindObject("crate");
    ASSERT_NE(crate, nullptr);
    crate->GetTransform().SetPosition(Vec3(3.0f, 0.5f, 8.0f));
    world.SyncTransforms();
    EXPECT_EQ(world.OverlapSphere({3.0f, 0.5f, 0.0f}, 0.2f, found), 0u);
    EXPECT_EQ(world.OverlapSphere({3.0f, 0.5f, 8.0f}, 0.2f, found), 1u);
    crate->SetActive(false);
    EXPECT_EQ(world.OverlapSphere({3.0f, 0.5f, 8.0f}, 0.2f, found), 0u) << "gone with its object";
}

TEST_F(OverlapTest, WarmQueriesAllocateNothing) {
    Scene();
    found.reserve(16);
    world.OverlapSphere({0.0f, 0.5f, 0.0f}, 4.0f, found, kAllLayers, kCollide);
    world.OverlapBox({0.0f, 0.5f, 0.0f}, Vec3(4.0f), engine::math::kIdentity, found, kAllLayers, kCollide);
    btAlignedAllocSetCustom(CountedBulletAlloc, std::free);
    allocation_count::allocations = 0;
    allocation_count::counting = true;
    size_t total = 0;
    for (int i = 0; i < 50; ++i) {
        total += world.OverlapSphere({0.0f, 0.5f, 0.0f}, 4.0f, found, kAllLayers, kCollide);
        total += world.OverlapBox({0.0f, 0.5f, 0.0f}, Vec3(4.0f), engine::math::kIdentity, found, kAllLayers,
                                  kCollide);
        total += world.OverlapSphere({5.5f, 2.05f, 5.5f}, 0.1f, found); // through the mesh
    }
    allocation_count::counting = false;
    const size_t allocations = allocation_count::allocations.load();
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(allocations, 0u);
}

} // namespace
