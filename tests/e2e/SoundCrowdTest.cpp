// Fifty nextbots hunting the player in the sandbox, heard through the headless loopback mix: the
// crowd must never drive the output past the master's ceiling of -1 dBFS, and must still be heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/e2e/RunGame.h"

namespace {

TEST(SoundCrowd, FiftyNextbotsChasingThePlayerNeverClipTheMix) {
    e2e::ScopedTempDir dir("sound-crowd");
    {
        // One nextbot every other frame while the player turns, so that each lands at its own
        // spot in front of him (fifty bodies in one place would only measure the physics).
        std::ofstream script(dir.path() / "input.txt");
        script << "0.4 ui click \"Sandbox Panels/Game Panel/Spawn\"\n0.4 axis \"Mouse X\" 3\n";
        for (int i = 0; i < 50; ++i) {
            script << 0.5 + i / 30.0 << " ui click \"Sandbox Panels/Game Panel/Spawn Menu/Nextbot " << i % 12
                   << "\"\n";
        }
        script << "2.2 axis \"Mouse X\" 0\n"
               << "2.3 ui click \"Sandbox Panels/Game Panel/Spawn\"\n"
               << "2.5 ui click \"Sandbox Panels/Game Panel/Start Fight\"\n";
    }
    const e2e::RunResult run =
        e2e::RunGame("--headless --scene sandbox --seed 11 --seconds 6 --trace - --data-dir " +
                     (dir.path() / "data").string() + " --input " + (dir.path() / "input.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    float loudest = 0.0f, quietestWhileChasing = 1.0f;
    int chasingFrames = 0;
    for (const nlohmann::json& frame : run.traceLines()) {
        const float peak = frame["audio"]["peak"].get<float>();
        ASSERT_LE(peak, 0.8913f) << "past -1 dBFS in frame " << frame["frame"];
        loudest = std::max(loudest, peak);
        if (!frame.contains("bots") || !frame.contains("player")) {
            continue;
        }
        const nlohmann::json& bots = frame.at("bots");
        const nlohmann::json& player = frame.at("player").at("id");
        const auto hunters = std::count_if(bots.begin(), bots.end(), [&](const nlohmann::json& bot) {
            return bot.at("kind") == "nextbot" && bot.at("target") == player;
        });
        if (hunters == 50) {
            ++chasingFrames;
            quietestWhileChasing = std::min(quietestWhileChasing, peak);
        }
    }
    EXPECT_GT(chasingFrames, 60) << "all fifty went for the player";
    EXPECT_GT(loudest, 0.5f);
    EXPECT_GT(quietestWhileChasing, 0.05f) << "the crowd is heard in every frame of the chase";
}

} // namespace
