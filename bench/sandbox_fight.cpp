// The sandbox's big fight: nextbots and allies placed from the game's own templates on an open
// 120 m ground, put into Attack as the start button does, their target pickers and death handlers
// those of the sandbox (nextbots go for the first ally, or the player when none is left; allies
// go for the first nextbot; the dead are taken off the lists and destroyed). Timed: the whole
// headless engine frame (every OnFrame, the crowd, the fixed physics steps with the hit zones and
// spotting volumes, animation; no rendering) against the sum of the bare library costs of the
// same frame in the same process: an identical Detour crowd given the same moves, and a bare
// Bullet world holding copies of the same bodies, posed as ours and stepped as many times.
//
// The bare world gets the settings a careful bare program would give these bodies: the same
// broadphase groups and masks, the same pair filter (no static-static pair, no static solid
// against a kinematic object, the layer matrix that keeps the fighters and the spotting volumes
// apart) and the once-a-step collision of moved bounds that suits a crowd. 1,200 timed frames
// (20 s of game time): the sides meet, strike, die, and everyone re-targets when the first of
// the other side falls.
//
// Run: build/bench/bench_sandbox_fight --benchmark_repetitions=5. Counters: medians in
// microseconds (ours, bare crowd, bare physics, their sum), ratio = ours / (crowd + physics) of
// the medians, p99 over median, allocations in ours per frame, picker calls per frame, the
// characters still standing at the end and the physics steps per frame.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BareCrowdMoves.h"
#include "content/bots/AllyTemplate.h"
#include "content/bots/NextbotTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "game/ai/Allies.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/Nextbot.h"
#include "tests/support/AllocationCount.h"

namespace {
using allocation_count::allocations;
using allocation_count::counting;
} // namespace

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfMap = 60.0f;      // metres
constexpr float kSpacing = 2.0f;       // metres between placed characters
constexpr float kGap = 12.0f;          // metres between the two sides at placement
constexpr float kSlideDistance = 1.5f; // metres a goal may move in a frame and still slide
constexpr int kWarmFrames = 30;
constexpr int kTimedFrames = 1200; // 20 s: the sides meet, strike, die and re-target

// The player: a character with no behaviour, standing off to one side; the nextbots' target
// once every ally is dead.
class StandIn final : public AI {
public:
    std::string_view KindName() const override { return "player"; }
};

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

// A copy of a shape made of the engine's primitive shapes; anything else (the ground) is shared,
// as it outlives the run. Copies, so that a destroyed character's shape is never read by the
// bare world.
btCollisionShape* CopyShape(const btCollisionShape* shape,
                            std::vector<std::unique_ptr<btCollisionShape>>& owned) {
    std::unique_ptr<btCollisionShape> copy;
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto* box = static_cast<const btBoxShape*>(shape);
        copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin() / box->getLocalScaling());
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        copy = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(shape)->getRadius());
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        copy = std::make_unique<btCapsuleShape>(capsule->getRadius(), 2.0f * capsule->getHalfHeight());
        break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        auto made = std::make_unique<btCompoundShape>(true, compound->getNumChildShapes());
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            made->addChildShape(compound->getChildTransform(i), CopyShape(compound->getChildShape(i), owned));
        }
        copy = std::move(made);
        break;
    }
    default:
        return const_cast<btCollisionShape*>(shape);
    }
    copy->setLocalScaling(shape->getLocalScaling());
    copy->setMargin(shape->getMargin());
    owned.push_back(std::move(copy));
    return owned.back().get();
}

// The pair filter a careful bare program gives Bullet for these bodies, the one our world
// applies: the broadphase groups and masks, no pair of two statics or of a static solid and a
// kinematic object (neither can push the other), and the layer matrix (the fighters and the
// spotting volumes stay apart). Without it the bare world would pay for pairs that nobody reads.
class BareFilter final : public btOverlapFilterCallback {
public:
    explicit BareFilter(const engine::PhysicsWorld& ours) {
        for (int a = 0; a < 32; ++a) {
            matrix_[a] = 0;
            for (int b = 0; b < 32; ++b) {
                matrix_[a] |= ours.GetIgnoreLayerCollision(a, b) ? 0u : (1u << b);
            }
        }
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool staticA = a->isStaticObject(), staticB = b->isStaticObject();
        if (staticA && staticB) {
            return false;
        }
        if ((staticA && a->hasContactResponse() && b->isKinematicObject()) ||
            (staticB && b->hasContactResponse() && a->isKinematicObject())) {
            return false;
        }
        return ((matrix_[a->getUserIndex()] >> b->getUserIndex()) & 1u) != 0;
    }

private:
    uint32_t matrix_[32];
};

