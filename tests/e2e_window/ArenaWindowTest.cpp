// The arena in a real window, seen from where the player stands: the nextbot's face 11 m ahead
// and then at 2 m as it runs him down, the ally to the left and the pickups to the right.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The picture of `frame` of a window run of the arena where the player does nothing.
std::unique_ptr<e2e::Picture> Shoot(const std::string& name, int frame) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    const auto shot = dir / "shot.png";
    const auto run = e2e::RunShell(
        e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
        " --scene arena --seed 7 --dt 0.0166667 --frames " + std::to_string(frame + 2) + " --window " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --screenshot " + shot.string() +
        " --screenshot-frame " + std::to_string(frame) + " --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return std::make_unique<e2e::Picture>(shot);
}

struct Region {
    float x0, y0, x1, y1; // fractions of the picture
};

// Share of the region's pixels for which `test(r, g, b)` holds.
template <class Test> float Share(const e2e::Picture& picture, Region region, Test test) {
    const int ax = static_cast<int>(region.x0 * kWidth), ay = static_cast<int>(region.y0 * kHeight);
    const int bx = static_cast<int>(region.x1 * kWidth), by = static_cast<int>(region.y1 * kHeight);
    int count = 0;
    for (int y = ay; y < by; ++y) {
        for (int x = ax; x < bx; ++x) {
            const SDL_Color c = picture.At(x, y);
            count += test(c.r, c.g, c.b) ? 1 : 0;
        }
    }
    return static_cast<float>(count) / static_cast<float>((bx - ax) * (by - ay));
}

// The face's skin, lit or shaded: warm, unlike the grey-green floor, the grey walls and the sky.
bool Skin(int r, int g, int b) {
    return r > 110 && r > g + 25 && r > b + 35;
}
bool ScreenBlue(int r, int g, int b) {
    return b > 180 && b > r + 80 && b > g + 30;
}
bool Cyan(int r, int g, int b) {
    return g > 150 && b > 180 && r < 120;
}

TEST(ArenaWindow, TheNextbotsFaceReadsFarAndNearBesideTheAllyAndThePickups) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto farShot = Shoot("far", 60);    // the nextbot waits 11 m ahead
    const auto nearShot = Shoot("near", 385); // 2.6 m away, running at the player
    ASSERT_TRUE(farShot->Loaded() && nearShot->Loaded());
    const e2e::Picture& far = *farShot;
    const e2e::Picture& near = *nearShot;

    // Far: a small face just below the middle of the view, on floor that has no skin colour.
    const float farFace = Share(far, {0.49f, 0.51f, 0.51f, 0.55f}, Skin);
    EXPECT_GT(farFace, 0.3f);
    EXPECT_LT(Share(far, {0.3f, 0.7f, 0.6f, 0.8f}, Skin), 0.01f) << "the floor";
    // The ally's blue screen to the left and the flight pickup's cyan badge and arrow to the right.
    EXPECT_GT(Share(far, {0.29f, 0.53f, 0.33f, 0.57f}, ScreenBlue), 0.4f);
    EXPECT_GT(Share(far, {0.67f, 0.49f, 0.7f, 0.53f}, Cyan), 0.3f);

    // Near: the face fills the lower middle of the view, with its dark mouth and light eyes.
    EXPECT_GT(Share(near, {0.49f, 0.6f, 0.63f, 0.76f}, Skin), 0.4f);
    EXPECT_LT(Share(far, {0.49f, 0.6f, 0.63f, 0.76f}, Skin), 0.02f) << "the far shot had no face there";
    EXPECT_GT(near.CountDark(static_cast<int>(0.5f * kWidth), static_cast<int>(0.68f * kHeight),
                             static_cast<int>(0.64f * kWidth), static_cast<int>(0.8f * kHeight), 80),
              50)
        << "the mouth";
    EXPECT_GT(near.CountBright(static_cast<int>(0.5f * kWidth), static_cast<int>(0.58f * kHeight),
                               static_cast<int>(0.64f * kWidth), static_cast<int>(0.68f * kHeight), 200),
              50)
        << "the eyes and teeth";
}

} // namespace
