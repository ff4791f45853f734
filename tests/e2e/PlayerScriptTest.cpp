// Scripted headless runs of the test map: flight on a held jump, a reload after half a magazine,
// and the swap of an emptied weapon, read back from the trace.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

struct ScriptRun {
    std::vector<nlohmann::json> frames;
};

ScriptRun PlayScript(const std::string& name, const std::string& script, double seconds) {
    const auto dir = e2e::TempDir(name);
    std::ofstream(dir / "input.txt") << script;
    const auto run =
        e2e::RunGame("--headless --scene testmap --seed 3 --seconds " + std::to_string(seconds) +
                     " --input " + (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ScriptRun{run.traceLines()};
}

std::string Clicks(double start, int count, double every) {
    std::string script;
    for (int i = 0; i < count; ++i) {
        const double t = start + every * i;
        script += std::to_string(t) + " mouse down left\n" + std::to_string(t + 0.05) + " mouse up left\n";
    }
    return script;
}

TEST(PlayerScript, HoldingJumpForTwoSecondsFlies) {
    const ScriptRun run = PlayScript("fly", "0.5 key down space\n2.5 key up space\n", 3.0);
    ASSERT_FALSE(run.frames.empty());
    bool flew = false;
    double highest = 0.0;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        flew |= player["flying"].get<bool>();
        highest = std::max(highest, player["pos"][1].get<double>());
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(highest, 2.0) << "a jump alone stays below a metre";
    const auto& last = run.frames.back()["player"];
    EXPECT_FALSE(last["flying"].get<bool>()) << "releasing the key ends the flight";
    EXPECT_LT(last["flyEnergy"].get<double>(), 0.9);
}

TEST(PlayerScript, TouchStickWalksAndTheLookAreaTurns) {
    // 1280x720 screen: the stick is the lower left, the look area the right.
    const ScriptRun run =
        PlayScript("touch",
                   "0.5 touch down 0 200 150\n0.6 touch move 0 200 200\n1.5 touch up 0 200 200\n"
                   "2.0 touch down 1 1000 360\n2.1 touch move 1 1100 360\n2.4 touch up 1 1100 360\n",
                   3.0);
    ASSERT_FALSE(run.frames.empty());
    const auto& first = run.frames.front()["player"];
    const auto& last = run.frames.back()["player"];
    EXPECT_GT(last["pos"][2].get<double>() - first["pos"][2].get<double>(), 1.0) << "walked forward (+Z)";
    EXPECT_GT(last["yaw"].get<double>(), 5.0) << "dragging right turns right";
}

TEST(PlayerScript, ReloadAfterHalfAMagazineRefillsAfterTheAnimation) {
    const ScriptRun run = PlayScript("reload", Clicks(0.5, 8, 0.4) + "4.0 key down r\n4.1 key up r\n", 6.0);
    int lowest = 1000;
    bool reloaded = false;
    int total = 0;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        total = player["ammoTotal"].get<int>();
        const int ammo = player["ammo"].get<int>();
        if (frame["unscaledTime"].get<double>() < 4.0) {
            lowest = std::min(lowest, ammo);
        } else if (player["reloading"].get<bool>() && ammo < total) {
            EXPECT_EQ(ammo, lowest) << "rounds arrive with the animation, not at the press";
        }
        reloaded |= frame["unscaledTime"].get<double>() > 4.0 && ammo == total;
    }
    EXPECT_EQ(lowest, total - 8);
    EXPECT_TRUE(reloaded);
    EXPECT_FALSE(run.frames.back()["player"]["reloading"].get<bool>()) << "the reload ended";
}

TEST(PlayerScript, EmptyingTheDefaultWeaponSwapsAndRefillsIt) {
    const ScriptRun run = PlayScript("empty", Clicks(0.5, 15, 0.3), 7.0);
    bool holstered = false;
    bool refilledAfterEmpty = false;
    bool wasEmpty = false;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        holstered |= player["holstered"].get<bool>();
        wasEmpty |= player["ammo"].get<int>() == 0;
        refilledAfterEmpty |= wasEmpty && player["ammo"] == player["ammoTotal"];
        EXPECT_EQ(player["weaponIndex"], 18);
    }
    EXPECT_TRUE(wasEmpty);
    EXPECT_TRUE(holstered);
    EXPECT_TRUE(refilledAfterEmpty);
}

} // namespace
