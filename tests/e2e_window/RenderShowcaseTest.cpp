// Renders the showcase scene in a real window under a virtual X server and checks the picture.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

e2e::RunResult RunInWindow(const std::string& arguments) {
    return e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() + " " +
                         arguments + " 2>&1");
}

TEST(RenderShowcaseTest, WindowShowsFloorBillboardAndText) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto dir = e2e::TempDir("render");
    const auto shot = dir / "showcase.png";
    const auto result =
        RunInWindow("--scene showcase --frames 4 --window " + std::to_string(kWidth) + "x" +
                    std::to_string(kHeight) + " --screenshot " + shot.string() + " --screenshot-frame 3");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_TRUE(std::filesystem::exists(shot)) << result.out;
    e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    ASSERT_EQ(picture.Width(), kWidth);
    ASSERT_EQ(picture.Height(), kHeight);

    // Sky at the top centre: the world camera's clear colour, blue above red.
    const auto sky = picture.Mean(kWidth / 2, 40, 3);
    EXPECT_GT(sky[2], sky[0] + 30.0f);
    // The red picture monster stands straight ahead, in the middle of the view.
    const auto bot = picture.Mean(kWidth / 2 - 25, kHeight / 2 - 20, 4);
    EXPECT_GT(bot[0], 180.0f);
    EXPECT_LT(bot[1], 80.0f);
    EXPECT_LT(bot[2], 80.0f);
    // The lit floor below the horizon, left of the held item: green above red and blue.
    const auto floor = picture.Mean(kWidth / 3, kHeight * 9 / 10, 4);
    EXPECT_GT(floor[1], floor[0] + 15.0f);
    EXPECT_GT(floor[1], floor[2] + 15.0f);
    // The title, top left: light glyphs on a dark panel.
    EXPECT_GT(picture.CountBright(15, 12, 215, 40, 200), 150);
    const auto panel = picture.Mean(200, 58, 1);
    EXPECT_LT(panel[0], 90.0f);
    // The energy bar, top right: green fill for 65 % of it, dark after.
    const auto fill = picture.Mean(520, 19, 2);
    EXPECT_GT(fill[1], 150.0f);
    EXPECT_LT(fill[0], 120.0f);
    const auto empty = picture.Mean(610, 19, 2);
    EXPECT_LT(empty[1], 80.0f);
    std::filesystem::remove_all(dir);
}

TEST(RenderShowcaseTest, ScreenshotSeriesAndScriptedButtonClick) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto dir = e2e::TempDir("render-series");
    const auto script = dir / "click.txt";
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("0.02 ui click Canvas/Button\n", file);
        std::fclose(file);
    }
    const auto result =
        RunInWindow("--scene showcase --frames 4 --dt 0.0166667 --window 320x180 --screenshot " +
                    (dir / "frame.png").string() + " --screenshot-every 2 --input " + script.string());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("showcase: button clicked"), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000002.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000004.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "frame_000003.png"));
    std::filesystem::remove_all(dir);
}

} // namespace
