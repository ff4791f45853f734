// `--map FILE` from the outside: a map file plays headless without being in the build list; a
// broken one ends the run with exit 2 and the loader's reason.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"
#include "tests/game/maps/MapFiles.h"

namespace {

std::filesystem::path Write(const std::filesystem::path& dir, const std::string& name,
                            const std::string& bytes) {
    const auto file = dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

TEST(MapFile, AMapFilePlaysHeadlessInItsOwnScene) {
    const auto dir = e2e::TempDir("map-good");
    for (const auto& [name, glb] :
         {std::pair{"marked.glb", maptest::MarkedMap()}, {"plain.glb", maptest::WalledFloor()}}) {
        SCOPED_TRACE(name);
        const auto file = Write(dir, name, glb.Bytes());
        const auto run = e2e::RunGame("--headless --frames 90 --seed 3 --trace - --map " + file.string() +
                                      " --data-dir " + (dir / "data").string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto lines = run.traceLines();
        ASSERT_EQ(lines.size(), 90u);
        EXPECT_EQ(lines.front()["scene"]["name"], "map");
        EXPECT_EQ(lines.back()["scene"]["name"], "map");
        bool navBuilt = false;
        for (const auto& line : lines[0]["log"]) {
            navBuilt |=
                line["text"].get<std::string>().find("Nav mesh for scene \"map\" built") != std::string::npos;
        }
        EXPECT_TRUE(navBuilt);
    }
}

TEST(MapFile, ABrokenMapEndsAHeadlessRunWithItsReason) {
    const auto dir = e2e::TempDir("map-broken");
    std::string bytes = maptest::WalledFloor().Bytes();
    bytes.resize(bytes.size() - 100);
    const auto file = Write(dir, "cut.glb", bytes);
    const auto run = e2e::RunGame("--headless --frames 5 --map " + file.string() + " --data-dir " +
                                  (dir / "data").string());
    EXPECT_EQ(run.exitCode, 2);
    // The command line was right: the fault is in the file, so the run does not send the player to --help.
    EXPECT_NE(run.err.find("paperchase: " + file.string() + ": the file is cut short"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("--help"), std::string::npos) << run.err;

    const auto missing = e2e::RunGame("--headless --frames 5 --map " + (dir / "none.glb").string() +
                                      " --data-dir " + (dir / "data").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.glb: no such file"), std::string::npos) << missing.err;
}

} // namespace
