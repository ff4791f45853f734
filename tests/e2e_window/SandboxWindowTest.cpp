// The sandbox in a real window: the paid car brought, walked up to, got into and driven, seen
// through the car's own chase camera (the red car in the middle of the picture), not through the
// view the player's death leaves behind, which also comes on while he is switched off to drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

constexpr const char* kDrive = R"(0.2 ui click "Sandbox Panels/Game Panel/Spawn"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Car"
0.4 ui click "Sandbox Panels/Game Panel/Spawn"
4.0 key down w
5.5 key up w
5.6 ui click "Sandbox Panels/Game Panel/Get In"
5.7 key down upArrow
)";

TEST(SandboxWindow, TheDrivenCarIsSeenFromItsOwnCamera) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("sandbox-window");
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "drive.txt") << kDrive;
    const auto shot = dir / "driven.png";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --scene sandbox --seed 5 --frames 421 --dt 0.0166667 --window " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --input " +
                                   (dir / "drive.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame 420 --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());

    // The chase camera keeps the car low in the middle: its red paint fills much of that box.
    const int x0 = kWidth * 44 / 100, x1 = kWidth * 56 / 100;
    const int y0 = kHeight * 50 / 100, y1 = kHeight * 72 / 100;
    int red = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = picture.At(x, y);
            red += c.r > c.g + 60 && c.r > c.b + 60;
        }
    }
    const float share = static_cast<float>(red) / static_cast<float>((x1 - x0) * (y1 - y0));
    EXPECT_GT(share, 0.25f) << "red share " << share;
}

// The sandbox with a keyboard and mouse only, as a desktop player has it: Q opens the spawn menu
// with a free cursor and no pause, clicks reach its buttons and the game panel's, Q closes it;
// F gets into the car at its door and out again; the panel's "Get in" and the car's "Get out"
// take clicks too. Window pixels of a 1280x720 window, where a canvas unit is a pixel.
constexpr const char* kDesktopPlay = R"(# the car: Q, "Car" (paid: a scripted run's video pays by itself), Q
0.50 window key down q
0.55 window key up q
0.75 window motion 980 570 0 0
0.80 window button down 1 980 570 1
0.85 window button up 1 980 570 1
1.00 window key down q
1.05 window key up q
# walk up to the car's door, F in, F out
4.50 window key down w
6.00 window key up w
6.20 window key down f
6.25 window key up f
7.50 window key down f
7.55 window key up f
# Q, "Spawn" closes the menu (the cursor stays free), "Get in", then the car's "Get out"
8.50 window key down q
8.55 window key up q
8.75 window motion 1175 52 0 0
8.80 window button down 1 1175 52 1
8.85 window button up 1 1175 52 1
9.05 window motion 640 530 0 0
9.10 window button down 1 640 530 1
9.15 window button up 1 640 530 1
10.45 window motion 1160 55 0 0
10.50 window button down 1 1160 55 1
10.55 window button up 1 1160 55 1
# Q, two nextbots and an ally, "Fight", Q
11.00 window key down q
11.05 window key up q
11.25 window motion 360 225 0 0
11.30 window button down 1 360 225 1
11.35 window button up 1 360 225 1
11.55 window motion 472 225 0 0
11.60 window button down 1 472 225 1
11.65 window button up 1 472 225 1
11.85 window motion 300 570 0 0
11.90 window button down 1 300 570 1
11.95 window button up 1 300 570 1
12.15 window motion 985 52 0 0
12.20 window button down 1 985 52 1
12.25 window button up 1 985 52 1
12.50 window key down q
12.55 window key up q
)";

// A fixed frame time: the script's times are the game's then, however slowly a loaded machine draws
// (with measured frames a slow one walked short of the car's door).
TEST(SandboxWindow, KeysAndClicksPlaceBothSidesStartTheFightAndDriveTheCar) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is missing (package xvfb); the window test needs a virtual X server";
    }
    const e2e::ScopedTempDir temp("sandbox-desktop");
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "play.txt") << kDesktopPlay;
    const auto trace = dir / "trace.jsonl";
    const auto run = e2e::RunShell(
        "xvfb-run -a -s \"-screen 0 1280x720x24\" " + (e2e::BinaryDir() / "paperchase").string() +
        " --scene sandbox --seed 3 --seconds 14 --dt 0.0166667 --window 1280x720 --input " +
        (dir / "play.txt").string() + " --trace " + trace.string() + " --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;

    std::ifstream in(trace);
    std::vector<bool> inCar; // each change
    int mostNextbots = 0, mostAllies = 0, attacking = 0, frames = 0;
    bool paused = false, freedWithoutPause = false, lockedAtEnd = false;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json frame = nlohmann::json::parse(line);
        ++frames;
        const nlohmann::json& sandbox = frame["sandbox"];
        if (inCar.empty() || inCar.back() != sandbox["inCar"].get<bool>()) {
            inCar.push_back(sandbox["inCar"].get<bool>());
        }
        mostNextbots = std::max(mostNextbots, sandbox["nextBots"].get<int>());
        mostAllies = std::max(mostAllies, sandbox["allies"].get<int>());
        int now = 0;
        for (const nlohmann::json& bot : frame.value("bots", nlohmann::json::array())) {
            now += bot["state"] == "Attack";
        }
        attacking = std::max(attacking, now);
        paused = paused || frame["timeScale"].get<double>() == 0.0;
        const bool locked = frame["player"]["cursorLocked"].get<bool>();
        freedWithoutPause = freedWithoutPause || (!locked && !sandbox["inCar"].get<bool>());
        lockedAtEnd = locked;
    }
    ASSERT_GT(frames, 100) << run.out;
    EXPECT_EQ(inCar, std::vector<bool>({false, true, false, true, false}))
        << "in by F, out by F, in by the panel's button, out by the car's";
    EXPECT_EQ(mostNextbots, 2);
    EXPECT_EQ(mostAllies, 1);
    EXPECT_EQ(attacking, 3) << "Fight started both sides";
    EXPECT_TRUE(freedWithoutPause) << "the spawn menu freed the cursor";
    EXPECT_FALSE(paused) << "a free cursor is no pause";
    EXPECT_TRUE(lockedAtEnd) << "Q closed the menu and locked the cursor again";
}

} // namespace
