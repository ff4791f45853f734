// A whole chase round on each built-in map, played by the autoplay bot: the countdown, the
// 250 s clock, nextbots defeated, the game-over frame with the exact tally, the frozen time and
// the advert call, nothing that comes back (a revived nextbot, the respawned player) coming
// back into a fight it cannot escape, no nextbot stuck on its way, the stairs of the maps with
// two floors climbed, and every nextbot inside the map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

// The box a map's characters stand in, in game metres (a margin over the floors and walls).
struct Bounds {
    double halfX, bottom, top, halfZ;
    bool Contains(const std::array<double, 3>& p) const {
        return std::abs(p[0]) <= halfX && p[1] >= bottom && p[1] <= top && std::abs(p[2]) <= halfZ;
    }
};

struct Round {
    const char* scene;
    const char* name;
    Bounds bounds;
    // The upper floor's height on a map of two floors joined by stairs (0: one floor).
    double upperFloor = 0.0;
};

class ChaseRound : public ::testing::TestWithParam<Round> {};

// The time awake nextbots spent on the stairs or ramps between two floors: between a metre over
// the lower floor and a metre under the upper one.
struct StairsTime {
    double upperFloor = 0.0; // metres; 0: a map of one floor
    double seconds = 0.0;
    double lastTime = 0.0;

    void Read(const json& frame) {
        const double time = frame["time"].get<double>();
        for (const json& bot : frame.value("bots", json::array())) {
            const std::string state = bot["state"].get<std::string>();
            const double y = bot["pos"][1].get<double>();
            if (bot["kind"] == "nextbot" && state != "None" && state != "Dead" && upperFloor > 0.0 &&
                y > 1.0 && y < upperFloor - 1.0) {
                seconds += time - lastTime;
            }
        }
        lastTime = time;
    }
};

// What a player and the nextbots meet when they come back: a revived nextbot stands where it
// came back until it wakes, and a respawned player is not killed at once.
struct SafeReturns {
    int wakeUps = 0;
    double longestWakeWalk = 0.0;          // metres
    std::vector<double> livesAfterRespawn; // seconds from a respawn to the next death
    std::map<int, std::pair<std::string, std::array<double, 3>>> previous; // by bot id
    std::map<int, double> walked;                                          // metres, while waking
    std::optional<bool> wasDead;
    std::optional<double> respawnedAt;

    void Read(const json& frame) {
        const double time = frame["time"].get<double>();
        if (frame.contains("player")) {
            const bool dead = frame["player"]["dead"].get<bool>();
            if (wasDead == true && !dead) {
                respawnedAt = time;
            } else if (wasDead == false && dead && respawnedAt) {
                livesAfterRespawn.push_back(time - *respawnedAt);
                respawnedAt.reset();
            }
            wasDead = dead;
        }
        for (const json& bot : frame.value("bots", json::array())) {
            if (bot["kind"] != "nextbot") {
                continue;
            }
            const int id = bot["id"].get<int>();
            const std::string state = bot["state"].get<std::string>();
            const std::array<double, 3> pos{bot["pos"][0].get<double>(), bot["pos"][1].get<double>(),
                                            bot["pos"][2].get<double>()};
            const auto seen = previous.find(id);
            if (seen != previous.end() && seen->second.first == "None") {
                if (state == "None") {
                    const auto& p = seen->second.second;
                    const double step = std::hypot(pos[0] - p[0], pos[1] - p[1], pos[2] - p[2]);
                    // A revive moves it to a walk point in one frame: it walks from there.
                    walked[id] = step > 2.0 ? 0.0 : walked[id] + step;
                } else if (walked.count(id) != 0) {
                    ++wakeUps;
                    longestWakeWalk = std::max(longestWakeWalk, walked[id]);
                    walked.erase(id);
                }
            }
            previous[id] = {state, pos};
        }
    }
};

// A nextbot at work (roaming or chasing) that stays within 2 m of one place for more than 60 s
// while its destination lies farther off is stuck: on a ledge it cannot leave, at the end of a
// path that falls short, at a stair it cannot take. (One that has reached the spot where it saw
// its target stands there facing it for as long as the target stays within 20 m: not stuck.)
// And nobody alive stands outside the map.
struct StuckOrOut {
    Bounds bounds;
    double longestStay = 0.0; // seconds
    std::string longestStayAt;
    std::vector<std::string> outside;
    std::map<int, std::pair<std::array<double, 3>, double>> anchors; // by bot id: where, since when

