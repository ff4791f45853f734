// Touch play from a script on every gameplay scene: three fingers at once move, turn and fire;
// a finger on the Pause button pauses; the setting switched off leaves the fingers to nobody.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/e2e/RunGame.h"

namespace {

// 1280x720, origin bottom-left: the stick's zone is the lower left, the look area the right, the
// fire button's centre at (1010, 308), the Pause button top left.
constexpr const char* kThreeFingers = "0.5 touch down 0 200 150\n"
                                      "0.5 touch down 1 800 600\n"
                                      "0.5 touch down 2 1010 308\n"
                                      "0.6 touch move 0 200 220\n"
                                      "0.6 touch move 1 860 600\n"
                                      "0.7 touch move 1 920 600\n"
                                      "0.8 touch move 1 980 600\n"
                                      "1.5 touch up 0 200 220\n"
                                      "1.5 touch up 1 980 600\n"
                                      "1.5 touch up 2 1010 308\n";

// Runs one scene for two seconds with a fixed seed and returns the trace it prints to standard
// output. The frames are held in memory, so they outlive the temporary folder, which goes when
// this function returns. The exit code is checked with EXPECT because ASSERT needs a void
// function; after a failed run the caller still gets whatever was traced, so each test first
// asserts that there are frames.
std::vector<nlohmann::json> Play(const std::string& scene, const std::string& script,
                                 const std::string& flags, const std::string& settings = "") {
    const e2e::ScopedTempDir temp("touch-" + scene);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    // With no settings text the run starts without a settings file. The config folder has to be
    // made first, since ofstream creates no directories.
    if (!settings.empty()) {
        std::filesystem::create_directories(dir / "config");
        std::ofstream(dir / "config" / "settings.json") << settings;
    }
    const auto run =
        e2e::RunGame("--headless " + flags + " --scene " + scene + " --seed 3 --seconds 2 --input " +
                     (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.traceLines();
}

// Straight-line distance over the ground: index 1, the height, is left out so that a jump or a
// fall does not count as walking. From x 0, z 0 to x 3, z 4 it gives 5, whatever path was taken
// between.
double Travel(const nlohmann::json& from, const nlohmann::json& to) {
    const auto& a = from["player"]["pos"];
    const auto& b = to["player"]["pos"];
    return std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
}

TEST(TouchScript, ThreeFingersAtOnceMoveTurnAndFireOnEveryGameplayScene) {
    for (const char* scene : {"testmap", "yard", "sandbox", "arena"}) {
        const auto frames = Play(scene, kThreeFingers, "--touch");
        ASSERT_FALSE(frames.empty()) << scene;
        int threeAtOnce = 0;
        bool fired = false, looked = false, moved = false;
        for (const auto& frame : frames) {
            if (!frame.contains("input")) {
                continue;
            }
            const auto& in = frame["input"];
            // The bool adds 0 or 1. The contains check has to come first, because operator[] on a
            // const json object must not be given a missing key.
            threeAtOnce += in.contains("touches") && in["touches"].size() == 3;
            for (const auto& phase : in.value("phases", nlohmann::json::array())) {
                const std::string action = phase[0].get<std::string>();
                fired |= action == "Fire";
                looked |= action == "Look";
                moved |= action == "Movement";
            }
        }
        EXPECT_GT(threeAtOnce, 30) << scene << ": the three fingers are down together for a second";
        EXPECT_TRUE(fired && looked && moved) << scene;
        const auto& first = frames.front();
        const auto& last = frames.back();
        EXPECT_GT(Travel(first, last), 2.0) << scene << ": walked";
        // The look finger goes from x 800 to 980 in three steps of 60 pixels. Only the size of the
        // turn counts, not its direction or the yaw the scene starts with.
        EXPECT_GT(std::abs(last["player"]["yaw"].get<double>() - first["player"]["yaw"].get<double>()), 20.0)
            << scene << ": turned";
        // Exactly one round is gone although the fire finger stays down from 0.5 to 1.5: holding
        // it must not fire again.
        EXPECT_EQ(last["player"]["ammo"].get<int>(), first["player"]["ammo"].get<int>() - 1)
            << scene << ": fired";
    }
}

TEST(TouchScript, EveryButtonReachesItsActionAndAHeldJumpFlies) {
    // Button centres on the 1280x720 screen, tapped one after another.
    const struct {
        const char* action;
        int x, y;
    } buttons[] = {{"Aim", 1151, 365},    {"Reload", 1151, 478}, {"Inventory Next", 1036, 460},
                   {"Grenade", 880, 205}, {"Melee", 866, 320},   {"Fire", 1010, 308}};
    std::string script;
    // The six taps start at 0.3, 0.5 and so on to 1.3 and last 0.1 each, so finger 4 is up again
    // before its next tap and the last one ends at 1.4, within the two seconds.
    double at = 0.3;
    for (const auto& b : buttons) {
        script += std::to_string(at) + " touch down 4 " + std::to_string(b.x) + " " + std::to_string(b.y) +
                  "\n" + std::to_string(at + 0.1) + " touch up 4 " + std::to_string(b.x) + " " +
                  std::to_string(b.y) + "\n";
        at += 0.2;
    }
    // A second finger id keeps this press apart from the taps. The line is added after later
    // times, so the script must not need its lines in time order.
    script += "0.3 touch down 5 1151 225\n1.9 touch up 5 1151 225\n"; // jump, held under the taps
    const auto frames = Play("testmap", script, "--touch");
    ASSERT_FALSE(frames.empty());
    // A set, because neither the order nor repeats of an action matter here.
    std::set<std::string> reached;
    bool flew = false;
    for (const auto& frame : frames) {
        for (const auto& phase :
             frame.value("input", nlohmann::json::object()).value("phases", nlohmann::json::array())) {
            reached.insert(phase[0].get<std::string>());
        }
        // Collected over all frames, since the finger lifts at 1.9 and the last frame may no
        // longer be flying.
        flew |= frame["player"]["flying"].get<bool>();
    }
    for (const auto& b : buttons) {
        EXPECT_TRUE(reached.contains(b.action)) << b.action;
    }
    EXPECT_TRUE(reached.contains("Jump"));
    EXPECT_TRUE(flew) << "holding the jump button flies";
}

TEST(TouchScript, AFingerOnThePauseButtonPausesWithoutTurningOrFiring) {
    // The Pause button spans x 20..170 and y 574..630 (from the bottom) on this canvas; the look
    // area lies under it.
    const auto frames = Play(
        "testmap", "0.5 touch down 3 95 600\n0.6 touch move 3 140 600\n0.7 touch up 3 140 600\n", "--touch");
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.front()["player"]["cursorLocked"].get<bool>());
    EXPECT_FALSE(frames.back()["player"]["cursorLocked"].get<bool>()) << "the pause menu is open";
    for (const auto& frame : frames) {
        EXPECT_EQ(frame["player"]["yaw"].get<double>(), 0.0) << "the canvas's finger turns nothing";
        for (const auto& phase :
             frame.value("input", nlohmann::json::object()).value("phases", nlohmann::json::array())) {
            EXPECT_NE(phase[0].get<std::string>(), "Fire") << "the canvas's finger fires nothing";
        }
    }
}

// The same script that walks, turns and fires in the first test, here with the setting from the
// file and no touch flag on the command line.
TEST(TouchScript, WithTheTouchSettingOffFingersDriveNothing) {
    const auto frames = Play("testmap", kThreeFingers, "", R"({"touchControls": false})");
    ASSERT_FALSE(frames.empty());
    // A small tolerance for the position, far below the 2.0 the same fingers must walk when touch
    // is on; yaw and ammo have to match exactly.
    EXPECT_LT(Travel(frames.front(), frames.back()), 0.1);
    EXPECT_EQ(frames.back()["player"]["yaw"].get<double>(), 0.0);
    EXPECT_EQ(frames.back()["player"]["ammo"], frames.front()["player"]["ammo"]);
}

} // namespace
