// The quality menu of a round, played headless through the input script: Esc frees the cursor
// (the pause menu opens and the quality menu beside it), a click on a level is applied and saved
// in the player's settings file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/RunGame.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Play(const e2e::ScopedTempDir& dir, const std::string& script) {
    std::ofstream(dir.path() / "input.txt") << script;
    const auto run = e2e::RunGame("--headless --scene yard --frames 120 --seed 1 --data-dir " +
                                  dir.path().string() + " --input " + (dir.path() / "input.txt").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadFile(dir.path() / "config" / "settings.json");
}

TEST(HudQualityMenu, AClickOnALevelWhilePausedIsSaved) {
    const e2e::ScopedTempDir dir("hud-quality");
    const std::string saved = Play(dir, "0.2 key down escape\n0.25 key up escape\n"
                                        "1.0 ui click \"Pause Menu/Shade/Quality Menu/Quality 1\"\n");
    EXPECT_NE(saved.find("\"quality\": 1"), std::string::npos) << saved;
}

} // namespace
