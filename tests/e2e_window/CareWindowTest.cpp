// The player's display options in a real window over the test map: the crosshair drawn at the
// chosen size, colour and opacity, the colour-blind palette's shades, and the frame counter at the
// top right, clear of the pause button.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

// The view's centre, where the crosshair stands (canvas units are pixels at 1280 x 720).
constexpr int kCentreX = 640;
constexpr int kCentreY = 360;

std::unique_ptr<e2e::Picture> Shoot(const std::string& name, const std::string& settings) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "settings.json") << settings;
    const auto shot = dir / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                      " --scene testmap --frames 40 --dt 0.0166667 --window 1280x720 --screenshot " +
                      shot.string() + " --screenshot-frame 35 --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return std::make_unique<e2e::Picture>(shot);
}

// Pixels between radii `inner` and `outer` around the centre that `match`, and their mean red.
struct Band {
    int count = 0;
    float meanRed = 0.0f;
};
Band InBand(const e2e::Picture& picture, float inner, float outer,
            const std::function<bool(SDL_Color)>& match) {
    Band band;
    const int reach = static_cast<int>(std::ceil(outer));
    for (int y = kCentreY - reach; y <= kCentreY + reach; ++y) {
        for (int x = kCentreX - reach; x <= kCentreX + reach; ++x) {
            const float r = std::hypot(static_cast<float>(x - kCentreX), static_cast<float>(y - kCentreY));
            const SDL_Color c = picture.At(x, y);
            if (r >= inner && r <= outer && match(c)) {
                ++band.count;
                band.meanRed += c.r;
            }
        }
    }
    if (band.count > 0) {
        band.meanRed /= static_cast<float>(band.count);
    }
    return band;
}

bool Cyan(SDL_Color c) {
    return c.g > c.r + 80 && c.b > c.r + 80;
}
bool White(SDL_Color c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
bool Vermillion(SDL_Color c) {
    return c.r > 170 && c.g > 60 && c.g < 130 && c.b < 60;
}
bool Yellow(SDL_Color c) {
    return c.r > 200 && c.g > 200 && c.b < 150;
}

int Count(const e2e::Picture& picture, int x0, int y0, int x1, int y1, bool (*match)(SDL_Color)) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += match(picture.At(x, y));
        }
    }
    return count;
}

TEST(CareWindow, TheCrosshairAndThePaletteDrawAsChosen) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto plain = Shoot("care-plain", "{\"fpsCounter\": true}");
    const auto large = Shoot(
        "care-large", "{\"crosshairSize\": 2.5, \"crosshairColour\": \"cyan\", \"crosshairOpacity\": 0.6}");
    const auto blind = Shoot(
        "care-blind", "{\"palette\": \"colour-blind\", \"crosshairColour\": \"red\", \"fpsCounter\": true, "
                      "\"captions\": true}");
    ASSERT_TRUE(plain->Loaded() && large->Loaded() && blind->Loaded());

    // At rest the ring is 50 units across: white about 22 px out, nothing cyan anywhere near.
    EXPECT_GT(InBand(*plain, 19.0f, 26.0f, White).count, 60);
    EXPECT_EQ(InBand(*plain, 0.0f, 64.0f, Cyan).count, 0);
    // 2.5 times as large: cyan about 56 px out and none of the white ring left at 22 px; at 60 %
    // the view shows through, so the cyan is no pure (0, 255, 255).
    const Band cyan = InBand(*large, 50.0f, 62.0f, Cyan);
    EXPECT_GT(cyan.count, 150);
    EXPECT_GT(cyan.meanRed, 30.0f) << "drawn at full opacity";
    EXPECT_LT(InBand(*large, 19.0f, 26.0f, White).count, 10);
    // "red" in the colour-blind palette is vermillion.
    EXPECT_GT(InBand(*blind, 19.0f, 26.0f, Vermillion).count, 60);

    // The counter: yellow at the top right in the usual palette, white in the colour-blind one,
    // and never on the pause button (top left, 20..170 x 90..146).
    EXPECT_GT(Count(*plain, 1100, 100, 1262, 132, Yellow), 20);
    EXPECT_EQ(Count(*blind, 1100, 100, 1262, 132, Yellow), 0);
    EXPECT_GT(Count(*blind, 1100, 100, 1262, 132, White), 20);
    EXPECT_EQ(Count(*plain, 0, 0, 400, 220, Yellow), 0);
}

} // namespace
