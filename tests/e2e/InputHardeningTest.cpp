// Scripted headless runs with hostile input: values no device could send, and players' files
// that are not what they should be (too large a number, a folder, a FIFO, a link loop).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

// A data folder of its own, removed also when the test fails.
struct DataDir {
    std::filesystem::path path;
    explicit DataDir(const std::string& name) : path(e2e::TempDir(name)) {}
    ~DataDir() { std::filesystem::remove_all(path); }
    std::filesystem::path Config() const {
        std::filesystem::create_directories(path / "config");
        return path / "config";
    }
};

// The game for a short run; `timeout` keeps a run that would block (a FIFO read) from hanging
// the suite. Standard error comes with standard output.
e2e::RunResult RunBriefly(const DataDir& data, const std::string& arguments = "") {
    return e2e::RunShell("timeout 60 " + (e2e::BinaryDir() / "paperchase").string() +
                         " --headless --scene testmap --seed 3 --seconds 0.2 --data-dir " +
                         data.path.string() + " " + arguments + " 2>&1");
}

bool IsNumber(const nlohmann::json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

TEST(InputHardening, HugeValuesLeaveTheViewFiniteAndThePlayerOnHisFeet) {
    struct Case {
        const char* name;
        const char* script;
    };
    // After the value, a jump: the player must leave the ground and land again.
    const Case cases[] = {
        {"axis", "0.5 axis \"Mouse X\" 1e308\n0.6 axis \"Mouse Y\" -1e308\n"},
        {"mouse", "0.5 mouse move 1e308 0\n0.6 mouse move 0 -1e308\n0.7 mouse pos 1e308 1e308\n"},
        {"rightstick", "0.5 gamepad stick right 1e308 1e308\n0.8 gamepad stick right 0 0\n"},
        {"leftstick", "0.5 gamepad stick left 1e308 0\n1.0 gamepad stick left 0 0\n"},
        {"scroll", "0.5 mouse scroll 1e308 -1e308\n0.6 touch down 0 1e308 -1e308\n0.7 touch up 0 1e308 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataDir data(std::string("huge-") + c.name);
        std::ofstream(data.path / "input.txt") << c.script << "1.5 key down space\n1.6 key up space\n";
        const auto run =
            e2e::RunGame("--headless --scene testmap --seed 3 --seconds 3.5 --input " +
                         (data.path / "input.txt").string() + " --trace - --data-dir " + data.path.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto frames = run.traceLines();
        ASSERT_FALSE(frames.empty());
        bool leftTheGround = false;
        bool landedAgain = false;
        for (const auto& frame : frames) {
            const auto& player = frame.at("player");
            ASSERT_TRUE(IsNumber(player["yaw"])) << frame.dump();
            ASSERT_TRUE(IsNumber(player["pitch"])) << frame.dump();
            for (const auto& axis : player["pos"]) {
                ASSERT_TRUE(IsNumber(axis)) << frame.dump();
            }
            if (frame["unscaledTime"].get<double>() > 1.5) {
                leftTheGround |= !player["grounded"].get<bool>();
                landedAgain |= leftTheGround && player["grounded"].get<bool>();
            }
        }
        EXPECT_TRUE(leftTheGround) << "the jump after the value works";
        EXPECT_TRUE(landedAgain) << "and he lands again";
    }
}

TEST(InputHardening, ABadPlayersFileIsReportedAndTheStartGoesOn) {
    struct Case {
        const char* file;
        const char* kind;     // "text", "folder", "fifo", "loop"
        const char* text;     // for "text"
        const char* expected; // in the report, after the file's path
    };
    const Case cases[] = {
        {"IA_Player.inputactions", "text", "{\"name\": 1e400}", ":1:10: not valid JSON: number overflow"},
        {"host.json", "text", "{\n  \"answers\": {\"SetEmail\": 1e400}}", ":2:"},
        {"IA_Player.inputactions", "folder", "", ": is a folder"},
        {"host.json", "folder", "", ": is a folder"},
        {"IA_Player.inputactions", "fifo", "", ": is not a regular file"},
        {"host.json", "fifo", "", ": is not a regular file"},
        {"IA_Player.inputactions", "loop", "", ": cannot be opened"},
        {"host.json", "loop", "", ": cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.kind);
        const DataDir data("badfile");
        const auto file = data.Config() / c.file;
        const std::string kind = c.kind;
        if (kind == "text") {
            std::ofstream(file) << c.text;
        } else if (kind == "folder") {
            std::filesystem::create_directories(file);
        } else if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(file.filename(), file);
        }
        const auto run = RunBriefly(data);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find(file.string() + c.expected), std::string::npos) << run.out;
    }
}

TEST(InputHardening, AnUnusableConfigFolderIsReportedAndTheStartGoesOn) {
    const DataDir data("badconfig");
    std::filesystem::create_symlink("config", data.path / "config"); // a link to itself
    const auto run = RunBriefly(data, "--trace -");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("The config folder " + (data.path / "config").string() + " cannot be used"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"player\""), std::string::npos) << "the game ran";
}

} // namespace
