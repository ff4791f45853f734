// The heads-up display in a real window over the test map's pale floor: the count's white digits
// sit on a dark box, so they read over any floor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

TEST(HudWindow, TheCountReadsWhiteOnDarkOverThePaleFloor) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("hud-window");
    const auto shot = temp.path() / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                      " --scene testmap --frames 40 --dt 0.0166667 --window 1280x720 --screenshot " +
                      shot.string() + " --screenshot-frame 35 --data-dir " + temp.path().string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // The count's line of the box at the lower right (canvas units are pixels at 1280 x 720).
    const int x0 = 1100, y0 = 646, x1 = 1252, y1 = 698;
    const float area = static_cast<float>((x1 - x0) * (y1 - y0));
    const float digits = static_cast<float>(picture.CountBright(x0, y0, x1, y1, 225)) / area;
    const float dark = static_cast<float>(picture.CountDark(x0, y0, x1, y1, 110)) / area;
    EXPECT_GT(digits, 0.03f) << "the count's white digits";
    EXPECT_GT(dark, 0.5f) << "the dark box behind them";
    // The floor beside it is pale: without the box the digits would be lost on it.
    const float floor = static_cast<float>(picture.CountDark(40, y0, 192, y1, 110)) / area;
    EXPECT_LT(floor, 0.2f);
}

} // namespace
