// A whole chase round on each built-in map, played by the autoplay bot: the countdown, the
// 250 s clock, nextbots defeated, and the game-over frame with the exact tally, the frozen time
// and the advert call.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

struct Round {
    const char* scene;
    const char* name;
};

class ChaseRound : public ::testing::TestWithParam<Round> {};

TEST_P(ChaseRound, EndsInGameOverWithTheTallyFrozenTimeAndTheAdvert) {
    const Round round = GetParam();
    const auto dir = e2e::TempDir(std::string("round-") + round.name);
    const auto trace = dir / "trace.jsonl";
    const auto run = e2e::RunGame(std::string("--headless --scene ") + round.scene +
                                  " --seconds 262 --autoplay --seed 1 --trace " + trace.string() +
                                  " --data-dir " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::ifstream in(trace);
    std::string line;
    json gameOverFrame;
    json last;
    int gameOverFrames = 0;
    bool sawCountdown = false;
    while (std::getline(in, line)) {
        // Over 15,000 frames: only the ones that matter are parsed.
        sawCountdown = sawCountdown || line.find("\"countdownText\":\"5\"") != std::string::npos;
        if (line.find("\"gameOver\":true") != std::string::npos) {
            last = json::parse(line);
            if (gameOverFrames++ == 0) {
                gameOverFrame = last;
            }
        }
    }
    ASSERT_TRUE(sawCountdown) << "the round began with the countdown";
    ASSERT_GT(gameOverFrames, 0) << "the round ended within 262 s";
    EXPECT_EQ(gameOverFrame["scene"]["name"], round.name);
    const json& level = gameOverFrame["level"];
    EXPECT_EQ(level["clockText"], "0:00");
    const int tally = level["numNextBot"].get<int>();
    EXPECT_GT(tally, 0) << "the human side defeated some nextbots";
    EXPECT_EQ(level["gameOverText"], "人类方一共击败了 " + std::to_string(tally) + " 纸片人");
    int showYs = 0;
    for (const json& call : gameOverFrame["host"]["calls"]) {
        showYs += call["method"] == "ShowYS";
    }
    // The game over asks for its advert; a death in the same frame asks for one of its own.
    EXPECT_GE(showYs, 1) << "the advert in the game-over frame";
    EXPECT_EQ(last["timeScale"], 0.0) << "the game stays frozen";
    EXPECT_EQ(last["level"]["numNextBot"], tally) << "nothing counts after the end";
}

INSTANTIATE_TEST_SUITE_P(BuiltInMaps, ChaseRound,
                         ::testing::Values(Round{"2", "yellow_rooms"}, Round{"3", "yard"}),
                         [](const ::testing::TestParamInfo<Round>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