// A bare Bullet world that holds a copy of every collision object of ours: same shapes, flags,
// filters, masses and poses. Synchronised between frames, untimed; the poses of moved bodies
// are written inside the timed step, as a bare program writes what its crowd moved.
class BarePhysics {
public:
    BarePhysics() {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        broadphase_.m_deferedcollide = true; // best for a crowd, as in ours
    }
    void UseFilter(const engine::PhysicsWorld& ours) {
        filter_ = std::make_unique<BareFilter>(ours);
        world_.getPairCache()->setOverlapFilterCallback(filter_.get());
    }
    ~BarePhysics() {
        for (auto& [source, mirror] : mirrors_) {
            world_.removeCollisionObject(mirror.object.get());
        }
    }
    BarePhysics(const BarePhysics&) = delete;
    BarePhysics& operator=(const BarePhysics&) = delete;

    void Sync(btDiscreteDynamicsWorld& ours) {
        const btCollisionObjectArray& objects = ours.getCollisionObjectArray();
        ++generation_;
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* source = objects[i];
            auto found = mirrors_.find(source);
            if (found != mirrors_.end() && found->second.sourceShape != source->getCollisionShape()) {
                Remove(found);
                found = mirrors_.end();
            }
            if (found == mirrors_.end()) {
                found = mirrors_.emplace(source, Copy(*source)).first;
            }
            found->second.generation = generation_;
        }
        for (auto it = mirrors_.begin(); it != mirrors_.end();) {
            it = it->second.generation == generation_ ? std::next(it) : Remove(it);
        }
        moved_.clear();
        for (auto& [source, mirror] : mirrors_) {
            if (source->isKinematicObject()) {
                moved_.push_back({source, mirror.object.get()});
            }
        }
    }

    // Timed: pose what moved, then `steps` fixed steps.
    void Step(int steps, float fixedStep) {
        for (const auto& [source, mirror] : moved_) {
            mirror->setWorldTransform(source->getWorldTransform());
        }
        for (int i = 0; i < steps; ++i) {
            world_.stepSimulation(fixedStep, 0, fixedStep);
        }
    }

    size_t Count() const { return mirrors_.size(); }

private:
    struct Mirror {
        const btCollisionShape* sourceShape;
        std::unique_ptr<btCollisionObject> object;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        unsigned generation = 0;
    };
    using Map = std::unordered_map<const btCollisionObject*, Mirror>;

    Mirror Copy(const btCollisionObject& source) {
        Mirror mirror{source.getCollisionShape(), nullptr, {}, 0};
        btCollisionShape* shape = CopyShape(source.getCollisionShape(), mirror.shapes);
        const btBroadphaseProxy* proxy = source.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        const int layer = engine::physics_detail::LayerOfObject(source);
        if (const btRigidBody* body = btRigidBody::upcast(&source)) {
            const btScalar inverse = body->getInvMass();
            const btScalar mass = inverse > 0.0f ? 1.0f / inverse : 0.0f;
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            if (mass > 0.0f) {
                shape->calculateLocalInertia(mass, inertia);
            }
            auto made = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
            made->setWorldTransform(source.getWorldTransform());
            made->setCollisionFlags(source.getCollisionFlags());
            made->setActivationState(source.getActivationState());
            made->setLinearVelocity(body->getLinearVelocity());
            made->setAngularVelocity(body->getAngularVelocity());
            made->setDamping(body->getLinearDamping(), body->getAngularDamping());
            made->setUserIndex(layer);
            world_.addRigidBody(made.get(), group, mask);
            mirror.object = std::move(made);
        } else {
            auto made = std::make_unique<btCollisionObject>();
            made->setCollisionShape(shape);
            made->setWorldTransform(source.getWorldTransform());
            made->setCollisionFlags(source.getCollisionFlags());
            made->setActivationState(source.getActivationState());
            made->setUserIndex(layer);
            world_.addCollisionObject(made.get(), group, mask);
            mirror.object = std::move(made);
        }
        return mirror;
    }

    Map::iterator Remove(Map::iterator it) {
        if (btRigidBody* body = btRigidBody::upcast(it->second.object.get())) {
            world_.removeRigidBody(body);
        } else {
            world_.removeCollisionObject(it->second.object.get());
        }
        return mirrors_.erase(it);
    }

    std::unique_ptr<BareFilter> filter_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    Map mirrors_;
    std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> moved_;
    unsigned generation_ = 0;
};

