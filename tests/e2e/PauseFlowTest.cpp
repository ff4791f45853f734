// The pause menu through the real executable, driven by window events as a mouse and keyboard
// send them: fast clicks (press and release in one frame) go where slow ones go.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

std::vector<json> Play(const std::string& name, const std::string& scene, const std::string& script,
                       double seconds) {
    const e2e::ScopedTempDir temp(name);
    std::ofstream(temp.path() / "input.txt") << script;
    const auto run = e2e::RunGame(
        "--headless --scene " + scene + " --seed 7 --seconds " + std::to_string(seconds) + " --input " +
        (temp.path() / "input.txt").string() + " --trace - --data-dir " + temp.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? run.traceLines() : std::vector<json>{};
}

// A left click at window pixels (y down): the pointer moves there first, then the button goes
// down and up, both at `at` (one frame) or the release a frame later.
std::string Click(double at, int x, int y, bool oneFrame) {
    const std::string where = std::to_string(x) + " " + std::to_string(y);
    return std::to_string(at - 0.1) + " window motion " + where + " 0 0\n" + std::to_string(at) +
           " window button down 1 " + where + " 1\n" + std::to_string(oneFrame ? at : at + 0.05) +
           " window button up 1 " + where + " 1\n";
}

// At 1280x720: the pause menu's "Settings" (second of its row) and the settings screen's "Back".
constexpr int kSettingsX = 440, kSettingsY = 474;
constexpr int kBackX = 780, kBackY = 664;

TEST(PauseFlow, SettingsBackReturnsToThePauseMenuHoweverFastTheClick) {
    for (const bool oneFrame : {false, true}) {
        SCOPED_TRACE(oneFrame ? "press and release in one frame" : "release a frame later");
        const std::string script = "0.2 window key down escape\n0.25 window key up escape\n" +
                                   Click(0.5, kSettingsX, kSettingsY, oneFrame) +
                                   Click(0.8, kBackX, kBackY, oneFrame);
        const auto frames = Play("pause-back", "testmap", script, 1.2);
        ASSERT_FALSE(frames.empty());
        const json& last = frames.back();
        EXPECT_EQ(last["timeScale"].get<double>(), 0.0) << "the game went on";
        EXPECT_FALSE(last["player"]["cursorLocked"].get<bool>());
        EXPECT_EQ(last["player"]["shotsFired"].get<int>(), 0) << "a click reached the gun";
    }
}

// The arena's nextbot kills the standing player at about 6.6 s. Dead, his keys and his panel are
// gone with him: Esc and P still pause and resume, the menu's own pause button shows where his
// was, and the pause menu's Menu leaves the round.
TEST(PauseFlow, TheDeadPlayerCanPauseAndLeave) {
    const std::string script = "7.5 window key down escape\n7.55 window key up escape\n"
                               "8.0 window key down p\n8.05 window key up p\n" +
                               Click(8.5, 95, 118, true) + "9.0 ui click \"Pause Menu/Shade/Buttons/Menu\"\n";
    const auto frames = Play("pause-dead", "arena", script, 9.5);
    ASSERT_FALSE(frames.empty());
    const auto at = [&](double time) -> const json& {
        for (const json& frame : frames) {
            if (frame["unscaledTime"].get<double>() >= time) {
                return frame;
            }
        }
        return frames.back();
    };
    ASSERT_TRUE(at(7.4)["player"]["dead"].get<bool>()) << "the nextbot did not kill the player in time";
    EXPECT_EQ(at(7.4)["timeScale"].get<double>(), 1.0);
    EXPECT_EQ(at(7.8)["timeScale"].get<double>(), 0.0) << "Esc did not pause";
    EXPECT_EQ(at(8.3)["timeScale"].get<double>(), 1.0) << "P did not resume";
    EXPECT_EQ(at(8.8)["timeScale"].get<double>(), 0.0) << "the pause button did not pause";
    EXPECT_EQ(frames.back()["scene"]["name"], "menu");
    EXPECT_EQ(frames.back()["timeScale"].get<double>(), 1.0);
}

// Lock Cursor rebound from Esc to K on the controls page during the round: dead, K pauses.
TEST(PauseFlow, DeadThePauseKeyIsTheOneTheKeysSayNow) {
    const std::string screen = "ui click \"Pause Menu/Settings Screen/";
    const std::string script = "0.3 key down escape\n0.35 key up escape\n"
                               "0.4 ui click \"Pause Menu/Shade/Buttons/Settings\"\n"
                               "0.5 " +
                               screen +
                               "Panel/Controls\"\n"
                               "0.6 " +
                               screen +
                               "Controls/Lock Cursor/Key\"\n"
                               "0.8 key down k\n0.85 key up k\n"
                               "0.9 " +
                               screen +
                               "Controls/Back\"\n"
                               "1.0 " +
                               screen +
                               "Panel/Back\"\n"
                               "1.1 ui click \"Pause Menu/Shade/Buttons/Resume\"\n"
                               "9.5 key down k\n9.55 key up k\n";
    const auto frames = Play("pause-dead-rebound", "arena", script, 10.0);
    ASSERT_FALSE(frames.empty());
    const json& last = frames.back();
    ASSERT_TRUE(last["player"]["dead"].get<bool>()) << "the nextbot did not kill the player in time";
    EXPECT_EQ(last["timeScale"].get<double>(), 0.0) << "K did not pause";
}

// The menu's way out: Esc asks, Esc again takes the question back, and Yes ends the game; the
// Quit button asks the same.
TEST(PauseFlow, TheMenuAsksBeforeItQuits) {
    struct Case {
        const char* what;
        std::string script;
        bool quits;
    };
    const std::string esc = "window key down escape\n";
    const std::string escUp = "window key up escape\n";
    const std::string yes = "ui click \"Menu Canvas/Quit Question/Yes\"\n";
    const Case cases[] = {
        {"Esc, then Yes", "0.5 " + esc + "0.55 " + escUp + "0.8 " + yes, true},
        {"Esc twice, then Yes",
         "0.5 " + esc + "0.55 " + escUp + "0.6 " + esc + "0.65 " + escUp + "0.8 " + yes, false},
        {"the Quit button, then Yes", "0.5 ui click \"Menu Canvas/Quit\"\n0.8 " + yes, true},
        {"Yes unasked", "0.8 " + yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto frames = Play("menu-quit", "menu", c.script, 1.5);
        ASSERT_FALSE(frames.empty());
        const double end = frames.back()["unscaledTime"].get<double>();
        if (c.quits) {
            EXPECT_LT(end, 1.0) << "the game did not end";
        } else {
            EXPECT_GT(end, 1.4) << "the game ended unasked";
        }
    }
}

} // namespace
