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

std::string Flags(const std::filesystem::path& dir, const std::string& input, const std::string& trace,
                  const std::string& data) {
    std::filesystem::create_directories(dir / data);
    return " --input " + (dir / input).string() + " --trace " + (dir / trace).string() + " --data-dir " +
           (dir / data).string();
}

TEST(Replay, AChaseRoundFromTheMenuToGameOverPlaysBackByteForByte) {
    const e2e::ScopedTempDir temp("replay-chase");
    const auto& dir = temp.path();
    // The menu, then a round on the yard played by the autoplay bot (given to the replay too: its
    // presses are the command line's, not the session's) to its end: the bot presses Start after
    // 1.5 s, the loading bar and the countdown take 16 s, the round 250 s; Restart would come 10 s
    // after game over.
    std::ofstream(dir / "drive.txt") << "0.5 ui click \"Menu Canvas/Maps/yard\"\n"
                                        "0.7 ui click \"Menu Canvas/Start\"\n"
                                        "4 key down w\n6 key up w\n6.5 mouse down left\n7 mouse up left\n"
                                        "7.5 axis \"Mouse X\" 0.5\n8 axis \"Mouse X\" 0\n";
    const auto first = e2e::RunGame("--headless --autoplay --seed 7 --dt 0.05 --seconds 275 --record " +
                                    (dir / "session.txt").string() + Flags(dir, "drive.txt", "a.jsonl", "a"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // No --seed and no --dt: the session carries them.
    const auto replay =
        e2e::RunGame("--headless --autoplay --seconds 275" + Flags(dir, "session.txt", "b.jsonl", "b"));
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const std::string a = Read(dir / "a.jsonl");
    EXPECT_NE(a.find("\"gameOver\":true"), std::string::npos) << "the round ran to its end";
    EXPECT_TRUE(a == Read(dir / "b.jsonl"));
}

nlohmann::json LastFrame(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line)) {
        last = line;
    }
    return nlohmann::json::parse(last);
}

int LastMoney(const std::filesystem::path& trace) {
    return LastFrame(trace)["menu"]["money"].get<int>();
}

TEST(Replay, HostAnswersArePlayedFromTheSessionOnce) {
    const e2e::ScopedTempDir temp("replay-host");
    const auto& dir = temp.path();
    // A rewarded video the desktop host pays for after 1 s, a scripted host line whose text keeps
    // its blanks (to nobody: its drop is logged once per delivery), and more such lines in every
    // frame around the reward, whose log lines come before and after the reward's as recorded.
    {
        std::ofstream drive(dir / "drive.txt");
        drive << "0.5 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                 "1 host Nobody Hello  two \"words\" #3 \n";
        for (int i = 0; i < 30; ++i) {
            drive << 1.3 + i * 0.01 << " host Nobody Tick\n";
        }
    }
    const std::string host = "--headless --host-reward after=1 --seconds 3";
    const auto first = e2e::RunGame(host + " --seed 3 --record " + (dir / "session.txt").string() +
                                    Flags(dir, "drive.txt", "a.jsonl", "a"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_GT(LastMoney(dir / "a.jsonl"), 0) << "the video paid";

    const std::string session = Read(dir / "session.txt");
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = session.find(what); at != std::string::npos; at = session.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(" host ShowADManager RewardCallBack\n"), 1u) << session;
    EXPECT_EQ(count(" host Nobody Hello two \"words\" #3 \n"), 1u) << session;

    // The desktop host is set up as it was, yet the answer comes only from the session: paid
    // twice, the replay's balance and log would differ.
    const auto replay = e2e::RunGame(host + Flags(dir, "session.txt", "b.jsonl", "b"));
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_TRUE(Read(dir / "a.jsonl") == Read(dir / "b.jsonl"));

    // Without its host line the session's video pays nothing.
    {
        std::istringstream lines(session);
        std::ofstream unpaid(dir / "unpaid.txt");
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" host ShowADManager") == std::string::npos) {
                unpaid << line << "\n";
            }
        }
    }
    const auto without = e2e::RunGame(host + Flags(dir, "unpaid.txt", "c.jsonl", "c"));
    ASSERT_EQ(without.exitCode, 0) << without.err;
    EXPECT_EQ(LastMoney(dir / "c.jsonl"), 0);
}

TEST(Replay, ARecordedResizeLaysTheCanvasOutHeadless) {
    const e2e::ScopedTempDir temp("replay-resize");
    const auto& dir = temp.path();
    // Narrowed to 640x720, the menu's Start button (bottom right) shrinks and moves left: a click
    // at x 500 presses it only when the canvas is laid out for the new size.
    std::ofstream(dir / "resize.txt") << "0.1 window resized 640 720\n"
                                         "0.3 window motion 500 690 0 0\n"
                                         "0.4 window button down 1 500 690 1\n"
                                         "0.5 window button up 1 500 690 1\n";
    const auto run = e2e::RunGame("--headless --seconds 1" + Flags(dir, "resize.txt", "t.jsonl", "d"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(LastFrame(dir / "t.jsonl")["menu"]["loading"].get<bool>()) << "Start was pressed";
}

TEST(Replay, ARecordedDropPlaysBack) {
    const e2e::ScopedTempDir temp("replay-drop");
    const auto& dir = temp.path();
    // The smallest file the maps folder refuses, and a name a script line must quote.
    std::ofstream(dir / "my map.glb", std::ios::binary) << "glTF";
    std::ofstream(dir / "drop.txt") << "0.2 window drop \"" << (dir / "my map.glb").string() << "\"\n";
    const auto first =
        e2e::RunGame("--headless --seed 5 --seconds 1 --record " + (dir / "session.txt").string() +
                     Flags(dir, "drop.txt", "first.jsonl", "d"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string session = Read(dir / "session.txt");
    EXPECT_NE(session.find(" window drop \"" + (dir / "my map.glb").string() + "\"\n"), std::string::npos)
        << session;
    const auto second =
        e2e::RunGame("--headless --seconds 1" + Flags(dir, "session.txt", "second.jsonl", "d"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string trace = Read(dir / "first.jsonl");
    EXPECT_NE(trace.find("my map.glb: "), std::string::npos) << "the drop was taken and refused";
    EXPECT_EQ(Read(dir / "second.jsonl"), trace);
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
