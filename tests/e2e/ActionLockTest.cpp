// Scripted headless runs of the test map in which an action's animation is cut short by a weapon
// change to another family (its graph starts every layer afresh): the action must still end, and
// a later click must fire and a later scroll change the weapon.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

using Frames = std::vector<nlohmann::json>;

// The first frame at or after `seconds` of unscaled time (the last one if the run ends first).
const nlohmann::json& At(const Frames& frames, double seconds) {
    for (const auto& frame : frames) {
        if (frame["unscaledTime"].get<double>() >= seconds - 1e-9) {
            return frame;
        }
    }
    return frames.back();
}

struct Case {
    const char* name;
    const char* script; // seed 3, the desktop host paying rewarded videos after 3 s
    const char* flag;   // the player's trace field of the action that is cut short
    double clickAt;     // a click then, and a scroll a second later
};

class ActionLock : public ::testing::TestWithParam<Case> {};

TEST_P(ActionLock, AnActionCutShortByAWeaponChangeEnds) {
    const Case& c = GetParam();
    const e2e::ScopedTempDir temp(std::string("lock-") + c.name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << c.script << c.clickAt << " mouse down left\n"
                                     << c.clickAt + 0.05 << " mouse up left\n"
                                     << c.clickAt + 1.0 << " mouse scroll -1\n";
    const auto run =
        e2e::RunGame("--headless --scene testmap --seed 3 --seconds " + std::to_string(c.clickAt + 2.5) +
                     " --input " + (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Frames frames = run.traceLines();
    ASSERT_FALSE(frames.empty());

    bool started = false;
    for (const auto& frame : frames) {
        const bool running = frame["player"][c.flag].get<bool>();
        started |= running;
        if (frame["unscaledTime"].get<double>() >= c.clickAt - 0.1) {
            ASSERT_FALSE(running) << c.flag << " still true at " << frame["unscaledTime"];
        }
    }
    EXPECT_TRUE(started) << "the script starts the action";

    const auto& before = At(frames, c.clickAt - 0.05)["player"];
    const auto& after = At(frames, c.clickAt + 0.3)["player"];
    ASSERT_EQ(before["weaponIndex"], after["weaponIndex"]);
    EXPECT_EQ(after["ammo"].get<int>(), before["ammo"].get<int>() - 1) << "the click fires";
    EXPECT_NE(frames.back()["player"]["weaponIndex"], after["weaponIndex"]) << "the scroll changes weapon";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ActionLock,
    ::testing::Values(
        // R during a change to slot 17 (another family than slot 18).
        Case{"ReloadDuringAWeaponChange", "0.5 mouse scroll -1\n0.6 key down r\n0.7 key up r\n", "reloading",
             3.0},
        // Slot 17 runs dry and is swapped for slot 18; R during that swap.
        Case{"ReloadDuringTheSwapOfAnEmptiedWeapon",
             "0.5 mouse scroll -1\n"
             "1.2 mouse down left\n1.25 mouse up left\n1.9 mouse down left\n1.95 mouse up left\n"
             "2.6 mouse down left\n2.65 mouse up left\n3.3 mouse down left\n3.35 mouse up left\n"
             "4.0 mouse down left\n4.05 mouse up left\n4.7 mouse down left\n4.75 mouse up left\n"
             "5.4 mouse down left\n5.45 mouse up left\n6.1 mouse down left\n6.15 mouse up left\n"
             "6.8 mouse down left\n6.85 mouse up left\n7.5 mouse down left\n7.55 mouse up left\n"
             "7.6 key down r\n7.7 key up r\n",
             "reloading", 9.0},
        // The paid random weapon (slot 16 with this seed) arrives during an inspect.
        Case{
            "InspectWhenTheRandomWeaponIsPaidOut",
            "0.5 mouse scroll -1\n2.0 ui click \"Player/Gameplay Panel/Ads\"\n4.6 key down t\n4.7 key up t\n",
            "inspecting", 6.0},
        // The paid reload's reward comes during the paid weapon change.
        Case{"PaidReloadDuringThePaidWeaponChange",
             "0.5 mouse scroll -1\n2.0 ui click \"Player/Gameplay Panel/Ads\"\n"
             "2.1 ui click \"Player/Gameplay Panel/Hard\"\n",
             "reloading", 6.0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
