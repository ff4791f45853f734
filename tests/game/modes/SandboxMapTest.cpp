// The sandbox map file as the game reads it, and the map setting that picks the game mode.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/maps/MapLoader.h"
#include "tests/game/maps/MapFiles.h"
#include "tests/support/TestPaths.h"

namespace {

using content::MapLoader;
using content::MapMode;

// Loads the real sandbox map from disk, then feeds small maps built in memory to the same loader.
// Both ways give a MapLoadResult, whose map is read only once Ok() has held. The in-memory maps
// differ in a single entry, the mode in the first scene's extras, so a refusal can be traced to
// it.
TEST(SandboxMap, IsASandboxWithASpawnAndBarrelsAndCratesToGrab) {
    const auto file = paperchase::test::SourceDir() / "assets/maps/sandbox.glb";
    const content::MapLoadResult result = MapLoader::LoadFile(file);
    ASSERT_TRUE(result.Ok()) << result.error;
    const content::MapData& map = *result.map;
    EXPECT_EQ(map.settings.mode, MapMode::Sandbox);
    ASSERT_TRUE(map.spawn.has_value());
    int barrels = 0, crates = 0;
    for (const content::MapProp& prop : map.props) {
        barrels += prop.kind == content::MapProp::Kind::Barrel ? 1 : 0;
        crates += prop.kind == content::MapProp::Kind::Crate ? 1 : 0;
    }
    EXPECT_GE(barrels, 3);
    EXPECT_GE(crates, 3);
    // Closed above for flight: geometry reaches well over the walls.
    EXPECT_GE(map.boundsMax.y, 15.0f);
}

TEST(SandboxMap, TheModeSettingIsChaseUnlessSaidAndAnUnknownModeIsRefused) {
    struct Case {
        const char* mode; // none: the setting is left out
        bool ok;
        MapMode expected;
    };
    // Mode names are matched exactly: "sandbox" is accepted while "Sandbox" is refused. For a
    // refused case the expected mode is never looked at.
    for (const Case& c : {Case{nullptr, true, MapMode::Chase}, Case{"chase", true, MapMode::Chase},
                          Case{"sandbox", true, MapMode::Sandbox}, Case{"Sandbox", false, MapMode::Chase},
                          Case{"", true, MapMode::Chase}}) {
        maptest::Glb glb = maptest::WalledFloor();
        if (c.mode) {
            glb.doc["scenes"][0]["extras"] = {{"mode", c.mode}};
        }
        const content::MapLoadResult result = MapLoader::LoadBytes(glb.Bytes(), "mode.glb");
        const std::string label = c.mode ? c.mode : "(none)";
        ASSERT_EQ(result.Ok(), c.ok) << label << ": " << result.error;
        if (c.ok) {
            EXPECT_EQ(result.map->settings.mode, c.expected) << label;
        } else {
            // The error has to name both the setting and the file, so that a map's maker can find
            // the mistake.
            EXPECT_NE(result.error.find("\"mode\""), std::string::npos) << result.error;
            EXPECT_NE(result.error.find("mode.glb"), std::string::npos) << result.error;
        }
    }
    maptest::Glb glb = maptest::WalledFloor();
    // A number instead of text must be refused too, and not fall back to chase as a left-out
    // setting does.
    glb.doc["scenes"][0]["extras"] = {{"mode", 1}};
    EXPECT_FALSE(MapLoader::LoadBytes(glb.Bytes(), "mode.glb").Ok()) << "a mode that is no text";
}

} // namespace
