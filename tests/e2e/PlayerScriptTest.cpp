// Scripted headless runs of the test map: flight on a held jump, a reload after half a magazine,
// the swap of an emptied weapon, the first equip of a weapon, and freeing and taking back the
// cursor, read back from the trace.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

struct ScriptRun {
    std::vector<nlohmann::json> frames;
};

ScriptRun PlayScript(const std::string& name, const std::string& script, double seconds) {
    const e2e::ScopedTempDir temp(name);
    const std::filesystem::path& dir = temp.path();
    std::ofstream(dir / "input.txt") << script;
    const auto run =
        e2e::RunGame("--headless --scene testmap --seed 3 --seconds " + std::to_string(seconds) +
                     " --input " + (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ScriptRun{run.traceLines()};
}

// The first frame at or after `seconds` of unscaled time (the last one if the run ends first).
const nlohmann::json& At(const ScriptRun& run, double seconds) {
    for (const auto& frame : run.frames) {
        if (frame["unscaledTime"].get<double>() >= seconds - 1e-9) {
            return frame;
        }
    }
    return run.frames.back();
}

std::string Clicks(double start, int count, double every) {
    std::string script;
    for (int i = 0; i < count; ++i) {
        const double t = start + every * i;
        script += std::to_string(t) + " mouse down left\n" + std::to_string(t + 0.05) + " mouse up left\n";
    }
    return script;
}

TEST(PlayerScript, HoldingJumpForTwoSecondsFlies) {
    const ScriptRun run = PlayScript("fly", "0.5 key down space\n2.5 key up space\n", 3.0);
    ASSERT_FALSE(run.frames.empty());
    bool flew = false;
    double highest = 0.0;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        flew |= player["flying"].get<bool>();
        highest = std::max(highest, player["pos"][1].get<double>());
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(highest, 2.0) << "a jump alone stays below a metre";
    const auto& last = run.frames.back()["player"];
    EXPECT_FALSE(last["flying"].get<bool>()) << "releasing the key ends the flight";
    EXPECT_LT(last["flyEnergy"].get<double>(), 0.9);
}

TEST(PlayerScript, TouchStickWalksAndTheLookAreaTurns) {
    // 1280x720 screen: the stick is the lower left, the look area the right (clear of the buttons).
    const ScriptRun run =
        PlayScript("touch",
                   "0.5 touch down 0 200 150\n0.6 touch move 0 200 200\n1.5 touch up 0 200 200\n"
                   "2.0 touch down 1 700 500\n2.1 touch move 1 800 500\n2.4 touch up 1 800 500\n",
                   3.0);
    ASSERT_FALSE(run.frames.empty());
    const auto& first = run.frames.front()["player"];
    const auto& last = run.frames.back()["player"];
    EXPECT_GT(last["pos"][2].get<double>() - first["pos"][2].get<double>(), 1.0) << "walked forward (+Z)";
    EXPECT_GT(last["yaw"].get<double>(), 5.0) << "dragging right turns right";
}

TEST(PlayerScript, ReloadAfterHalfAMagazineRefillsAfterTheAnimation) {
    const ScriptRun run = PlayScript("reload", Clicks(0.5, 8, 0.4) + "4.0 key down r\n4.1 key up r\n", 6.0);
    int lowest = 1000;
    bool reloaded = false;
    int total = 0;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        total = player["ammoTotal"].get<int>();
        const int ammo = player["ammo"].get<int>();
        if (frame["unscaledTime"].get<double>() < 4.0) {
            lowest = std::min(lowest, ammo);
        } else if (player["reloading"].get<bool>() && ammo < total) {
            EXPECT_EQ(ammo, lowest) << "rounds arrive with the animation, not at the press";
        }
        reloaded |= frame["unscaledTime"].get<double>() > 4.0 && ammo == total;
    }
    EXPECT_EQ(lowest, total - 8);
    EXPECT_TRUE(reloaded);
    EXPECT_FALSE(run.frames.back()["player"]["reloading"].get<bool>()) << "the reload ended";
}

TEST(PlayerScript, EmptyingTheDefaultWeaponSwapsAndRefillsIt) {
    const ScriptRun run = PlayScript("empty", Clicks(0.5, 15, 0.3), 7.0);
    bool holstered = false;
    bool refilledAfterEmpty = false;
    bool wasEmpty = false;
    for (const auto& frame : run.frames) {
        const auto& player = frame.at("player");
        holstered |= player["holstered"].get<bool>();
        wasEmpty |= player["ammo"].get<int>() == 0;
        refilledAfterEmpty |= wasEmpty && player["ammo"] == player["ammoTotal"];
        EXPECT_EQ(player["weaponIndex"], 18);
    }
    EXPECT_TRUE(wasEmpty);
    EXPECT_TRUE(holstered);
    EXPECT_TRUE(refilledAfterEmpty);
}

// The first equip of a weapon refills it in the frame it comes into hand: the readout never reads
// "0 / 0", and a click in the very next frame fires (it used to click empty).
TEST(PlayerScript, AWeaponTakenOutForTheFirstTimeIsFullAtOnce) {
    const ScriptRun change = PlayScript("first-equip", "0.5 mouse scroll -1\n", 2.0);
    ASSERT_FALSE(change.frames.empty());
    double equipped = -1.0;
    for (const auto& frame : change.frames) {
        const auto& player = frame["player"];
        if (player["weaponIndex"] == 17) {
            EXPECT_GT(player["ammoTotal"].get<int>(), 0) << "frame " << frame["frame"];
            EXPECT_EQ(player["ammo"], player["ammoTotal"]) << "frame " << frame["frame"];
            if (equipped < 0.0) {
                equipped = frame["unscaledTime"].get<double>();
            }
        }
    }
    ASSERT_GT(equipped, 0.0) << "the scroll changes weapon";

    // The same run with a click in the frame after the change (headless frames are 1/60 s).
    const double next = equipped + 1.0 / 60.0;
    const ScriptRun click =
        PlayScript("first-equip-click",
                   "0.5 mouse scroll -1\n" + std::to_string(next - 0.001) + " mouse down left\n" +
                       std::to_string(next + 0.05) + " mouse up left\n",
                   2.0);
    const auto& player = At(click, next + 0.1)["player"];
    ASSERT_EQ(player["weaponIndex"], 17);
    EXPECT_EQ(player["ammo"].get<int>(), player["ammoTotal"].get<int>() - 1);
}

// Holding fire on an automatic weapon while "Lock Cursor" frees the cursor: the release still ends
// the hold, so the magazine does not empty by itself.
TEST(PlayerScript, ReleasingFireWhileTheCursorIsFreeStopsAnAutomaticWeapon) {
    // Three slots down from 18 is the automatic in slot 15.
    const ScriptRun run = PlayScript("release-unlocked",
                                     "0.5 mouse scroll -1\n1.5 mouse scroll -1\n2.5 mouse scroll -1\n"
                                     "3.5 mouse down left\n3.7 key down escape\n3.75 key up escape\n"
                                     "3.9 mouse up left\n",
                                     6.0);
    const auto& held = At(run, 3.7)["player"];
    ASSERT_EQ(held["weaponIndex"], 15);
    ASSERT_LT(held["ammo"].get<int>(), held["ammoTotal"].get<int>()) << "it fires while held";
    const auto& released = At(run, 4.0)["player"];
    EXPECT_FALSE(released["cursorLocked"].get<bool>());
    EXPECT_GT(released["ammo"].get<int>(), 0);
    EXPECT_EQ(run.frames.back()["player"]["ammo"], released["ammo"]) << "no shot after the release";
    EXPECT_EQ(run.frames.back()["player"]["weaponIndex"], 15);
}

// After Esc, a click into the gameplay view takes the cursor back without firing; a click on the
// pause menu does not. The paid "Ads" button under the open menu is part of the view then: the
// menu is modal, so nothing under it takes a click.
TEST(PlayerScript, AClickIntoTheViewTakesTheCursorBackWithoutFiring) {
    // Slot 17 shows the paid buttons; "Ads" is at the lower right of the 1280x720 view, the pause
    // menu's quality list at the upper right.
    const ScriptRun run = PlayScript("click-to-lock",
                                     "0.5 mouse scroll -1\n1.5 key down escape\n1.55 key up escape\n"
                                     "2.0 mouse pos 1160 670\n2.1 mouse down left\n2.15 mouse up left\n"
                                     "2.5 mouse pos 1135 182\n2.6 mouse down left\n2.65 mouse up left\n"
                                     "3.5 mouse down left\n3.55 mouse up left\n",
                                     4.0);
    const auto& paused = At(run, 2.0)["player"];
    ASSERT_EQ(paused["weaponIndex"], 17);
    const int rounds = paused["ammo"].get<int>();
    EXPECT_FALSE(paused["cursorLocked"].get<bool>());
    EXPECT_FALSE(At(run, 2.4)["player"]["cursorLocked"].get<bool>()) << "a click on the menu keeps it free";
    const auto& resumed = At(run, 3.0)["player"];
    EXPECT_TRUE(resumed["cursorLocked"].get<bool>());
    EXPECT_EQ(resumed["ammo"], rounds) << "the click that took the cursor back fired nothing";
    EXPECT_EQ(run.frames.back()["player"]["ammo"].get<int>(), rounds - 1) << "the next click fires";
}

} // namespace
