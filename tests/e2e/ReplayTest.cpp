// A session recorded with --record plays back with --input to the same trace.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/RunGame.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Replay, AChaseRoundFromTheMenuPlaysBackByteForByte) {
    const e2e::ScopedTempDir temp("replay-chase");
    const auto& dir = temp.path();
    // The menu, then a round on the yard played by the autoplay bot (given to the replay too: its
    // presses are the command line's, not the session's) for 270 s.
    std::ofstream(dir / "drive.txt") << "0.5 ui click \"Menu Canvas/Maps/yard\"\n"
                                        "0.7 ui click \"Menu Canvas/Start\"\n"
                                        "4 key down w\n6 key up w\n6.5 mouse down left\n7 mouse up left\n"
                                        "7.5 axis \"Mouse X\" 0.5\n8 axis \"Mouse X\" 0\n";
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    const auto first =
        e2e::RunGame("--headless --autoplay --seed 7 --seconds 270 --input " + (dir / "drive.txt").string() +
                     " --record " + (dir / "session.txt").string() + " --trace " +
                     (dir / "a.jsonl").string() + " --data-dir " + (dir / "a").string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // No --seed: the session carries it.
    const auto replay =
        e2e::RunGame("--headless --autoplay --seconds 270 --input " + (dir / "session.txt").string() +
                     " --trace " + (dir / "b.jsonl").string() + " --data-dir " + (dir / "b").string());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const std::string a = Read(dir / "a.jsonl");
    EXPECT_NE(a.find("\"startGame\":true"), std::string::npos) << "the round's clock ran";
    EXPECT_TRUE(a == Read(dir / "b.jsonl"));
}

TEST(Replay, BadSessionLinesAreRefusedWithTheirLine) {
    const e2e::ScopedTempDir temp("replay-bad");
    const struct {
        const char* line;
    } cases[] = {{"0 frame 0"},
                 {"0 frame nan"},
                 {"0 seed -1"},
                 {"0 seed 18446744073709551616"},
                 {"0 window key down nokey"},
                 {"0 window motion 1 2 3"},
                 {"0 window resized 0 10"},
                 {"0 window finger down 1 2 nan 0 0 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(temp.path() / "s.txt") << "# header\n" << c.line << "\n";
        const auto run = e2e::RunGame("--headless --frames 1 --input " + (temp.path() / "s.txt").string() +
                                      " --data-dir " + temp.path().string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("s.txt:2:"), std::string::npos) << run.err;
    }
}

} // namespace
