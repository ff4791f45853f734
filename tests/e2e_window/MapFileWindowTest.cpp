// `--map FILE` in a real window for a map that marks no walk points: its nav mesh is built off
// the frame thread while the menu shows its loading screen, the map follows, and the mesh is
// built once.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/VirtualDisplay.h"
#include "tests/game/maps/MapFiles.h"

namespace {

TEST(MapFileWindow, AMapWithoutMarkersIsMadeOnceItsNavMeshIsBuiltOffTheFrameThread) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("map-window");
    const std::filesystem::path file = temp.path() / "plain.glb";
    std::ofstream(file, std::ios::binary) << maptest::WalledFloor().Bytes();
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --frames 120 --window 640x360 --trace - --map " + file.string() +
                                   " --data-dir " + (temp.path() / "data").string() + " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0);
    const auto lines = run.traceLines();
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines.front()["scene"]["name"], "menu") << "the first frame does not wait for the map";
    EXPECT_EQ(lines.back()["scene"]["name"], "map");
    int built = 0;
    for (const auto& line : lines) {
        for (const auto& entry : line["log"]) {
            const std::string text = entry["text"].get<std::string>();
            built += text.find("Nav mesh for scene \"map\" built") != std::string::npos;
            EXPECT_EQ(text.find("not built"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(built, 1) << "built once";
}

// A map dropped on a real window's menu: checked off the frame thread, its card on the picker's
// second page starts a chase round on it. The clicks wait long enough for a check on a busy
// machine (a small map's takes well under a second).
TEST(MapFileWindow, AMapDroppedOnTheMenuPlaysFromItsCard) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("map-drop-window");
    const std::filesystem::path file = temp.path() / "hall.glb";
    std::ofstream(file, std::ios::binary) << maptest::MarkedMap().Bytes();
    const std::filesystem::path script = temp.path() / "drop.txt";
    std::ofstream(script) << "0.2 window drop \"" << file.string() << "\"\n"
                          << "4.0 ui click \"Menu Canvas/Maps/Next\"\n"
                          << "4.1 ui click \"Menu Canvas/Maps/Own hall\"\n"
                          << "4.2 ui click \"Menu Canvas/Start\"\n";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --seconds 22 --window 640x360 --trace - --input " + script.string() +
                                   " --data-dir " + (temp.path() / "data").string() + " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0);
    const auto lines = run.traceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["scene"]["name"], "Own hall");
    EXPECT_TRUE(lines.back().contains("level")) << "a chase round runs on it";
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "data" / "maps" / "hall.glb"));
}

} // namespace
