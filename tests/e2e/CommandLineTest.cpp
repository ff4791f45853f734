// The executable's command line and trace, as outside checks use them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

#include "engine/platform/KeyValueStore.h"
#include "tests/e2e/RunGame.h"

namespace {

std::string DataDir() {
    return "--data-dir " + e2e::TempDir("cli").string();
}

TEST(CommandLine, HeadlessRunPrintsOneTraceLinePerFrame) {
    const auto run = e2e::RunGame("--headless --frames 10 --seed 7 --trace - " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.traceLines();
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& frame = lines[i];
        EXPECT_EQ(frame["frame"], i + 1);
        for (const char* field : {"time", "unscaledTime", "dt", "timeScale", "scene", "log"}) {
            EXPECT_TRUE(frame.contains(field)) << field;
        }
        EXPECT_TRUE(frame["scene"].contains("index"));
        EXPECT_TRUE(frame["scene"].contains("name"));
    }
    EXPECT_NEAR(lines[9]["unscaledTime"].get<double>(), 10.0 / 60.0, 1e-6);
    bool seedLogged = false;
    for (const auto& line : lines[0]["log"]) {
        seedLogged |= line["text"].get<std::string>().find("random seed 7") != std::string::npos;
    }
    EXPECT_TRUE(seedLogged);
}

TEST(CommandLine, SecondsCountUnscaledTimeAndScenesAreChosenByNameOrIndex) {
    const auto byName =
        e2e::RunGame("--headless --seconds 0.5 --dt 0.1 --scene frametest_next --trace - " + DataDir());
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    const auto lines = byName.traceLines();
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["scene"]["name"], "frametest_next");
    const auto byIndex = e2e::RunGame("--headless --frames 1 --scene 11 --trace - " + DataDir());
    EXPECT_EQ(byIndex.traceLines().at(0)["scene"]["index"], 11);
    EXPECT_EQ(byIndex.traceLines().at(0)["scene"]["name"], "frametest");
    const auto byDefault = e2e::RunGame("--headless --frames 1 --trace - " + DataDir());
    EXPECT_EQ(byDefault.traceLines().at(0)["scene"]["index"], 0);
    EXPECT_EQ(byDefault.traceLines().at(0)["scene"]["name"], "menu");
}

TEST(CommandLine, HelpAndVersionExitZero) {
    const auto help = e2e::RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const auto version = e2e::RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("paperchase"), std::string::npos);
}

TEST(CommandLine, BadArgumentsExitTwoWithOneLine) {
    const std::string directory = e2e::TempDir("not-a-script").string();
    // Each run is bounded (--frames, --seconds) in case its bad value were taken.
    const std::pair<std::string, std::string> cases[] = {
        {"--bogus", "--bogus"},
        {"--headless --frames many", "--frames"},
        {"--headless --frames 1e3", "--frames"},
        {"--headless --seconds 0.1 --frames 99999999999999999999", "--frames"},
        {"--headless --dt -1", "--dt"},
        {"--headless --frames 3 --dt 1e-50", "--dt"}, // 0 as a float: time would stand still
        {"--headless --frames 3 --dt nan", "--dt"},
        {"--headless --frames 3 --dt 1e300", "--dt"},
        {"--headless --frames 3 --seconds nan", "--seconds"},
        {"--headless --frames 3 --seed -1", "--seed"},
        {"--headless --frames 3 --seed 18446744073709551616", "--seed"},
        {"--headless --scene nowhere", "nowhere"},
        {"--headless --frames 3 --scene 99999999999", "99999999999"},
        {"--headless --input /nonexistent/script", "/nonexistent/script"},
        {"--headless --frames 3 --input " + directory, directory},
        {"--headless --frames 3 --input /dev/zero", "/dev/zero"}, // would be read for ever
        // The modules' options, checked as main's are.
        {"--headless --frames 3 --quality 6", "--quality"},
        {"--headless --frames 3 --quality 2.5", "--quality"},
        {"--headless --frames 3 --vsync maybe", "--vsync"},
        {"--headless --frames 3 --screenshot-frame 0", "--screenshot-frame"},
        {"--headless --frames 3 --screenshot-every 9223372036854775808", "--screenshot-every"},
        {"--headless --frames 3 --resource-log nan", "--resource-log"},
        {"--headless --frames 3 --host-ads popup", "--host-ads"},
        {"--headless --frames 3 --max-fps -1", "--max-fps"},
        {"--headless --frames 3 --window 0x0", "--window"},
        {"--frames 3 --map /nonexistent.glb --headless", "/nonexistent.glb"}, // --headless after it
    };
    for (const auto& [arguments, named] : cases) {
        const auto run = e2e::RunGame(arguments + " " + DataDir());
        EXPECT_EQ(run.exitCode, 2) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find("paperchase: "), std::string::npos) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find(named), std::string::npos) << arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << arguments;
    }
    // The largest values that are good are taken.
    const auto largest =
        e2e::RunGame("--headless --frames 1 --seed 18446744073709551615 --dt 1 --seconds 1e300 "
                     "--quality 5 --screenshot-every 9223372036854775807 --resource-log 1e9 --trace - " +
                     DataDir());
    ASSERT_EQ(largest.exitCode, 0) << largest.err;
    EXPECT_EQ(largest.traceLines().at(0)["unscaledDt"], 1.0);
}

