// `--map FILE` from the outside: a map file plays headless without being in the build list; a
// broken one ends the run with exit 2 and the loader's reason. A map dropped on the menu is the
// player's own from then on, and plays from the map picker as a chase round.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/game/maps/MapFiles.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// A script's dropped file goes where a window's goes: a map into the maps folder and the picker,
// whose card starts a chase round on it; the next start finds it there without a drop.
TEST(MapFile, AMapDroppedOnTheMenuIsCopiedInAndPlaysFromThePicker) {
    const auto dir = e2e::TempDir("map-dropped");
    maptest::Glb glb = maptest::MarkedMap();
    glb.doc["scenes"][0]["extras"]["title"] = "Dropped Hall";
    const auto file = Write(dir, "dropped hall.glb", glb.Bytes());
    const std::string card = "\"Menu Canvas/Maps/Own dropped hall\"";
    const auto script = Write(dir, "drop.txt",
                              "0.1 window drop \"" + file.string() +
                                  "\"\n"
                                  "0.1 window drop \"" +
                                  (dir / "drop.txt").string() +
                                  "\"\n" // not a map: a notice, nothing else
                                  "0.3 ui click \"Menu Canvas/Maps/Next\"\n"
                                  "0.4 ui click " +
                                  card + "\n0.5 ui click \"Menu Canvas/Start\"\n");
    const std::string data = " --data-dir " + (dir / "data").string();
    const auto run =
        e2e::RunGame("--headless --frames 800 --seed 3 --trace - --input " + script.string() + data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.traceLines();
    ASSERT_EQ(lines.size(), 800u);
    EXPECT_EQ(lines.back()["scene"]["name"], "Own dropped hall");
    EXPECT_TRUE(lines.back().contains("level")) << "a chase round runs on it";
    bool added = false;
    int clicks = 0;
    for (const auto& line : lines) {
        for (const auto& entry : line["log"]) {
            added |=
                entry["text"].get<std::string>().find("Maps: Added map Dropped Hall") != std::string::npos;
        }
        for (const auto& clip : line["audio"]["started"]) {
            clicks += clip == "Menu Click";
        }
    }
    EXPECT_TRUE(added);
    EXPECT_EQ(clicks, 3) << "Next, the card that came with the drop, Start";
    EXPECT_EQ(ReadFile(dir / "data" / "maps" / "dropped hall.glb"), glb.Bytes());

    // The next start: no drop, the card is there.
    const auto again = Write(dir, "again.txt",
                             "0.3 ui click \"Menu Canvas/Maps/Next\"\n0.4 ui click " + card +
                                 "\n0.5 ui click \"Menu Canvas/Start\"\n");
    const auto second =
        e2e::RunGame("--headless --frames 800 --seed 3 --trace - --input " + again.string() + data);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.traceLines().back()["scene"]["name"], "Own dropped hall");
}

TEST(MapFile, AScriptsDropLineNeedsAPath) {
    const auto dir = e2e::TempDir("map-drop-line");
    for (const char* line : {"0 window drop", "0 window drop a b", "0 window drop \"\""}) {
        SCOPED_TRACE(line);
        const auto script = Write(dir, "bad.txt", std::string(line) + "\n");
        const auto run = e2e::RunGame("--headless --frames 2 --input " + script.string() + " --data-dir " +
                                      (dir / "data").string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("bad.txt:1: "), std::string::npos) << run.err;
    }
}

} // namespace
