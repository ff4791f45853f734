// The sandbox through the real executable, headless, as a script plays it through the panels:
// three nextbots and two allies placed and set fighting, the dead destroyed; the board cleared;
// the car paid through the desktop host's rewarded video, walked up to, got into, driven forward
// on the arrow keys, braked and got out of at its exit point.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "content/car/CarTemplate.h"
#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

glm::vec3 Vec(const json& xyz) {
    return {xyz[0].get<float>(), xyz[1].get<float>(), xyz[2].get<float>()};
}

// The fight gets 8 s; the player walks back 3.4 s so that the car, brought 5 m ahead of him,
// has a straight run; the reward comes 3 s after its click; a walk of 1.5 s takes him into the
// car's entry zone; he drives for 3 s and brakes to a stop before getting out.
constexpr const char* kScript = R"(# the fight
0.2 ui click "Sandbox Panels/Game Panel/Spawn"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Nextbot 0"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Nextbot 3"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Nextbot 3"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Ally 0"
0.3 ui click "Sandbox Panels/Game Panel/Spawn Menu/Ally 1"
0.4 ui click "Sandbox Panels/Game Panel/Spawn"
0.5 ui click "Sandbox Panels/Game Panel/Start Fight"
8.0 ui click "Sandbox Panels/Game Panel/Clear"
# back from where they fought, for a straight run clear of the kicker ramp
8.1 key down s
11.5 key up s
# the car
11.6 ui click "Sandbox Panels/Game Panel/Spawn"
11.7 ui click "Sandbox Panels/Game Panel/Spawn Menu/Car"
11.8 ui click "Sandbox Panels/Game Panel/Spawn"
15.0 key down w
16.5 key up w
17.0 ui click "Sandbox Panels/Game Panel/Get In"
17.5 key down upArrow
20.5 key up upArrow
20.5 key down downArrow
21.8 key up downArrow
23.0 ui click "Sandbox Panels/Car Panel/Get Out"
)";

TEST(SandboxDrive, ScriptedFightThenThePaidCarDrivenAndLeftAtItsExit) {
    const e2e::ScopedTempDir dir("sandbox-drive");
    const auto script = dir.path() / "play.txt";
    std::ofstream(script) << kScript;
    const auto trace = dir.path() / "trace.jsonl";
    const auto run =
        e2e::RunGame("--headless --scene sandbox --seed 3 --host-reward auto --seconds 24 --input " +
                     script.string() + " --trace " + trace.string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::ifstream in(trace);
    std::vector<json> frames;
    for (std::string line; std::getline(in, line);) {
        frames.push_back(json::parse(line));
    }
    ASSERT_FALSE(frames.empty());
    const auto at = [&](double seconds) -> const json& {
        for (const json& frame : frames) {
            if (frame["unscaledTime"].get<double>() >= seconds) {
                return frame;
            }
        }
        return frames.back();
    };
    const auto side = [](const json& frame, const char* field) { return frame["sandbox"][field].get<int>(); };

    // Placed, waiting; then fighting until some die and are destroyed: their ids leave the bots.
    const json& placed = at(0.45);
    ASSERT_EQ(side(placed, "nextBots"), 3) << placed["sandbox"];
    ASSERT_EQ(side(placed, "allies"), 2);
    std::set<int> placedIds;
    for (const json& bot : placed["bots"]) {
        placedIds.insert(bot["id"].get<int>());
    }
    ASSERT_EQ(placedIds.size(), 5u);
    std::optional<size_t> death;
    for (size_t i = placed["frame"].get<size_t>();
         i < frames.size() && frames[i]["unscaledTime"].get<double>() < 7.9; ++i) {
        if (side(frames[i], "nextBots") + side(frames[i], "allies") < 5) {
            death = i;
            break;
        }
    }
    ASSERT_TRUE(death) << "someone died within the 8 s of fighting";
    const json& afterDeath = frames[*death];
    EXPECT_EQ(afterDeath["bots"].size(),
              static_cast<size_t>(side(afterDeath, "nextBots") + side(afterDeath, "allies")))
        << "the dead are destroyed in the frame they die";
    const json& cleared = at(8.05);
    EXPECT_EQ(cleared["sandbox"], json({{"nextBots", 0}, {"allies", 0}, {"items", 0}, {"inCar", false}}));
    EXPECT_TRUE(!cleared.contains("bots") || cleared["bots"].empty()) << cleared["bots"];

    // The car comes with the reward, 3 s after its click, and stands on the ground.
    EXPECT_FALSE(at(14.5).contains("car")) << "nothing before the reward";
    const json& brought = at(15.0);
    ASSERT_TRUE(brought.contains("car")) << "the host's reward brought the car";
    EXPECT_GT(Vec(brought["car"]["pos"]).y, -0.3f) << "it rests on its wheels, not under the floor";

    // Walked into its entry zone, he gets in; 3 s on the throttle take it forward.
    const json& seated = at(17.1);
    ASSERT_TRUE(seated["sandbox"]["inCar"].get<bool>()) << "the walk reached the entry zone";
    const glm::vec3 start = Vec(seated["car"]["pos"]);
    for (double t = 18.0; t < 20.5; t += 0.5) {
        EXPECT_GT(at(t)["car"]["speed"].get<float>(), 0.0f) << "at " << t << " s";
    }
    // The engine is heard from the moment he sits in it.
    bool engineStarted = false;
    for (const json& frame : frames) {
        const double t = frame["unscaledTime"].get<double>();
        if (t >= 16.9 && t <= 18.0 && frame.contains("audio")) {
            for (const json& clip : frame["audio"]["started"]) {
                engineStarted = engineStarted || clip == "Car Engine";
            }
        }
    }
    EXPECT_TRUE(engineStarted) << "the engine's hum starts when he gets in";
    const json& driven = at(20.45);
    EXPECT_GT(driven["car"]["throttle"].get<float>(), 0.0f);
    EXPECT_GT(glm::distance(Vec(driven["car"]["pos"]), start), 10.0f) << "3 s of throttle went far";

    // Braked to a stop and out at the exit point beside the driver's door.
    const json& left = at(23.05);
    EXPECT_FALSE(left["sandbox"]["inCar"].get<bool>());
    EXPECT_NEAR(left["car"]["speed"].get<float>(), 0.0f, 0.5f) << "stopped before getting out";
    // The exit point in the body's axes, turned by the body's heading: the way it drove.
    const glm::vec3 travelled = Vec(left["car"]["pos"]) - start;
    const glm::vec3 nose = glm::normalize(glm::vec3(travelled.x, 0.0f, travelled.z));
    const glm::vec3 across{nose.z, 0.0f, -nose.x}; // the body's +X for a heading turned about +Y
    const glm::vec3 exitOffset = content::kCarExitPoint.x * across +
                                 glm::vec3(0, content::kCarExitPoint.y, 0) + content::kCarExitPoint.z * nose;
    const glm::vec3 exitPoint = Vec(left["car"]["pos"]) + exitOffset;
    const glm::vec3 player = Vec(left["player"]["pos"]);
    EXPECT_LT(glm::distance(glm::vec2(player.x, player.z), glm::vec2(exitPoint.x, exitPoint.z)), 0.3f)
        << "player at " << left["player"]["pos"] << ", car at " << left["car"]["pos"];
    EXPECT_NEAR(player.y, exitPoint.y, 0.3f);
    EXPECT_FALSE(left["player"]["dead"].get<bool>());
}

} // namespace
