// Headless runs of the arena read back from the trace: the nextbot wakes, spots the player who
// stands still, runs to him and kills him on contact, its voice growing louder on the way, and
// the respawn button brings him back; and three shots kill the nextbot, which the stand-in level
// revives at a walk point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/ArenaScene.h"
#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

struct ArenaRun {
    std::vector<json> frames;
    std::string err;
};

ArenaRun RunArena(const std::string& name, const std::string& script, double seconds) {
    const auto dir = e2e::TempDir(name);
    std::ofstream(dir / "input.txt") << script;
    const auto run =
        e2e::RunGame("--headless --scene arena --seed 7 --seconds " + std::to_string(seconds) + " --input " +
                     (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {run.exitCode == 0 ? run.traceLines() : std::vector<json>{}, run.err};
}

const json* Nextbot(const json& frame) {
    for (const json& bot : frame["bots"]) {
        if (bot["kind"] == "nextbot") {
            return &bot;
        }
    }
    return nullptr;
}

float Distance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

bool AtWalkPoint(const json& pos) {
    return std::any_of(
        content::arena::kWalkPoints.begin(), content::arena::kWalkPoints.end(), [&](auto point) {
            return std::hypot(pos[0].get<float>() - point.x, pos[2].get<float>() - point.z) < 0.5f;
        });
}

TEST(Arena, TheNextbotWakesSpotsAndKillsTheStandingPlayerWhoRespawnsFromThePanel) {
    // The player does nothing until he is dead; then he presses the respawn button.
    const ArenaRun run = RunArena("kill", "9.0 ui click \"Player Afterlife/Respawn Panel/Respawn\"\n", 10.0);
    ASSERT_FALSE(run.frames.empty());
    const json& first = run.frames.front();
    ASSERT_TRUE(first.contains("bots"));
    std::vector<std::string> kinds;
    for (const json& bot : first["bots"]) {
        kinds.push_back(bot["kind"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"nextbot", "human", "human", "ally"}));
    const json playerId = first["player"]["id"];

    std::optional<size_t> sick, death, respawn;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const json& frame = run.frames[i];
        const json* bot = Nextbot(frame);
        ASSERT_NE(bot, nullptr);
        const double time = frame["time"].get<double>();
        if (!sick && (*bot)["state"] == "Sick") {
            sick = i;
            EXPECT_GE(time, 5.0) << "it woke before its 5 s were up";
            EXPECT_EQ((*bot)["target"], playerId) << "it chases the player";
            EXPECT_TRUE((*bot)["isAttack"].get<bool>());
        }
        if (!sick) {
            EXPECT_FALSE(frame["player"]["dead"].get<bool>()) << "killed at " << time << " before the chase";
            EXPECT_TRUE((*bot)["state"] == "None" || (*bot)["state"] == "Idle");
        }
        if (sick && !death && frame["player"]["dead"].get<bool>()) {
            death = i;
            EXPECT_LT(Distance((*bot)["pos"], frame["player"]["pos"]), 2.0f) << "killed from afar";
            EXPECT_TRUE((*bot)["target"].is_null()) << "the killer forgets the dead player";
        }
        if (death && !respawn && !frame["player"]["dead"].get<bool>()) {
            respawn = i;
        }
    }
    ASSERT_TRUE(sick) << "the nextbot never chased";
    ASSERT_TRUE(death) << "the player never died";
    ASSERT_TRUE(respawn) << "the respawn button did not bring the player back";
    EXPECT_GE(run.frames[*respawn]["unscaledTime"].get<double>(), 9.0);
    EXPECT_TRUE(AtWalkPoint(run.frames[*respawn]["player"]["pos"])) << run.frames[*respawn]["player"]["pos"];

    // Its voice, heard at the player's camera: from 11 m while it waits, then in the last moments
    // of the run up to him.
    auto loudest = [&](size_t from, size_t to) {
        double peak = 0.0;
        for (size_t i = from; i < to; ++i) {
            peak = std::max(peak, run.frames[i]["audio"].value("peak", 0.0));
        }
        return peak;
    };
    const double far = loudest(60, std::min<size_t>(240, *sick));
    const double near = loudest(*death - 15, *death);
    EXPECT_GT(far, 1e-4) << "the voice is not heard at all";
    EXPECT_GT(near, 2.0 * far) << "it is not louder close by";
}

TEST(Arena, ThreeShotsKillTheNextbotAndTheLevelRevivesItAtAWalkPoint) {
    // The nextbot stands in the line of fire while it wakes; three pistol shots at it.
    std::string script;
    for (const char* t : {"1.0", "1.5", "2.0"}) {
        script += std::string(t) + " mouse down left\n" + t + "5 mouse up left\n";
    }
    const ArenaRun run = RunArena("shots", script, 8.5);
    ASSERT_FALSE(run.frames.empty());

    std::vector<int> damage; // each value the count took, in order
    std::optional<size_t> revived, woke;
    json spawn;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const json* bot = Nextbot(run.frames[i]);
        ASSERT_NE(bot, nullptr);
        if (i == 0) {
            spawn = (*bot)["pos"];
        }
        const int hits = (*bot)["currDamg"];
        if (damage.empty() || damage.back() != hits) {
            damage.push_back(hits);
        }
        if (!revived && hits == 0 && damage.size() > 1) {
            revived = i;
            EXPECT_EQ((*bot)["state"], "None");
            EXPECT_FALSE((*bot)["isDead"].get<bool>());
            EXPECT_FALSE((*bot)["isAttack"].get<bool>()) << "harmless until it wakes again";
            EXPECT_TRUE((*bot)["target"].is_null());
            EXPECT_TRUE(AtWalkPoint((*bot)["pos"])) << (*bot)["pos"];
            EXPECT_GT(Distance((*bot)["pos"], spawn), 1.0f) << "it came back where it fell";
        }
        if (revived && !woke && (*bot)["state"] != "None") {
            woke = i;
            EXPECT_EQ((*bot)["state"], "Idle");
            EXPECT_NEAR(run.frames[i]["time"].get<double>() - run.frames[*revived]["time"].get<double>(), 5.0,
                        0.05);
        }
    }
    EXPECT_EQ(damage, (std::vector<int>{0, 1, 2, 0})) << "hits counted one a shot, the third kills";
    ASSERT_TRUE(revived) << "never died";
    EXPECT_TRUE(woke) << "never woke after its revive";
    EXPECT_FALSE(run.frames.back()["player"]["dead"].get<bool>());
}

} // namespace
