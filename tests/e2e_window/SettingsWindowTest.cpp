// The pause menu and the settings screen in a real window: the menu's row of buttons under the
// title, the settings panel over the view with its sliders showing the values in effect.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Shot {
    std::unique_ptr<e2e::Picture> picture;
    std::string log;
};

Shot ShootWithLog(const std::string& name, const std::string& script, const std::string& settings = "",
                  const std::string& extra = "") {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    if (!settings.empty()) {
        std::filesystem::create_directories(dir / "config");
        std::ofstream(dir / "config" / "settings.json") << settings;
    }
    const auto shot = dir / "shot.png";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                      " --scene testmap --frames 40 --dt 0.0166667 --window 1280x720 --input " +
                      (dir / "input.txt").string() + " --screenshot " + shot.string() +
                      " --screenshot-frame 38 --data-dir " + dir.string() + " " + extra + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return {std::make_unique<e2e::Picture>(shot), run.out};
}

std::unique_ptr<e2e::Picture> Shoot(const std::string& name, const std::string& script,
                                    const std::string& settings = "") {
    return ShootWithLog(name, script, settings).picture;
}

// The slider fill's light blue at a point.
bool IsFill(const e2e::Picture& picture, int x, int y) {
    const auto c = picture.Mean(x, y, 2);
    return c[2] > 200.0f && c[1] > 150.0f && c[0] < 160.0f;
}

TEST(SettingsWindow, ThePauseMenuAndTheSettingsScreenShowWhatTheyHold) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const std::string pause = "0.2 key down escape\n0.25 key up escape\n";
    const auto menu = Shoot("pause-menu", pause);
    // Half volume for the effects: its slider is filled to its middle and no further.
    const auto screen =
        Shoot("settings-screen", pause + "0.35 ui click \"Pause Menu/Shade/Buttons/Settings\"\n",
              "{\"effectsVolume\": 0.5}");
    ASSERT_TRUE(menu->Loaded() && screen->Loaded());

    // The menu: the green "Resume" button at the left of the row, the red "Quit" at its right.
    const auto resume = menu->Mean(240, 474, 8);
    EXPECT_GT(resume[1], resume[0] + 40.0f);
    const auto quit = menu->Mean(1040, 474, 8);
    EXPECT_GT(quit[0], quit[1] + 40.0f);

    // The settings panel: dark over the view; the effects slider (row 5) filled
    // left of its middle, empty right of it; the master volume's full.
    const auto middle = screen->Mean(1090, 466, 12);
    EXPECT_LT(middle[0] + middle[1] + middle[2], 120.0f);
    EXPECT_TRUE(IsFill(*screen, 640, 257));
    EXPECT_FALSE(IsFill(*screen, 880, 257));
    EXPECT_TRUE(IsFill(*screen, 880, 220));
}

// The Vsync row says what holds: where the driver refuses vsync (the log says so), "on" asked for
// reads as off and not available, a longer caption than the plain "off".
TEST(SettingsWindow, TheVsyncRowShowsWhatIsInForce) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const std::string script = "0.2 key down escape\n0.25 key up escape\n"
                               "0.35 ui click \"Pause Menu/Shade/Buttons/Settings\"\n";
    const Shot asked = ShootWithLog("vsync-on", script, "", "--vsync on");
    const Shot off = ShootWithLog("vsync-off", script, "", "--vsync off");
    ASSERT_TRUE(asked.picture->Loaded() && off.picture->Loaded());
    // The caption on the row's toggle (row 8 of the panel).
    const auto ink = [](const e2e::Picture& picture) { return picture.CountBright(524, 352, 716, 382, 200); };
    ASSERT_GT(ink(*off.picture), 20) << "no caption on the Vsync toggle where it was looked for";
    if (asked.log.find("vsync is not available") != std::string::npos) {
        EXPECT_GT(ink(*asked.picture), 3 * ink(*off.picture))
            << "refused vsync is shown as a plain on or off";
    } else {
        EXPECT_LT(ink(*asked.picture), 2 * ink(*off.picture)) << "vsync in force is shown as not available";
    }
}

} // namespace
