// The menu in a real window: each map card shows a picture drawn from its map, and the loading
// screen shows the chosen map behind a bar that fills with game time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

// Frame `frame` of a 1280x720 window run of the menu with `script`, 0.05 s a frame.
std::unique_ptr<e2e::Picture> Shoot(const std::string& name, const std::string& script, int frame) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    const auto shot = dir / "shot.png";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --frames " + std::to_string(frame) + " --dt 0.05 --max-fps 0 --input " +
                                   (dir / "input.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame " + std::to_string(frame) + " --data-dir " +
                                   dir.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return std::make_unique<e2e::Picture>(shot);
}

TEST(MenuWindow, TheMapCardsShowTheirMapsAndTheLoadingScreenItsBar) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto menuShot = Shoot("menu", "", 30);
    const e2e::Picture& menu = *menuShot;
    ASSERT_TRUE(menu.Loaded());
    // The yard is mostly grass; the yellow rooms are yellow: each card shows its own map.
    const auto yard = menu.Mean(1110, 478, 30);
    EXPECT_GT(yard[1], yard[0] + 10.0f) << "green";
    EXPECT_GT(yard[1], yard[2] + 10.0f) << "green";
    const auto rooms = menu.Mean(845, 478, 30);
    EXPECT_GT(rooms[0], rooms[2] + 40.0f) << "yellow";
    EXPECT_GT(rooms[1], rooms[2] + 30.0f) << "yellow";

    // Five seconds after start the bar is half full, over the yard's picture.
    const auto loadingShot =
        Shoot("loading", "0.1 ui click \"Menu Canvas/Maps/yard\"\n0.1 ui click \"Menu Canvas/Start\"\n", 104);
    const e2e::Picture& loading = *loadingShot;
    ASSERT_TRUE(loading.Loaded());
    const auto filled = loading.Mean(300, 633, 4);
    EXPECT_GT(filled[0], 200.0f);
    EXPECT_LT(filled[2], 130.0f);
    const auto empty = loading.Mean(1000, 633, 4);
    EXPECT_LT(empty[0], 80.0f);
    const auto grass = loading.Mean(900, 250, 20);
    EXPECT_GT(grass[1], grass[0] + 10.0f) << "the yard behind the bar";
}

} // namespace
