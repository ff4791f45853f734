// The phone's drawing path on the desktop: an OpenGL ES 3.0 context draws the showcase as the
// desktop context does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

std::filesystem::path Showcase(const std::string& name, const std::string& extra) {
    const auto dir = e2e::TempDir(name);
    const auto shot = dir / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() + " " + extra +
                      " --scene showcase --frames 4 --dt 0.0166667 --window 320x180 --screenshot " +
                      shot.string() + " --screenshot-frame 3 --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return shot;
}

TEST(RenderGles, AnEsContextDrawsTheShowcaseLikeTheDesktopOne) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::Picture desktop(Showcase("gl", ""));
    const e2e::Picture phone(Showcase("gles", "--gles"));
    ASSERT_TRUE(desktop.Loaded());
    ASSERT_TRUE(phone.Loaded());
    ASSERT_EQ(phone.Width(), desktop.Width());
    // Sky, the picture in the middle, the floor, the title panel: the same colours within a little.
    for (const auto& [x, y] :
         {std::pair{160, 10}, std::pair{160, 90}, std::pair{160, 160}, std::pair{40, 15}}) {
        const auto a = desktop.Mean(x, y, 3);
        const auto b = phone.Mean(x, y, 3);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(a[static_cast<size_t>(channel)], b[static_cast<size_t>(channel)], 12.0f)
                << "at " << x << "," << y;
        }
    }
}

} // namespace
