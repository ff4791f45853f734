// The autoplay bot in a real window, where the desktop host's adverts are on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/input/IA_Player.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

// In a window the desktop host shows the rewarded video on screen, and only a press of its Close
// ends it. The autoplay bot, killed in a chase round (the arena's respawn is free, a round's is
// paid with a video),
// watches it until the reward is earned, closes it and is back; it never asks for a second video
// while one is up.
TEST(RoundWindow, TheAutoplayBotWatchesTheRespawnVideoAndClosesIt) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("round-advert");
    const std::filesystem::path& dir = temp.path();
    // The player's own map moves fire and walking to a key the bot never presses: it cannot get
    // away from the nextbot that wakes ahead.
    nlohmann::json map = nlohmann::json::parse(IA_Player::kJson);
    for (nlohmann::json& actionMap : map["maps"]) {
        for (nlohmann::json& binding : actionMap["bindings"]) {
            const std::string path = binding.value("path", "");
            if (path == "<Mouse>/leftButton" || path == "<Keyboard>/w" || path == "<Keyboard>/a" ||
                path == "<Keyboard>/s" || path == "<Keyboard>/d") {
                binding["path"] = "<Keyboard>/f12";
            }
        }
    }
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "IA_Player.inputactions") << map.dump();
    // A window builds a navigation mesh the cache lacks on a thread, and the nextbots wait for it
    // a varying number of frames: a headless frame first puts the mesh in the cache, so that the
    // round plays the same every time.
    const auto warm = e2e::RunGame("--headless --scene yellow_rooms --frames 1 --data-dir " + dir.string());
    ASSERT_EQ(warm.exitCode, 0) << warm.err;
    const auto trace = dir / "trace.jsonl";
    const auto run =
        e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                      " --scene yellow_rooms --autoplay --seed 4 --dt 0.0166667 --frames 900 --window " +
                      "640x360" + " --trace " + trace.string() + " --data-dir " + dir.string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::ifstream in(trace);
    std::optional<double> death, respawn;
    size_t mostPending = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json frame = nlohmann::json::parse(line);
        const double time = frame["unscaledTime"].get<double>();
        mostPending = std::max(mostPending, frame["host"]["pending"].size());
        const bool dead = frame["player"]["dead"].get<bool>();
        if (!death && dead) {
            death = time;
        } else if (death && !respawn && !dead) {
            respawn = time;
        }
    }
    ASSERT_TRUE(death) << "the nextbot never reached the player";
    ASSERT_TRUE(respawn) << "the bot stayed dead behind the video";
    // The panel after 1 s, the video's 3 s, a look at the screen before each press.
    EXPECT_LT(*respawn - *death, 8.0);
    EXPECT_LE(mostPending, 1u) << "a second video was asked for while one was up";
}

} // namespace