class Fight {
public:
    Fight(int nextbots, int allies) {
        engine::EngineLog::SetConsoleEnabled(false);
        engine::Random::Seed(20240611);
        nav_ = &engine::NavigationSystem::Get(engine_);
        engine::NavMeshGeometry geometry;
        geometry.AddBox(engine::Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f),
                        Vec3(2.0f * kHalfMap, 1.0f, 2.0f * kHalfMap));
        engine::NavMeshBuildSettings settings;
        settings.maxAgents = nextbots + allies;
        if (!nav_->BuildFrom(geometry, settings)) {
            error_ = "nav mesh build failed";
            return;
        }
        {
            engine::Engine::BuildBatch batch(engine_);
            engine::GameObject& ground = engine_.CreateObject("Ground");
            ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
            ground.AddComponent<engine::BoxCollider>().SetSize(Vec3(2.0f * kHalfMap, 1.0f, 2.0f * kHalfMap));
            engine::GameObject& player = engine_.CreateObject("Player");
            player.SetTag("Player");
            player.GetTransform().SetPosition(Vec3(-0.8f * kHalfMap, 0.0f, 0.0f));
            player_ = &player;
            player.AddComponent<StandIn>();
        }
        // Placed as the spawn buttons do: nextbots in Attack's waiting state with a skin each
        // (skins repeat), allies left in their default state; both sides face each other.
        for (int i = 0; i < nextbots; ++i) {
            engine::GameObject& object = engine_.Instantiate(
                content::NextbotTemplate(), Place(i, nextbots, +1.0f), engine::math::kIdentity);
            object.GetComponent<NextBotInfo>()->nextSkin = content::NextbotSkin(i);
            Nextbot& bot = *object.GetComponent<Nextbot>();
            bot.EnterPlay({nullptr, RoleState::SandboxNone, [this](AI& dead) { Remove(nextBots_, dead); },
                           [this](AI& hunter) {
                               ++picks_;
                               hunter.Tager = allies_.empty() ? player_ : &allies_.front()->GetGameObject();
                           }});
            nextBots_.push_back(&bot);
            Track(object);
        }
        for (int i = 0; i < allies; ++i) {
            engine::GameObject& object = engine_.Instantiate(
                content::AllyTemplate(i % 2), Place(i, allies, -1.0f), engine::math::kIdentity);
            Allies& ally = *object.GetComponent<Allies>();
            ally.EnterPlay({nullptr, std::nullopt, [this](AI& dead) { Remove(allies_, dead); },
                            [this](AI& hunter) {
                                ++picks_;
                                if (!nextBots_.empty()) {
                                    hunter.Tager = &nextBots_.front()->GetGameObject();
                                }
                            }});
            allies_.push_back(&ally);
            Track(object);
        }
        engine_.RunFrame(kFrame); // everyone joins the crowd and the physics world
        if (nav_->GetCrowdCount() != nextbots + allies) {
            error_ = "not every agent joined the crowd";
            return;
        }
        // The start button: allies first, then nextbots, in list order.
        for (AI* ally : allies_) {
            ally->roleState = RoleState::Attack;
            ally->UpdateState();
        }
        for (AI* bot : nextBots_) {
            bot->roleState = RoleState::Attack;
            bot->UpdateState();
        }

