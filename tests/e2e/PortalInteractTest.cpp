// Portals, the light switch and the time-speed keys in the built game, played from the keyboard
// through the action map: walking into the yellow rooms' portal to the yard, pressing F at the
// switch and the speed keys on the test yard, and the portal to a missing map with its way back.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

std::vector<json> Play(const std::string& name, const std::string& scene, const std::string& script,
                       const std::string& seconds) {
    const auto dir = e2e::TempDir(name);
    const auto input = dir / "input.txt";
    std::ofstream(input) << script;
    const auto run =
        e2e::RunGame("--headless --scene " + scene + " --seconds " + seconds +
                     " --seed 3 --trace - --input " + input.string() + " --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.traceLines();
}

TEST(PortalInteract, WalkingBackIntoTheYellowRoomsPortalFadesInTheYardsNameAndLoadsTheYard) {
    const auto frames = Play("portal-yard", "yellow_rooms", "0.3 key down s\n", "5");
    ASSERT_FALSE(frames.empty());
    float last = -1.0f;
    int runFrame = 0;
    int yardFrame = 0;
    for (const json& frame : frames) {
        if (frame["scene"]["name"] == "yard") {
            yardFrame = frame["frame"].get<int>();
            break;
        }
        const json& portal = frame["portal"];
        ASSERT_EQ(portal["scene"], "yard");
        if (portal["runs"].get<int>() == 0) {
            EXPECT_FALSE(portal["shown"].get<bool>());
            continue;
        }
        runFrame = runFrame ? runFrame : frame["frame"].get<int>();
        EXPECT_EQ(portal["runs"], 1) << "one walk in, one run";
        EXPECT_TRUE(portal["shown"].get<bool>());
        EXPECT_GE(portal["alpha"].get<float>(), last);
        last = portal["alpha"].get<float>();
    }
    ASSERT_GT(runFrame, 0) << "he reached the portal";
    ASSERT_GT(yardFrame, 0) << "the yard loaded";
    // The frame that completes the fade also swaps the scenes: the last one traced is just short.
    EXPECT_GT(last, 0.95f);
    // A one-second fade at 60 frames a second, then the load.
    EXPECT_NEAR(yardFrame - runFrame, 61, 2);
}

TEST(PortalInteract, FAtTheSwitchFlipsItAndTheSpeedKeysStepPauseAndResume) {
    // Step right to face the switch plate, press F; then 8, 8, 5 (pause), 9 (a step while paused).
    const auto frames = Play("switch", "chasetest",
                             "0.2 key down d\n0.73 key up d\n1.0 key down f\n1.1 key up f\n"
                             "1.3 key down 8\n1.4 key up 8\n1.5 key down 8\n1.6 key up 8\n"
                             "1.7 key down 5\n1.8 key up 5\n2.0 key down 9\n2.1 key up 9\n",
                             "2.3");
    ASSERT_FALSE(frames.empty());
    bool sawPrompt = false;
    bool paused = false;
    for (const json& frame : frames) {
        const json& interact = frame["interact"];
        sawPrompt = sawPrompt || interact["prompt"] == "按 F 开灯 Press F: light on";
        paused =
            paused || (frame["timeSpeed"]["paused"].get<bool>() && frame["timeScale"].get<float>() == 0.0f);
    }
    EXPECT_TRUE(sawPrompt);
    EXPECT_TRUE(paused) << "5 paused the game";
    const json& last = frames.back();
    EXPECT_EQ(last["interact"]["interactions"], 1);
    EXPECT_EQ(last["interact"]["target"], "Light Switch");
    EXPECT_EQ(last["interact"]["prompt"], "按 F 关灯 Press F: light off");
    // 1.0 - 0.1 - 0.1 + 0.1: the step after the pause runs the game again, still marked paused.
    EXPECT_NEAR(last["timeSpeed"]["current"].get<float>(), 0.9f, 1e-5f);
    EXPECT_TRUE(last["timeSpeed"]["paused"].get<bool>());
    EXPECT_NEAR(last["timeScale"].get<float>(), 0.9f, 1e-5f);
}

TEST(PortalInteract, APortalToAMissingMapSaysSoAndItsMenuButtonLeadsToTheMenu) {
    // Turn to the back-left portal and walk in; then the screen's menu button.
    const auto frames = Play("missing", "chasetest",
                             "0.1 axis \"Mouse X\" -27.4\n0.12 axis \"Mouse X\" 0\n0.3 key down w\n"
                             "6.5 ui click \"Portal Loading Screen lost_rooms/Missing Scene/Menu\"\n",
                             "7");
    ASSERT_FALSE(frames.empty());
    const json* stuck = nullptr;
    for (const json& frame : frames) {
        if (frame["scene"]["name"] == "chasetest" && frame["portal"]["missing"].get<bool>()) {
            stuck = &frame;
        }
    }
    ASSERT_NE(stuck, nullptr) << "he walked into the portal to the missing map";
    EXPECT_EQ((*stuck)["portal"]["scene"], "lost_rooms");
    EXPECT_EQ((*stuck)["portal"]["alpha"], 1.0f);
    EXPECT_TRUE((*stuck)["portal"]["shown"].get<bool>());
    EXPECT_EQ(frames.back()["scene"]["name"], "menu");
}

} // namespace
