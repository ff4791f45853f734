// The touch controls in a real window at phone shapes from 16:9 to 20:9: the fire button is drawn
// round (as tall as it is wide) with its label, the stick shows its knob, and three fingers at
// once leave the fire button lit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

struct Shape {
    int width;
    int height;
    // The layout's own numbers: a 1280x720 canvas that grows along the longer side; the fire
    // button's centre 270 canvas units in from the right and 308 up, 160 across.
    float Scale() const { return std::min(width / 1280.0f, height / 720.0f); }
    float FireX() const { return (width / Scale() - 276.0f) * Scale(); }
    float FireY() const { return height - 308.0f * Scale(); } // window pixels, y down
    float FireRadius() const { return 80.0f * Scale(); }
};

std::unique_ptr<e2e::Picture> Shoot(const Shape& shape, const std::string& script) {
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const e2e::ScopedTempDir temp("touch" + size);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    const auto shot = dir / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay(size) + (e2e::BinaryDir() / "paperchase").string() +
                      " --touch --scene testmap --frames 30 --dt 0.0166667 --window " + size + " --input " +
                      (dir / "input.txt").string() + " --screenshot " + shot.string() +
                      " --screenshot-frame 28 --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return std::make_unique<e2e::Picture>(shot);
}

bool Red(SDL_Color c) {
    return c.r > c.g + 30 && c.r > c.b + 30;
}

// Length of the fire button's chord 0.75 of its radius off the centre, across and down, from the
// first to the last pixel of its red rim: on a disc both are the same, on an ellipse they differ.
std::pair<int, int> Chords(const e2e::Picture& picture, const Shape& shape) {
    const int cx = static_cast<int>(shape.FireX()), cy = static_cast<int>(shape.FireY());
    const int r = static_cast<int>(shape.FireRadius());
    const int off = static_cast<int>(0.75f * static_cast<float>(r));
    constexpr int kNone = 1 << 20;
    int firstAcross = kNone, lastAcross = 0, firstDown = kNone, lastDown = 0;
    for (int d = -r - 4; d <= r + 4; ++d) {
        if (Red(picture.At(cx + d, cy + off))) {
            firstAcross = std::min(firstAcross, d);
            lastAcross = d;
        }
        if (Red(picture.At(cx + off, cy + d))) {
            firstDown = std::min(firstDown, d);
            lastDown = d;
        }
    }
    return {lastAcross - firstAcross, lastDown - firstDown};
}

TEST(TouchWindow, ButtonsStayRoundAndLabelledFromSixteenToTwentyByNine) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    for (const Shape shape : {Shape{1280, 720}, Shape{2340, 1080}, Shape{2400, 1080}}) {
        const auto shot = Shoot(shape, "");
        ASSERT_TRUE(shot->Loaded()) << shape.width;
        const auto [across, down] = Chords(*shot, shape);
        const float expected = 2.0f * 0.66f * shape.FireRadius(); // 2 sqrt(1 - 0.75^2) r
        EXPECT_NEAR(across, expected, 0.12f * expected) << shape.width << "x" << shape.height;
        EXPECT_NEAR(down, expected, 0.12f * expected) << shape.width << "x" << shape.height;
        // The caption: white strokes in the middle of the button.
        const int cx = static_cast<int>(shape.FireX()), cy = static_cast<int>(shape.FireY());
        const int r = static_cast<int>(shape.FireRadius());
        EXPECT_GT(shot->CountBright(cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2, 220), r / 2)
            << shape.width << "x" << shape.height;
    }
}

TEST(TouchWindow, ThreeFingersLightTheFireButtonAndMoveTheKnob) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const Shape shape{1280, 720};
    // Touch pixels have their origin at the bottom left.
    const auto idle = Shoot(shape, "");
    const auto held = Shoot(shape, "0.1 touch down 0 200 200\n0.2 touch move 0 260 200\n"
                                   "0.1 touch down 1 800 600\n0.2 touch move 1 840 600\n"
                                   "0.1 touch down 2 1010 308\n");
    ASSERT_TRUE(idle->Loaded());
    ASSERT_TRUE(held->Loaded());
    const auto redness = [&](const e2e::Picture& picture) {
        const auto mean =
            picture.Mean(static_cast<int>(shape.FireX() + 50), static_cast<int>(shape.FireY()), 6);
        return mean[0] - mean[1];
    };
    EXPECT_GT(redness(*held), redness(*idle) + 20.0f) << "a held button is drawn brighter";
    // The knob sits over the finger's deflection: the base under the landing point (200, 200),
    // the knob 60 pixels right of it.
    const auto knob = held->Mean(260, 720 - 200, 8);
    const auto landing = idle->Mean(260, 720 - 200, 8);
    EXPECT_GT(knob[0] + knob[1] + knob[2], landing[0] + landing[1] + landing[2] + 60.0f);
}

} // namespace