    void Read(const json& frame) {
        const double time = frame["time"].get<double>();
        for (const json& bot : frame.value("bots", json::array())) {
            if (bot.value("isDead", false)) {
                continue;
            }
            const int id = bot["id"].get<int>();
            const std::array<double, 3> pos{bot["pos"][0].get<double>(), bot["pos"][1].get<double>(),
                                            bot["pos"][2].get<double>()};
            if (!bounds.Contains(pos) && outside.size() < 5) {
                outside.push_back(bot["kind"].get<std::string>() + " " + std::to_string(id) + " at (" +
                                  std::to_string(pos[0]) + ", " + std::to_string(pos[1]) + ", " +
                                  std::to_string(pos[2]) + ") at " + std::to_string(time) + " s");
            }
            const std::string state = bot["state"].get<std::string>();
            const bool working = state == "Walk" || state == "Sick" || state == "Attack";
            if (bot["kind"] != "nextbot" || !working) {
                anchors.erase(id);
                continue;
            }
            const json& to = bot.value("destination", json());
            const bool arrived =
                !to.is_array() || std::hypot(pos[0] - to[0].get<double>(), pos[1] - to[1].get<double>(),
                                             pos[2] - to[2].get<double>()) < 2.5;
            if (arrived) {
                anchors.erase(id);
                continue;
            }
            auto [anchor, fresh] = anchors.try_emplace(id, pos, time);
            const auto& [where, since] = anchor->second;
            if (!fresh && std::hypot(pos[0] - where[0], pos[1] - where[1], pos[2] - where[2]) > 2.0) {
                anchor->second = {pos, time};
            } else if (time - since > longestStay) {
                longestStay = time - since;
                longestStayAt = "nextbot " + std::to_string(id) + " near (" + std::to_string(where[0]) +
                                ", " + std::to_string(where[1]) + ", " + std::to_string(where[2]) + ")";
            }
        }
    }
};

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
    SafeReturns returns;
    StuckOrOut stuck;
    stuck.bounds = round.bounds;
    StairsTime stairs;
    stairs.upperFloor = round.upperFloor;
    while (std::getline(in, line)) {
        sawCountdown = sawCountdown || line.find("\"countdownText\":\"5\"") != std::string::npos;
        const json frame = json::parse(line);
        returns.Read(frame);
        stuck.Read(frame);
        stairs.Read(frame);
        if (frame["level"].value("gameOver", false)) {
            last = frame;
            if (gameOverFrames++ == 0) {
                gameOverFrame = last;
            }
        }
    }
    EXPECT_GT(returns.wakeUps, 0) << "nextbots were revived and woke";
    EXPECT_LT(returns.longestWakeWalk, 1.0) << "metres a revived nextbot moved before it woke";
    for (const double life : returns.livesAfterRespawn) {
        EXPECT_GE(life, 3.0) << "seconds the player lived after a respawn";
    }
    EXPECT_LE(stuck.longestStay, 60.0) << stuck.longestStayAt << " while roaming or chasing";
    EXPECT_EQ(stuck.outside, std::vector<std::string>{}) << "outside the map";
    if (round.upperFloor > 0.0) {
        EXPECT_GT(stairs.seconds, 10.0) << "nextbots climbed between the floors";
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
                         ::testing::Values(Round{"2", "yellow_rooms", {31, -1, 4, 31}},
                                           Round{"3", "yard", {46, -1, 25, 46}},
                                           Round{"office", "office", {25, -1, 8.4, 19}, 4},
                                           Round{"supermarket", "supermarket", {33, -1, 7, 23}},
                                           Round{"school", "school", {31, -1, 8.4, 13}, 4},
                                           Round{"car_park", "car_park", {31, -1, 11.5, 21}},
                                           Round{"subway", "subway", {54, -2.5, 10, 16}},
                                           Round{"mall", "mall", {111, -1, 12, 21}}),
                         [](const ::testing::TestParamInfo<Round>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
