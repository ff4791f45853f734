// The chase level's revive when the scene gives it nothing to work with.

#include <gtest/gtest.h>

#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Yard;
using engine::Vec3;

size_t Mentions(const engine::LogCapture& log, std::string_view text) {
    size_t count = 0;
    for (const auto& line : log.Lines()) {
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(Level, WithoutWalkPointsCharactersAreRevivedWhereTheyFellAndStandThereReportedOnce) {
    engine::LogCapture log;
    Yard yard;
    Nextbot& bot = yard.MakeNextbot({4, 0, 4});
    Humman& human = yard.MakeHuman({-4, 0, -4});
    yard.ChaseSpawn(bot);
    yard.ChaseSpawn(human, true);
    yard.Seconds(5.5f);
    EXPECT_EQ(bot.roleState, RoleState::Walk);
    EXPECT_FALSE(bot.NextPos);
    EXPECT_LT(aitest::Flat(bot.GetTransform().GetPosition(), {4, 0, 4}), 0.01f);

    for (int death = 0; death < 3; ++death) {
        bot.GetHit(3);
        EXPECT_FALSE(bot.IsDead);
        EXPECT_EQ(bot.roleState, RoleState::None);
    }
    EXPECT_EQ(yard.level->NumNextBot, 3);
    EXPECT_LT(aitest::Flat(bot.GetTransform().GetPosition(), {4, 0, 4}), 0.01f);
    yard.level->ReviveHummanBot(human);
    EXPECT_EQ(yard.level->NumNextBot, 3) << "humans are not counted";
    EXPECT_EQ(human.roleState, RoleState::Walk);
    EXPECT_EQ(Mentions(log, "no walk point to revive"), 1u);
    EXPECT_EQ(Mentions(log, "has no walk points"), 1u);
}

} // namespace