        bare_ = nav_->MakeBareCrowd(nav_->GetCrowdCapacity(), settings.agentRadius);
        for (Tracked& tracked : tracked_) {
            const dtCrowdAgent* mine = CrowdAgentOf(*tracked.agent);
            if (!mine) {
                error_ = "an agent has no crowd slot";
                return;
            }
            tracked.bareIndex = bare_->addAgent(mine->npos, &mine->params);
        }
        moves_.reserve(tracked_.size());
        physics_.UseFilter(engine::PhysicsWorld::Get(engine_));
        physics_.Sync(engine::PhysicsWorld::Get(engine_).GetBulletWorld());
    }

    ~Fight() { dtFreeCrowd(bare_); }
    Fight(const Fight&) = delete;
    Fight& operator=(const Fight&) = delete;

    const char* Error() const { return error_; }

    struct FrameCost {
        double oursUs;
        double crowdUs;
        double physicsUs;
        size_t allocations;
        int steps;
    };

    // One frame of ours, then the same of the bare libraries. Durations in microseconds.
    FrameCost Frame() {
        // The fixed steps this frame will take, by the engine's own accumulation.
        accumulator_ += static_cast<double>(kFrame);
        const double step = static_cast<double>(engine_.GetTime().FixedDeltaTime());
        int steps = 0;
        while (accumulator_ + 1e-9 >= step) {
            accumulator_ -= step;
            ++steps;
        }
        allocations = 0;
        counting = true;
        const auto t0 = Clock::now();
        engine_.RunFrame(kFrame);
        const auto t1 = Clock::now();
        counting = false;
        const size_t allocated = allocations.load();

        MirrorMoves();
        physics_.Sync(engine::PhysicsWorld::Get(engine_).GetBulletWorld());
        const auto t2 = Clock::now();
        ApplyBareMoves();
        bare_->update(kFrame, nullptr);
        const auto t3 = Clock::now();
        physics_.Step(steps, static_cast<float>(step));
        const auto t4 = Clock::now();
        const auto us = [](auto from, auto to) {
            return std::chrono::duration<double, std::micro>(to - from).count();
        };
        return {us(t0, t1), us(t2, t3), us(t3, t4), allocated, steps};
    }

    size_t NextBotsLeft() const { return nextBots_.size(); }
    size_t AlliesLeft() const { return allies_.size(); }
    size_t Picks() const { return picks_; }

private:
    struct Tracked {
        engine::Ref<engine::NavMeshAgent> agent;
        int bareIndex = -1;
        Vec3 lastDestination{0.0f};
        bool hadDestination = false;
        Vec3 bareGoal{0.0f};
    };
    struct Move {
        size_t tracked;
        Vec3 goal;
    };

    // Side `side` (+1 or -1 along z) of a square block, kGap apart from the other side.
    static Vec3 Place(int i, int count, float side) {
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * kSpacing;
        const float z = side * (0.5f * kGap + static_cast<float>(i / columns) * kSpacing);
        return Vec3(x, 0.0f, z);
    }

    // The sandbox's death handlers: off the list, and the object destroyed.
    void Remove(std::vector<AI*>& list, AI& dead) {
        list.erase(std::remove(list.begin(), list.end(), &dead), list.end());
        engine_.Destroy(&dead.GetGameObject());
    }

    void Track(engine::GameObject& object) {
        Tracked tracked;
        tracked.agent = object.GetComponent<engine::NavMeshAgent>();
        tracked_.push_back(tracked);
    }

    const dtCrowdAgent* CrowdAgentOf(const engine::NavMeshAgent& agent) const {
        // The system keeps the slot private; the crowd's user data names the agent.
        dtCrowd& crowd = *nav_->GetCrowd();
        for (int i = 0; i < crowd.getAgentCount(); ++i) {
            const dtCrowdAgent* candidate = crowd.getAgent(i);
            if (candidate->active && candidate->params.userData == &agent) {
                return candidate;
            }
        }
        return nullptr;
    }

    // The moves game code asked of our agents this frame, and the dead taken out of the bare
    // crowd as they left ours.
    void MirrorMoves() {
        moves_.clear();
        for (size_t k = 0; k < tracked_.size(); ++k) {
            Tracked& tracked = tracked_[k];
            const engine::NavMeshAgent* agent = tracked.agent.Get();
            if (!agent) {
                if (tracked.bareIndex >= 0) {
                    bare_->removeAgent(tracked.bareIndex);
                    tracked.bareIndex = -1;
                }
                continue;
            }
            if (!agent->HasDestination()) {
                tracked.hadDestination = false;
                continue;
            }
            const Vec3 destination = agent->GetDestination();
            if (!tracked.hadDestination || destination != tracked.lastDestination) {
                moves_.push_back({k, destination});
                tracked.lastDestination = destination;
                tracked.hadDestination = true;
            }
        }
    }

    // This frame's moves, given to the bare crowd the bare way (BareCrowdMoves.h).
    void ApplyBareMoves() {
        dtNavMeshQuery& query = nav_->GetNavMesh()->Query();
        for (const Move& move : moves_) {
            Tracked& tracked = tracked_[move.tracked];
            bench::MoveBareAgent(*bare_, query, tracked.bareIndex, move.goal, tracked.bareGoal,
                                 kSlideDistance);
        }
    }

    engine::Engine engine_;
    const char* error_ = nullptr;
    engine::NavigationSystem* nav_ = nullptr;
    engine::GameObject* player_ = nullptr;
    std::vector<AI*> nextBots_;
    std::vector<AI*> allies_;
    size_t picks_ = 0;
    std::vector<Tracked> tracked_;
    std::vector<Move> moves_;
    dtCrowd* bare_ = nullptr;
    BarePhysics physics_;
    double accumulator_ = 0.0;
};

