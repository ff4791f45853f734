// A nextbot's frame allocates nothing: a crowd of them walking, chasing and standing over a
// target is run with every allocation of the process counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

} // namespace
