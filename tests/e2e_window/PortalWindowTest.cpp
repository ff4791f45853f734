// Portals in a real window: the loading screen fading in over the yellow rooms with the yard's
// name, and the portal to a map that is not in the build, whose screen says so and whose menu
// button leads to the menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

struct Shot {
    std::unique_ptr<e2e::Picture> picture;
    std::vector<nlohmann::json> trace;
};

// A 1280x720 window run of `scene` with `script` at 60 frames a second of game time, its
// picture at `frame` and its trace up to `frames`.
Shot Play(const std::string& name, const std::string& scene, const std::string& script, int frame,
          int frames) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    const auto shot = dir / "shot.png";
    const auto trace = dir / "trace.jsonl";
    const auto run = e2e::RunShell(
        e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() + " --scene " + scene +
        " --seed 3 --frames " + std::to_string(frames) + " --dt 0.0166667 --max-fps 0 --input " +
        (dir / "input.txt").string() + " --trace " + trace.string() + " --screenshot " + shot.string() +
        " --screenshot-frame " + std::to_string(frame) + " --data-dir " + dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    Shot result{std::make_unique<e2e::Picture>(shot), {}};
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        result.trace.push_back(nlohmann::json::parse(line));
    }
    return result;
}

TEST(PortalWindow, TheLoadingScreenFadesInWithTheDestinationsName) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    // He walks backwards into the portal behind him (about 1.3 s in); half a second later the
    // screen is on its way up.
    const Shot shot = Play("portal-fade", "yellow_rooms", "0.3 key down s\n", 111, 112);
    ASSERT_TRUE(shot.picture->Loaded());
    ASSERT_EQ(shot.trace.size(), 112u);
    const auto& portal = shot.trace[110]["portal"];
    EXPECT_EQ(portal["runs"], 1);
    EXPECT_GT(portal["alpha"].get<float>(), 0.3f);
    EXPECT_LT(portal["alpha"].get<float>(), 0.9f);
    // The yellow walls are dimmed towards the screen's near-black violet, not hidden.
    const auto wall = shot.picture->Mean(60, 400, 20);
    EXPECT_LT(wall[0], 150.0f);
    EXPECT_GT(wall[0], wall[2] + 10.0f) << "still yellowish";
    // The name in lavender across the middle: its strokes are bluer than anything else there.
    int lavender = 0;
    for (int x = 420; x < 860; ++x) {
        for (int y = 330; y < 390; ++y) {
            const SDL_Color c = shot.picture->At(x, y);
            lavender += (c.b > 150 && c.b > c.g + 20 && c.r > 100) ? 1 : 0;
        }
    }
    EXPECT_GT(lavender, 500);
}

TEST(PortalWindow, AMissingMapsScreenSaysSoAndItsMenuButtonLeadsToTheMenu) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    // Turn to the portal to the missing map, walk in; the screen is up at about 5.7 s. Then its
    // menu button.
    const Shot shot = Play("portal-missing", "chasetest",
                           "0.1 axis \"Mouse X\" -27.4\n0.12 axis \"Mouse X\" 0\n0.3 key down w\n"
                           "6.3 ui click \"Portal Loading Screen lost_rooms/Missing Scene/Menu\"\n",
                           360, 400);
    ASSERT_TRUE(shot.picture->Loaded());
    ASSERT_EQ(shot.trace.size(), 400u);
    EXPECT_TRUE(shot.trace[359]["portal"]["missing"].get<bool>());
    const auto shade = shot.picture->Mean(100, 100, 20);
    EXPECT_LT(shade[0] + shade[1] + shade[2], 60.0f) << "the screen fully up";
    const auto button = shot.picture->Mean(560, 540, 6);
    EXPECT_GT(button[2], button[0] + 80.0f) << "the blue menu button";
    // The message line in salmon under the name.
    int salmon = 0;
    for (int x = 350; x < 930; ++x) {
        for (int y = 435; y < 465; ++y) {
            const SDL_Color c = shot.picture->At(x, y);
            salmon += (c.r > 180 && c.g > 90 && c.g < 180 && c.b < 150) ? 1 : 0;
        }
    }
    EXPECT_GT(salmon, 300);
    EXPECT_EQ(shot.trace.back()["scene"]["name"], "menu");
}

} // namespace
