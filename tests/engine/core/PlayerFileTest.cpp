// Reading the files a player keeps in the config folder: only regular files are opened, and
// every way of being unusable is told without an exception or a wait.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/PlayerFile.h"

namespace {

using engine::PlayerFileRead;

// The process id in the folder's name keeps test processes that run at the same time apart. The
// folder is made before each test and removed with its contents afterwards, so a test can't find
// files left by the one before.
struct PlayerFiles : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("paperchase-playerfile-" + std::to_string(::getpid()));
    PlayerFiles() { std::filesystem::create_directories(dir); }
    ~PlayerFiles() override { std::filesystem::remove_all(dir); }
};

TEST_F(PlayerFiles, OnlyARegularFileWithinTheLimitIsRead) {
    std::ofstream(dir / "good.json", std::ios::binary) << "{\"a\": 1}\n";
    std::ofstream(dir / "big.json", std::ios::binary) << std::string(100, ' ');
    std::filesystem::create_directories(dir / "folder");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
    // that opened it without looking first would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A relative link target is resolved from the link's own folder, so this link leads to itself
    // and can't be followed to an end. The next one leads to good.json in the same way and must
    // read like it.
    std::filesystem::create_symlink("loop", dir / "loop");
    std::filesystem::create_symlink("good.json", dir / "link");

    struct Case {
        const char* name;
        PlayerFileRead::Status status;
        const char* error; // part of it, after the path
    };
    const Case cases[] = {
        {"good.json", PlayerFileRead::Status::Read, ""},
        {"link", PlayerFileRead::Status::Read, ""},
        {"absent.json", PlayerFileRead::Status::Missing, ""},
        {"absent/below.json", PlayerFileRead::Status::Missing, ""},
        {"folder", PlayerFileRead::Status::Failed, ": is a folder, not a file"},
        {"fifo", PlayerFileRead::Status::Failed, ": is not a regular file"},
        {"loop", PlayerFileRead::Status::Failed, ": cannot be opened: Too many levels of symbolic links"},
        {"loop/below.json", PlayerFileRead::Status::Failed, ": cannot be opened"},
        {"big.json", PlayerFileRead::Status::Failed, ": is larger than 64 bytes"},
    };
    for (const Case& c : cases) {
        // With a limit of 64 bytes, good.json with its 9 bytes fits and big.json with 100 does
        // not.
        const auto read = engine::ReadPlayerFile(dir / c.name, 64);
        EXPECT_EQ(read.status, c.status) << c.name << ": " << read.error;
        if (c.status == PlayerFileRead::Status::Read) {
            EXPECT_EQ(read.text, "{\"a\": 1}\n") << c.name;
        } else if (c.status == PlayerFileRead::Status::Failed) {
            // rfind from position 0 can match only at the start, so this is a prefix test: the
            // message must begin with the path and the listed text, and what follows is left open.
            EXPECT_EQ(read.error.rfind((dir / c.name).string() + c.error, 0), 0u) << read.error;
            EXPECT_TRUE(read.text.empty());
        }
    }
}

TEST(PlayerJson, EveryErrorOfTheLibraryIsCaughtWithItsPosition) {
    struct Case {
        std::string text;
        const char* error; // empty: parses
    };
    // Positions are line and column, both counted from 1. In the -1e999 case the number follows a
    // line break and two spaces, which gives 2:3.
    const Case cases[] = {
        // The library would stop at the NUL and take the first object.
        {std::string("{\"a\": 1}\0{\"b\": 2}", 16), "f.json:1:9: not valid JSON: a NUL byte"},
        {"{\"a\": \"\\u0000\"}", ""}, // a NUL written as JSON writes it
        {"{\"a\": [1, 2.5e300]}", ""},
        {"{\"a\": 1e400}", "f.json:1:7: not valid JSON: number overflow parsing '1e400'"},
        {"[\n  -1e999]", "f.json:2:3: not valid JSON: number overflow"},
        {"{\"a\": }", "f.json:1:7: not valid JSON: syntax error"},
        {"", "f.json:1:1: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = engine::ParsePlayerJson(c.text, "f.json", error);
        const auto ordered = engine::ParsePlayerOrderedJson(c.text, "f.json", error);
        EXPECT_EQ(parsed.has_value(), *c.error == '\0') << c.text;
        EXPECT_EQ(ordered.has_value(), *c.error == '\0') << c.text;
        // Both parsers write to the same string, so this sees the text as the ordered one left it.
        // For input that parses, the expected prefix is empty and matches whatever the string
        // holds.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

} // namespace
