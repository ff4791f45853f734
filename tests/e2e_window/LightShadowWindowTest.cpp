// The sun's shadow on screen: the light-test scene (a 1 x 2 x 1 m box on a grey floor, the sun 45
// degrees up in the east, seen from 12 m straight above) drawn by the real executable in a
// window, on the desktop context and on the phone's ES one, at quality levels with and without
// shadows.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// From 12 m up with a 60 degree lens, 180 pixels span 13.9 m of floor: 13 pixels a metre.
constexpr float kPixelsPerMetre = kHeight / (2.0f * 12.0f * 0.57735f);

int ScreenX(float eastMetres) {
    return kWidth / 2 + static_cast<int>(eastMetres * kPixelsPerMetre);
}
int ScreenY(float northMetres) {
    return kHeight / 2 - static_cast<int>(northMetres * kPixelsPerMetre);
}
float Brightness(const e2e::Picture& picture, float east, float north) {
    const auto c = picture.Mean(ScreenX(east), ScreenY(north), 2);
    return (c[0] + c[1] + c[2]) / 3.0f;
}

struct ShadowCase {
    const char* name;
    const char* options;
    bool shadow;
};

class LightShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(LightShadow, TheBoxShadowsTheFloorWhereTheSunPutsIt) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const ShadowCase& c = GetParam();
    const auto dir = e2e::TempDir(std::string("shadow-") + c.name);
    const auto shot = dir / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() + " " +
                      c.options + " --scene lighttest --frames 3 --dt 0.0166667 --window " +
                      std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --screenshot " +
                      shot.string() + " --screenshot-frame 2 --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << run.out;
    ASSERT_EQ(picture.Width(), kWidth);

    // West of the box, inside the 2 m its top throws; east of it; and open floor well north.
    const float west = Brightness(picture, -1.6f, 0.0f);
    const float east = Brightness(picture, 1.6f, 0.0f);
    const float open = Brightness(picture, -1.6f, 3.5f);
    // The lit floor looks the same beside the box as far from it: no shadow on the sunny side.
    EXPECT_NEAR(east, open, 6.0f) << "east " << east << ", open floor " << open;
    if (c.shadow) {
        EXPECT_LT(west, open - 25.0f) << "west " << west << ", open floor " << open;
        // Past the shadow's end (2.5 m west) the floor is lit again.
        EXPECT_NEAR(Brightness(picture, -3.5f, 0.0f), open, 6.0f);
    } else {
        EXPECT_NEAR(west, open, 6.0f) << "west " << west << ", open floor " << open;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Contexts, LightShadow,
                         testing::Values(ShadowCase{"desktop_q2", "--quality 2", true},
                                         ShadowCase{"desktop_q5", "--quality 5", true},
                                         ShadowCase{"desktop_q0", "--quality 0", false},
                                         ShadowCase{"gles_q2", "--gles --quality 2", true},
                                         ShadowCase{"gles_q5", "--gles --quality 5", true}),
                         [](const testing::TestParamInfo<ShadowCase>& each) {
                             return std::string(each.param.name);
                         });

} // namespace
