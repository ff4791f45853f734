// `--check-map FILE` from the outside: every map the game ships passes, and a map maker's
// faults are each named by the node at fault, with the exit code that says how bad they are.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "tests/e2e/RunGame.h"
#include "tests/game/maps/MapFiles.h"

namespace {

std::filesystem::path Write(const std::filesystem::path& dir, const std::string& name,
                            const std::string& bytes) {
    const auto file = dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

e2e::RunResult Check(const std::filesystem::path& file) {
    return e2e::RunGame("--check-map " + file.string());
}

TEST(MapCheck, EveryBuiltInMapIsPlayableWithoutWarnings) {
    int maps = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(paperchase::test::SourceDir() / "assets/maps")) {
        if (entry.path().extension() != ".glb") {
            continue;
        }
        ++maps;
        SCOPED_TRACE(entry.path().filename().string());
        const auto run = Check(entry.path());
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("verdict: playable\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("navigation: 1 tiles"), std::string::npos) << run.out;
    }
    EXPECT_GE(maps, 3);
}

// The walled floor, its spawn by the south wall and three walk points well away from it.
maptest::Glb FloorWithPoints() {
    maptest::Glb glb = maptest::WalledFloor();
    glb.Node({{"name", "PlayerSpawn"}, {"translation", {0.0, 0.0, -12.0}}});
    glb.Node({{"name", "WalkPoint.North"}, {"translation", {0.0, 0.0, 12.0}}});
    glb.Node({{"name", "WalkPoint.West"}, {"translation", {-12.0, 0.0, 10.0}}});
    glb.Node({{"name", "WalkPoint.East"}, {"translation", {12.0, 0.0, 4.0}}});
    // A ceiling 3 m over the walls' tops, so that no flight leaves the map.
    const int ceiling = glb.BoxMesh(30.5f, 0.5f, 30.5f);
    glb.Node({{"name", "Ceiling"}, {"mesh", ceiling}, {"translation", {0.0, 6.25, 0.0}}});
    glb.doc["scenes"][0]["extras"] = {{"nextbots", 3}};
    return glb;
}

TEST(MapCheck, NamesTheMarkerAtFault) {
    struct Case {
        const char* name;
        std::function<void(maptest::Glb&)> spoil;
        int exitCode;
        std::string expected; // in the report
    };
    const std::vector<Case> cases = {
        {"clean", [](maptest::Glb&) {}, 0, "verdict: playable\n"},
        // A block 8 m square standing 3 m tall on the floor: its top is floor no agent climbs to.
        {"island",
         [](maptest::Glb& glb) {
             const int block = glb.BoxMesh(8.0f, 3.0f, 8.0f);
             glb.Node({{"name", "Tower"}, {"mesh", block}, {"translation", {-8.0, 1.5, -8.0}}});
             glb.Node({{"name", "TowerTop"},
                       {"extras", {{"role", "walkpoint"}}},
                       {"translation", {-8.0, 3.0, -8.0}}});
         },
         1, "walk point \"TowerTop\" is on an island of "},
        {"nextbot too near",
         [](maptest::Glb& glb) {
             glb.doc["nodes"][6]["translation"] = {0.0, 0.0, -7.0}; // WalkPoint.North, nextbot 0's
         },
         1, "nextbot 0 starts at walk point \"WalkPoint.North\", 5.0 m from the spawn"},
        {"floating",
         [](maptest::Glb& glb) {
             glb.Node({{"name", "Aloft"},
                       {"extras", {{"role", "walkpoint"}}},
                       {"translation", {3.0, 2.0, -12.0}}});
         },
         1, "walk point \"Aloft\" has no floor within 0.5 m below it"},
        {"against a wall",
         [](maptest::Glb& glb) {
             glb.Node({{"name", "Cornered"},
                       {"extras", {{"role", "walkpoint"}}},
                       {"translation", {14.6, 0.0, 0.0}}});
         },
         1, "walk point \"Cornered\" stands within 0.3 m of a wall"},
        {"open to the sky", [](maptest::Glb& glb) { glb.DropFromScene(9); }, 1,
         "walk point \"WalkPoint.North\" looks out of the map (up)"},
        {"too few walk points", [](maptest::Glb& glb) { glb.doc["scenes"][0]["extras"]["nextbots"] = 9; }, 1,
         "the round asks for 9 nextbots but the map marks only 3 walk points"},
        {"too few skins",
         [](maptest::Glb& glb) {
             glb.doc["scenes"][0]["extras"]["skins"] = {4, 5};
         },
         1, "the round asks for 3 nextbots but \"skins\" lists 2"},
        {"unknown ambient sound",
         [](maptest::Glb& glb) { glb.doc["scenes"][0]["extras"]["ambientSound"] = "rain"; }, 1,
         "no ambient sound \"rain\""},
        {"spawn below killY", [](maptest::Glb& glb) { glb.doc["scenes"][0]["extras"]["killY"] = 1.0; }, 1,
         "spawn \"PlayerSpawn\" stands at or below killY 1"},
    };
    const auto dir = e2e::TempDir("map-check");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        maptest::Glb glb = FloorWithPoints();
        c.spoil(glb);
        const auto run = Check(Write(dir, "map.glb", glb.Bytes()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("walk points: "), std::string::npos) << run.out;
    }
}

// What gltf-transform writes of a map of ours (tests/game/maps/files) passes and plays: compressed
// with meshopt or Draco, and through `optimize` with its default settings, which also drops the
// markers (the points then come from the floor).
TEST(MapCheck, FilesAToolCompressedPassAndPlay) {
    for (const char* name :
         {"room_meshopt.glb", "room_draco.glb", "room_quantized_draco.glb", "room_optimized.glb"}) {
        SCOPED_TRACE(name);
        const auto file = paperchase::test::SourceDir() / "tests/game/maps/files" / name;
        const auto check = Check(file);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("verdict: playable\n"), std::string::npos) << check.out;
        const auto play = e2e::RunGame("--headless --map " + file.string() + " --frames 600");
        EXPECT_EQ(play.exitCode, 0) << play.err;
    }
}

TEST(MapCheck, ARefusedMapExitsTwoWithTheLoadersReason) {
    const auto dir = e2e::TempDir("map-check-refused");
    std::string bytes = FloorWithPoints().Bytes();
    bytes.resize(bytes.size() - 100);
    const auto file = Write(dir, "cut.glb", bytes);
    const auto run = Check(file);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(file.string() + ": the file is cut short"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("verdict: refused"), std::string::npos) << run.out;
}

} // namespace
