// A nextbot's frame allocates nothing: a crowd of them walking, chasing and standing over a
// target is run with every allocation of the process counted. Nor does its death burst make
// anything per particle.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Template.h"
#include "game/world/ParticleBurst.h"
#include "tests/game/ai/AiScene.h"
#include "tests/support/AllocationCount.h"

namespace {
using allocation_count::allocations;
using allocation_count::counting;
} // namespace

namespace {

using aitest::Yard;
using engine::Vec3;

TEST(NextbotFrame, AllocatesNothingWhileWalkingChasingAndFacing) {
    Yard yard;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785f;
        yard.WalkPoint(Vec3(std::cos(a), 0.0f, std::sin(a)) * 25.0f);
    }
    std::vector<Nextbot*> bots;
    for (int i = 0; i < 24; ++i) {
        Nextbot& bot = yard.MakeNextbot(
            Vec3(static_cast<float>(i % 6) * 3.0f - 8.0f, 0.0f, static_cast<float>(i / 6) * 3.0f - 5.0f),
            2.0f, "Nextbot " + std::to_string(i));
        yard.ChaseSpawn(bot);
        bots.push_back(&bot);
    }
    aitest::Dummy& target = yard.MakeDummy({0, 0, 6});
    yard.Seconds(5.5f); // awake and walking
    // A few of them have a target to chase and face.
    for (int i = 0; i < 6; ++i) {
        bots[static_cast<size_t>(i)]->Tager = &target.GetGameObject();
    }
    yard.Seconds(1.0f); // every path planned once, the crowd settled
    counting = true;
    yard.Seconds(2.0f);
    counting = false;
    size_t sick = 0;
    for (const Nextbot* bot : bots) {
        sick += bot->roleState == RoleState::Sick ? 1 : 0;
    }
    EXPECT_GT(sick, 0u);
    EXPECT_EQ(allocations.load(), 0u) << "allocations during two seconds of frames";
}

// A burst of confetti and puffs (the two looks of a nextbot's death), `particles` of each.
struct BurstOf {
    int particles;
    engine::Template prefab{"Burst", [this](engine::GameObject& root) {
                                auto& burst = root.AddComponent<content::ParticleBurst>();
                                burst.Add({.count = particles,
                                           .look = content::BurstSettings::Look::Chip,
                                           .cone = 180.0f,
                                           .rainbow = true});
                                burst.Add({.count = particles, .delay = 0.1f});
                            }};
};

// Deaths come by the hundred in the sandbox's battle: a burst's particles are not objects of
// their own, so what a burst allocates from its making to its removal does not grow with its
// particles, and its running frames allocate nothing.
TEST(NextbotFrame, ABurstAllocatesTheSameWhateverItsParticlesAndNothingWhileItRuns) {
    engine::EngineLog::SetConsoleEnabled(false);
    engine::Engine engine;
    struct Cost {
        size_t making = 0;  // instantiated and its first frame
        size_t running = 0; // every later frame up to its removal
    };
    const auto run = [&engine](int particles) {
        BurstOf burst{particles};
        Cost cost;
        allocations = 0;
        counting = true;
        engine::Ref<engine::GameObject> effect(&engine.Instantiate(burst.prefab));
        engine.RunFrame(aitest::kFrame);
        counting = false;
        cost.making = allocations.load();
        allocations = 0;
        for (int frame = 0; frame < 120 && effect; ++frame) {
            counting = true;
            engine.RunFrame(aitest::kFrame);
            counting = false;
        }
        cost.running = allocations.load();
        EXPECT_FALSE(effect) << particles << " particles: removed once its particles are gone";
        return cost;
    };
    for (int warm = 0; warm < 2; ++warm) {
        run(400); // the engine's lists and queues warm
    }
    const Cost few = run(1);
    const Cost many = run(400);
    EXPECT_EQ(many.making, few.making) << "allocations grow with the particles";
    EXPECT_EQ(few.running, 0u);
    EXPECT_EQ(many.running, 0u);
}

} // namespace