// A script is parsed whole, so it has a cap: a file past it is refused by its size (a sparse one
// here, which takes no disk), a pipe once it has sent that much.
TEST(CommandLine, AnInputScriptPastItsCapIsRefusedByName) {
    constexpr size_t kCap = size_t{16} << 20;
    const auto dir = e2e::TempDir("big-script");
    const std::string file = (dir / "huge.txt").string();
    std::ofstream(file) << "# a script\n";
    std::filesystem::resize_file(file, kCap + 1);
    const std::string fits = (dir / "fits.txt").string();
    std::ofstream(fits) << "# a script\n" << std::string(kCap - 100, '#') << "\n0.0 key down space\n";

    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::signal(SIGPIPE, SIG_IGN); // the game stops reading at the cap
    std::atomic<bool> opened{false};
    std::thread writer([&] {
        const int out = ::open(fifo.c_str(), O_WRONLY);
        opened = true;
        const std::string line = "# " + std::string(4093, '.') + "\n";
        size_t sent = 0;
        while (out >= 0 && sent <= kCap && ::write(out, line.data(), line.size()) > 0) {
            sent += line.size();
        }
        if (out >= 0) {
            ::close(out);
        }
    });
    const auto piped = e2e::RunGame("--headless --frames 3 --input " + fifo + " " + DataDir());
    if (!opened) {
        ::close(
            ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)); // lets the writer go if the game never opened it
    }
    writer.join();
    const auto filed = e2e::RunGame("--headless --frames 3 --input " + file + " " + DataDir());
    for (const auto& [run, named] : {std::pair{piped, fifo}, std::pair{filed, file}}) {
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("paperchase: the input script " + named + " is larger than the 16 MiB"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    const auto fitting = e2e::RunGame("--headless --frames 3 --input " + fits + " " + DataDir());
    EXPECT_EQ(fitting.exitCode, 0) << fitting.err;
}

TEST(CommandLine, ATraceThatCannotBeWrittenFailsTheRun) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const auto run = e2e::RunGame("--headless --frames 30 --trace /dev/full " + DataDir());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("paperchase: cannot write the trace file /dev/full"), std::string::npos)
        << run.err;
}

