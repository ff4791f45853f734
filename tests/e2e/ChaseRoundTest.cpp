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

struct Round {
    const char* scene;
    const char* name;
    // The map's inside: its walls' inner faces at x = +-halfX and z = +-halfZ, its ceiling at top.
    double halfX, halfZ, top;
    // The upper floor's height on a map of two floors joined by stairs (0: one floor).
    double upperFloor = 0.0;
};

class ChaseRound : public ::testing::TestWithParam<Round> {};

// Where nextbots went: the longest one stayed within 1.5 m of one place while on its way
// somewhere (stuck on a stair, in a doorway, in a crowd at a flight's foot), the time they spent
// on the stairs between two floors, and the farthest any stood outside the map's inside.
// On its way: walking to a walk point, or chasing and still more than 3 m from where it saw its
// target. Once there it waits, facing the target, until the target dies or is 20 m away: that is
// the game's rule for a chase, not a fault of the map.
struct NextbotRoaming {
    static constexpr double kStill = 1.5;   // metres
    static constexpr double kArrived = 3.0; // metres, across the floor, from where it saw the target
    double longestStill = 0.0;              // seconds
    std::array<double, 3> stillAt{};
    double farthestOut = 0.0; // metres past a wall, the ceiling or below the floor
    std::array<double, 3> outAt{};
    double secondsOnStairs = 0.0; // awake between a metre over the lower floor and under the upper
    double lastTime = 0.0;
    std::map<int, std::pair<std::array<double, 3>, double>> anchors; // by bot id: where and since when
    std::map<int, std::array<double, 3>> chaseTo;                    // by bot id: where it saw its target
    std::map<int, std::string> lastState;

    static std::array<double, 3> Position(const json& pos) {
        return {pos[0].get<double>(), pos[1].get<double>(), pos[2].get<double>()};
    }

    void Read(const json& frame, const Round& round) {
        const double time = frame["time"].get<double>();
        std::map<int, std::array<double, 3>> where; // everything a nextbot can target, by id
        for (const json& bot : frame.value("bots", json::array())) {
            where[bot["id"].get<int>()] = Position(bot["pos"]);
        }
        if (frame.contains("player")) {
            where[frame["player"]["id"].get<int>()] = Position(frame["player"]["pos"]);
        }
        for (const json& bot : frame.value("bots", json::array())) {
            if (bot["kind"] != "nextbot") {
                continue;
            }
            const int id = bot["id"].get<int>();
            const std::array<double, 3> pos = Position(bot["pos"]);
            // 0.1 m of slack for the capsule's feet on the floor and its radius at a wall.
            const double out = std::max({std::abs(pos[0]) - round.halfX, std::abs(pos[2]) - round.halfZ,
                                         pos[1] - round.top, -0.1 - pos[1]});
            if (out > farthestOut) {
                farthestOut = out;
                outAt = pos;
            }
            const std::string state = bot["state"].get<std::string>();
            if (state == "Sick" && lastState[id] != "Sick") {
                const json& target = bot["target"];
                if (target.is_number_integer() && where.count(target.get<int>()) != 0) {
                    chaseTo[id] = where[target.get<int>()];
                } else {
                    chaseTo.erase(id);
                }
            }
            lastState[id] = state;
            const bool awake = state != "None" && state != "Dead";
            if (awake && round.upperFloor > 0.0 && pos[1] > 1.0 && pos[1] < round.upperFloor - 1.0) {
                secondsOnStairs += time - lastTime;
            }
            const auto to = chaseTo.find(id);
            const bool onItsWay =
                state == "Walk" || (state == "Sick" && to != chaseTo.end() &&
                                    std::hypot(pos[0] - to->second[0], pos[2] - to->second[2]) > kArrived);
            const auto anchor = anchors.find(id);
            if (!onItsWay) {
                anchors.erase(id);
            } else if (anchor == anchors.end() ||
                       std::hypot(pos[0] - anchor->second.first[0], pos[1] - anchor->second.first[1],
                                  pos[2] - anchor->second.first[2]) > kStill) {
                anchors[id] = {pos, time};
            } else if (time - anchor->second.second > longestStill) {
                longestStill = time - anchor->second.second;
                stillAt = anchor->second.first;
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
    NextbotRoaming roaming;
    while (std::getline(in, line)) {
        sawCountdown = sawCountdown || line.find("\"countdownText\":\"5\"") != std::string::npos;
        const json frame = json::parse(line);
        returns.Read(frame);
        roaming.Read(frame, round);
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
    EXPECT_LT(roaming.longestStill, 60.0) << "seconds a nextbot on its way stayed at (" << roaming.stillAt[0]
                                          << ", " << roaming.stillAt[1] << ", " << roaming.stillAt[2] << ")";
    EXPECT_LE(roaming.farthestOut, 0.0) << "a nextbot left the map at (" << roaming.outAt[0] << ", "
                                        << roaming.outAt[1] << ", " << roaming.outAt[2] << ")";
    if (round.upperFloor > 0.0) {
        EXPECT_GT(roaming.secondsOnStairs, 10.0) << "nextbots climbed between the floors";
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

INSTANTIATE_TEST_SUITE_P(
    BuiltInMaps, ChaseRound,
    ::testing::Values(Round{"2", "yellow_rooms", 30, 30, 3}, Round{"3", "yard", 45, 45, 24},
                      Round{"4", "office", 24, 18, 7.4, 4}, Round{"5", "supermarket", 32, 22, 6},
                      Round{"6", "school", 30, 12, 7.4, 4}),
    [](const ::testing::TestParamInfo<Round>& param) { return std::string(param.param.name); });

} // namespace
