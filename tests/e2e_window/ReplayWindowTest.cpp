// A window session recorded under a virtual X server plays back headless to the same trace, but
// for what only a window run has: the first frame's window, sound device and frame-cap lines, what
// the renderer submitted, and the headless loopback's audio peak.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json frame = nlohmann::json::parse(line);
        if (frame.contains("audio")) {
            frame["audio"].erase("peak");
        }
        if (frame["frame"] == 1) {
            frame.erase("log");
        }
        frame.erase("render");
        lines.push_back(std::move(frame));
    }
    return lines;
}

TEST(ReplayWindow, AWindowSessionPlaysBackHeadlessToTheSameTrace) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("replay-window");
    const auto& dir = temp.path();
    // A rewarded video first: the window's overlay pays when it closes, and the replay takes that
    // answer from the session, in the same frame, however the headless host would time it.
    std::ofstream(dir / "drive.txt") << "0.2 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                                        "0.5 ui click \"Menu Canvas/Maps/yard\"\n"
                                        "0.7 ui click \"Menu Canvas/Start\"\n"
                                        "4 key down w\n5 key up w\n5.5 mouse down left\n6 mouse up left\n";
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    const auto window = e2e::RunShell(
        e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
        " --seed 7 --seconds 7 --max-fps 0 --vsync off --host-reward after=1 --input " +
        (dir / "drive.txt").string() + " --record " + (dir / "session.txt").string() + " --trace " +
        (dir / "w.jsonl").string() + " --data-dir " + (dir / "a").string() + " 2>/dev/null");
    ASSERT_EQ(window.exitCode, 0);
    const auto replay = e2e::RunGame("--headless --seconds 7 --host-reward after=1 --input " +
                                     (dir / "session.txt").string() + " --trace " +
                                     (dir / "h.jsonl").string() + " --data-dir " + (dir / "b").string());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const auto a = Lines(dir / "w.jsonl");
    const auto b = Lines(dir / "h.jsonl");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const nlohmann::json& frame) {
        return frame.contains("menu") && frame["menu"]["money"].get<int>() > 0;
    })) << "the video paid";
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
    }
}

} // namespace