// The counter has to see an allocation, or its zero would mean nothing.
bool CounterSeesAllocations() {
    allocations = 0;
    counting = true;
    int* probe = new int(1);
    benchmark::DoNotOptimize(probe);
    counting = false;
    delete probe;
    return allocations.load() == 1;
}

void BM_SandboxFight(benchmark::State& state) {
    if (!CounterSeesAllocations()) {
        state.SkipWithError("the replaced operator new does not count");
        return;
    }
    const int side = static_cast<int>(state.range(0));
    Fight fight(side, side);
    if (fight.Error()) {
        state.SkipWithError(fight.Error());
        return;
    }
    for (int frame = 0; frame < kWarmFrames; ++frame) {
        fight.Frame();
    }
    std::vector<double> oursUs, crowdUs, physicsUs, bareUs;
    for (auto* list : {&oursUs, &crowdUs, &physicsUs, &bareUs}) {
        list->reserve(kTimedFrames);
    }
    size_t allocated = 0;
    int steps = 0;
    const size_t picksBefore = fight.Picks();
    for (auto _ : state) {
        const Fight::FrameCost cost = fight.Frame();
        oursUs.push_back(cost.oursUs);
        crowdUs.push_back(cost.crowdUs);
        physicsUs.push_back(cost.physicsUs);
        bareUs.push_back(cost.crowdUs + cost.physicsUs);
        allocated += cost.allocations;
        steps += cost.steps;
        state.SetIterationTime(cost.oursUs * 1.0e-6);
    }
    const double frames = static_cast<double>(oursUs.size());
    const double oursMedian = Percentile(oursUs, 0.5);
    const double crowdMedian = Percentile(crowdUs, 0.5), physicsMedian = Percentile(physicsUs, 0.5);
    state.counters["ours_med_us"] = oursMedian;
    state.counters["crowd_med_us"] = crowdMedian;
    state.counters["physics_med_us"] = physicsMedian;
    state.counters["bare_med_us"] = Percentile(bareUs, 0.5);
    state.counters["ratio"] = oursMedian / (crowdMedian + physicsMedian);
    state.counters["ours_p99/med"] = Percentile(oursUs, 0.99) / oursMedian;
    state.counters["bare_p99/med"] = Percentile(bareUs, 0.99) / Percentile(bareUs, 0.5);
    state.counters["allocs/frame"] = static_cast<double>(allocated) / frames;
    state.counters["picks/frame"] = static_cast<double>(fight.Picks() - picksBefore) / frames;
    state.counters["steps/frame"] = static_cast<double>(steps) / frames;
    state.counters["nextbots_left"] = static_cast<double>(fight.NextBotsLeft());
    state.counters["allies_left"] = static_cast<double>(fight.AlliesLeft());
}

BENCHMARK(BM_SandboxFight)
    ->Arg(500)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
