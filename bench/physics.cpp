// The physics stage against bare Bullet on the same scene, in one process: 500 dynamic boxes,
// 200 kinematic capsules moved every step (navigation agents) and 100 fast projectiles.
// Compare BM_PhysicsStage with BM_BareStep, BM_PhysicsRaycast with BM_BareRaycast, and the
// overlaps (BM_PhysicsOverlapSphere, BM_PhysicsOverlapBox) with BM_ScanEveryBody.
// BM_StageAgainstBare steps both scenes in the same run, one step each per iteration in turn,
// the same number of steps for both, and reports the medians and their ratio (goal <= 1.05):
//   build/bench/bench_physics --benchmark_filter=StageAgainstBare --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kCapsules = 200;
constexpr int kProjectiles = 100;
constexpr float kStep = 0.02f;
constexpr float kProjectileSpeed = 120.0f; // m/s

engine::Vec3 BoxStart(int i) {
    return {static_cast<float>(i % 10) * 1.5f - 7.0f, 0.5f + static_cast<float>(i / 100) * 1.1f,
            static_cast<float>((i / 10) % 10) * 1.5f - 7.0f};
}
engine::Vec3 CapsuleAt(int i, int step) {
    const float t = static_cast<float>(step) * kStep;
    return {static_cast<float>(i % 20) * 2.0f - 20.0f + std::sin(t + i) * 0.5f, 1.0f,
            static_cast<float>(i / 20) * 2.0f + 12.0f};
}
engine::Vec3 ProjectileStart(int i) {
    return {static_cast<float>(i % 10) - 5.0f, 1.0f + static_cast<float>(i / 10) * 0.3f, -30.0f};
}

// The engine scene: objects with colliders and bodies, stepped through the physics world.
struct EngineScene {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(engine);
    std::vector<engine::GameObject*> capsules;
    std::vector<engine::Rigidbody*> projectiles;
    int step = 0;

    EngineScene() {
        engine::Engine::BuildBatch batch(engine);
        auto& floor = engine.CreateObject("floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        for (int i = 0; i < kBoxes; ++i) {
            auto& box = engine.CreateObject("box");
            box.GetTransform().SetPosition(BoxStart(i));
            box.AddComponent<engine::BoxCollider>();
            box.AddComponent<engine::Rigidbody>().SetAngularDrag(0.0f); // bare Bullet has none
        }
        for (int i = 0; i < kCapsules; ++i) {
            auto& capsule = engine.CreateObject("agent");
            capsule.GetTransform().SetPosition(CapsuleAt(i, 0));
            capsule.AddComponent<engine::CapsuleCollider>();
            capsule.AddComponent<engine::Rigidbody>().SetKinematic(true);
            capsules.push_back(&capsule);
        }
        for (int i = 0; i < kProjectiles; ++i) {
            auto& shot = engine.CreateObject("shot");
            shot.GetTransform().SetPosition(ProjectileStart(i));
            shot.AddComponent<engine::SphereCollider>().SetRadius(0.05f);
            auto& body = shot.AddComponent<engine::Rigidbody>();
            body.SetMass(0.01f);
            body.SetAngularDrag(0.0f);
            body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
            projectiles.push_back(&body);
        }
    }

    void Step() {
        ++step;
        for (int i = 0; i < kCapsules; ++i) {
            capsules[static_cast<size_t>(i)]->GetTransform().SetPosition(CapsuleAt(i, step));
        }
        for (int i = 0; i < kProjectiles; ++i) {
            engine::Rigidbody& shot = *projectiles[static_cast<size_t>(i)];
            if ((step + i) % 25 == 0) {
                shot.GetTransform().SetPosition(ProjectileStart(i));
                shot.SetVelocity({0.0f, 0.0f, kProjectileSpeed});
            }
        }
        world.OnFixedStep(kStep);
    }
};