TEST(CommandLine, TheSameSeedAndScriptGiveByteIdenticalTraces) {
    const std::string script =
        "0.2 key down w\n0.3 mouse move 40 -10\n0.5 mouse down left\n0.6 mouse up left\n"
        "0.8 key down space\n1.0 key up space\n1.2 key down r\n1.3 key up r\n"
        "1.5 key up w\n1.6 mouse scroll -1\n";
    std::string traces[2];
    for (std::string& trace : traces) {
        const auto dir = e2e::TempDir("same-run"); // the same path, fresh each time
        std::ofstream(dir / "input.txt") << script;
        const auto run = e2e::RunGame("--headless --scene testmap --seed 11 --seconds 2.5 --input " +
                                      (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        trace = run.out;
    }
    ASSERT_FALSE(traces[0].empty());
    EXPECT_NE(traces[0].find("\"navPathRequests\""), std::string::npos);
    if (traces[0] != traces[1]) {
        size_t line = 1;
        size_t at = 0;
        for (; at < traces[0].size() && traces[0][at] == traces[1][at]; ++at) {
            line += traces[0][at] == '\n';
        }
        ADD_FAILURE() << "the traces differ first on line " << line << ":\n"
                      << traces[0].substr(traces[0].rfind('\n', at) + 1, 300) << "\n"
                      << traces[1].substr(traces[1].rfind('\n', at) + 1, 300);
    }
}

// Another program's hold on the store file of a data folder.
struct StoreLock {
    sqlite3* db = nullptr;
    StoreLock(const std::filesystem::path& file, const char* sql) {
        sqlite3_open(file.c_str(), &db);
        ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() { sqlite3_close(db); }
    bool ok = false;
};

std::string LogOfFirstFrame(const e2e::RunResult& run) {
    const auto frames = run.traceLines();
    return frames.empty() ? std::string() : frames[0]["log"].dump();
}

TEST(CommandLine, AStoreLockedByAnotherProgramIsReportedAndTheGameGoesOn) {
    const auto dir = e2e::TempDir("locked");
    const auto file = dir / "store.sqlite";
    {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.SetInt("BuyWeapon", 1));
    }
    // In the test map, which reads the purchase (the menu would withdraw it).
    const std::string arguments =
        "--headless --scene testmap --frames 3 --trace - --data-dir " + dir.string();
    {
        // A writer: stored values are read, and the game says at once that saving waits.
        StoreLock lock(file, "BEGIN IMMEDIATE");
        ASSERT_TRUE(lock.ok);
        const auto run = e2e::RunGame(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(LogOfFirstFrame(run).find("is locked by another process"), std::string::npos)
            << LogOfFirstFrame(run);
        EXPECT_EQ(run.traceLines().at(0)["player"]["weaponIndex"], 4);
    }
    {
        // A lock against readers too: after a short wait the game goes on without the file.
        StoreLock lock(file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        ASSERT_TRUE(lock.ok);
        const auto run = e2e::RunGame(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(LogOfFirstFrame(run).find("still locked by another process"), std::string::npos)
            << LogOfFirstFrame(run);
        EXPECT_EQ(run.traceLines().at(0)["player"]["weaponIndex"], 18);
    }
}

TEST(CommandLine, AReadOnlyDataFolderStillShowsWhatWasBought) {
    const auto dir = e2e::TempDir("read-only");
    {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open(dir / "store.sqlite"));
        ASSERT_TRUE(store.SetInt("BuyWeapon", 1));
    }
    namespace fs = std::filesystem;
    for (const char* writable : {"config", "state"}) {
        fs::create_directories(dir / writable);
        fs::permissions(dir / writable, fs::perms::all);
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes anywhere: the game then runs as an unprivileged user.
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const auto run = e2e::RunShell(
        as + (e2e::BinaryDir() / "paperchase").string() +
        " --headless --scene testmap --frames 3 --trace - 2>/dev/null --data-dir " + dir.string());
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(LogOfFirstFrame(run).find("can only be read"), std::string::npos) << LogOfFirstFrame(run);
    EXPECT_EQ(run.traceLines().at(0)["player"]["weaponIndex"], 4);
}

TEST(CommandLine, MalformedInputScriptNamesItsLine) {
    const auto dir = e2e::TempDir("script");
    const auto script = dir / "bad.txt";
    std::ofstream(script) << "0.1 host ShowADManager RewardCallBack\n0.2 key sideways space\n";
    const auto run =
        e2e::RunGame("--headless --frames 5 --input " + script.string() + " --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("bad.txt:2:"), std::string::npos) << run.err;
}

TEST(CommandLine, FrameTestSceneShowsTheFrameOrderInItsTrace) {
    const auto run = e2e::RunGame("--headless --frames 60 --seed 1 --scene frametest --trace - " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> texts;
    for (const auto& frame : run.traceLines()) {
        for (const auto& line : frame["log"]) {
            texts.push_back(line["text"]);
        }
    }
    auto at = [&](const std::string& text) {
        const auto it = std::find(texts.begin(), texts.end(), text);
        EXPECT_NE(it, texts.end()) << text;
        return it - texts.begin();
    };
    EXPECT_LT(at("first: OnCreate"), at("first: OnActivate"));
    EXPECT_LT(at("child: OnCreate"), at("first: OnFirstFrame"));
    EXPECT_LT(at("first: OnFrame 0"), at("first: OnAfterFrame"));
    EXPECT_LT(at("director: routine waited 0.1 s"), at("director: delayed call after 0.2 s"));
    EXPECT_LT(at("director: switching to frametest_next"), at("first: OnDestroy"));
    EXPECT_LT(at("first: OnDestroy"), at("next: OnCreate"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "survivor: OnDestroy"), 0);
}

} // namespace