// The same bodies in a bare Bullet world, with the settings that suit it best: the kinematic
// capsules never pair with the static floor (neither can push the other; ours skips that pair
// too). The broadphase keeps Bullet's own way of colliding each moved bound as it moves: on this
// scene it is as fast as, or a little faster than, the once-a-step collision ours uses.
struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(100.0f, 0.5f, 100.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCapsuleShape capsuleShape{0.5f, 1.0f};
    btSphereShape shotShape{0.05f};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> capsules, projectiles;
    int step = 0;

    static btVector3 Bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

    btRigidBody* Add(btCollisionShape* shape, float mass, engine::Vec3 position) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    BareScene() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < kBoxes; ++i) {
            Add(&boxShape, 1.0f, BoxStart(i));
        }
        for (int i = 0; i < kCapsules; ++i) {
            btRigidBody* body = Add(&capsuleShape, 0.0f, CapsuleAt(i, 0));
            world.removeRigidBody(body);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body, btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            capsules.push_back(body);
        }
        for (int i = 0; i < kProjectiles; ++i) {
            btRigidBody* body = Add(&shotShape, 0.01f, ProjectileStart(i));
            body->setCcdMotionThreshold(0.025f);
            body->setCcdSweptSphereRadius(0.025f);
            projectiles.push_back(body);
        }
    }

    ~BareScene() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
        world.removeCollisionObject(&floor);
    }

    void Step() {
        ++step;
        for (int i = 0; i < kCapsules; ++i) {
            capsules[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), Bt(CapsuleAt(i, step))));
        }
        for (int i = 0; i < kProjectiles; ++i) {
            btRigidBody* shot = projectiles[static_cast<size_t>(i)];
            if ((step + i) % 25 == 0) {
                const btTransform start(btQuaternion::getIdentity(), Bt(ProjectileStart(i)));
                shot->setWorldTransform(start);
                shot->setInterpolationWorldTransform(start);
                shot->setLinearVelocity(btVector3(0.0f, 0.0f, kProjectileSpeed));
                shot->activate(true);
            }
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

// Both scenes settle for the same two seconds before timing.
constexpr int kWarmSteps = 100;

void BM_PhysicsStage(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    for (auto _ : state) {
        scene.Step();
    }
}
BENCHMARK(BM_PhysicsStage)->Unit(benchmark::kMicrosecond);

void BM_BareStep(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    for (auto _ : state) {
        scene.Step();
    }
}
BENCHMARK(BM_BareStep)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ours and bare in one run, one step of each per iteration, the order swapped every iteration so
// that neither always runs on the other's warm caches. 2,000 steps: the boxes fall, settle and
// sleep while the shots keep waking a few.
constexpr int kInterleavedSteps = 2000;

void BM_StageAgainstBare(benchmark::State& state) {
    EngineScene ours;
    BareScene bare;
    for (int i = 0; i < kWarmSteps; ++i) {
        ours.Step();
        bare.Step();
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursUs, bareUs;
    oursUs.reserve(kInterleavedSteps);
    bareUs.reserve(kInterleavedSteps);
    const auto time = [](auto&& step) {
        const auto start = Clock::now();
        step();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursUs.push_back(time([&] { ours.Step(); }));
            bareUs.push_back(time([&] { bare.Step(); }));
        } else {
            bareUs.push_back(time([&] { bare.Step(); }));
            oursUs.push_back(time([&] { ours.Step(); }));
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(oursUs.back() * 1.0e-6);
    }
    const double oursMedian = Median(oursUs), bareMedian = Median(bareUs);
    state.counters["ours_med_us"] = oursMedian;
    state.counters["bare_med_us"] = bareMedian;
    state.counters["ratio"] = oursMedian / bareMedian;
    state.counters["pairs"] = static_cast<double>(ours.world.GetTouchingPairCount());
}
BENCHMARK(BM_StageAgainstBare)->Iterations(kInterleavedSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rays across the box field, most of them hitting a box or the floor.
engine::Vec3 RayOrigin(int i) {
    return {static_cast<float>(i % 17) - 8.0f, 6.0f, static_cast<float>(i % 13) - 6.0f};
}

void BM_PhysicsRaycast(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    engine::RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.world.Raycast(RayOrigin(i++), {0.1f, -1.0f, 0.05f}, hit, 50.0f));
    }
}
BENCHMARK(BM_PhysicsRaycast);

void BM_BareRaycast(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    int i = 0;
    const btVector3 direction = btVector3(0.1f, -1.0f, 0.05f).normalized() * 50.0f;
    for (auto _ : state) {
        const btVector3 from = BareScene::Bt(RayOrigin(i++));
        btCollisionWorld::ClosestRayResultCallback callback(from, from + direction);
        scene.world.rayTest(from, from + direction, callback);
        benchmark::DoNotOptimize(callback.hasHit());
    }
}
BENCHMARK(BM_BareRaycast);

// A grenade's blast (6 m) in the box field: the overlap query against visiting every body and
// keeping those whose centre is in reach, as the blast did before the query existed.
engine::Vec3 BlastCentre(int i) {
    return {static_cast<float>(i % 11) - 5.0f, 0.5f, static_cast<float>(i % 7) - 3.0f};
}

void BM_PhysicsOverlapSphere(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    std::vector<engine::Collider*> found;
    found.reserve(kBoxes + kCapsules + kProjectiles + 1);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.world.OverlapSphere(BlastCentre(i++), 6.0f, found));
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_PhysicsOverlapSphere)->Unit(benchmark::kMicrosecond);

void BM_PhysicsOverlapBox(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    std::vector<engine::Collider*> found;
    found.reserve(kBoxes + kCapsules + kProjectiles + 1);
    const engine::Quat turn = engine::math::FromEuler({0.0f, 30.0f, 0.0f});
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.world.OverlapBox(BlastCentre(i++), {3.0f, 2.0f, 3.0f}, turn, found));
    }
}
BENCHMARK(BM_PhysicsOverlapBox)->Unit(benchmark::kMicrosecond);

void BM_ScanEveryBody(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmSteps; ++i) {
        scene.Step();
    }
    int i = 0;
    for (auto _ : state) {
        const engine::Vec3 centre = BlastCentre(i++);
        int inReach = 0;
        for (engine::Rigidbody* body : scene.engine.FindAll<engine::Rigidbody>()) {
            inReach += glm::length(body->GetPosition() - centre) <= 6.0f;
        }
        benchmark::DoNotOptimize(inReach);
    }
}
BENCHMARK(BM_ScanEveryBody)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
