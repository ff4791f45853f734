// A scripted headless run of the test map that plays every action a player can reach from the
// keyboard and mouse, read back from the trace's audio field: each action's clip must begin
// within a moment of the press and be heard in the loopback mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/RunGame.h"

namespace {

std::string At(double t, const std::string& event) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ", t);
    return time + event + "\n";
}

struct Expected {
    double press;     // unscaled seconds
    std::string clip; // the clip's name
    bool fromSilence; // nothing sounded in the frame before it began
};

struct Script {
    std::string text;
    std::vector<Expected> expected;
    double end = 0.0;
};

// The default pistol (slot 18) first, then down the wheel to a bolt-action sniper (slot 10) and
// the pump shotgun (slot 8), whose reload loads round by round. Wide gaps let each sound end.
Script MakeScript() {
    Script s;
    auto click = [&](double t) { s.text += At(t, "mouse down left") + At(t + 0.05, "mouse up left"); };
    auto key = [&](double t, const char* name, double hold = 0.1) {
        s.text += At(t, std::string("key down ") + name) + At(t + hold, std::string("key up ") + name);
    };
    click(1.0);
    s.expected.push_back({1.0, "Pistol Fire", true});
    key(2.0, "r");
    s.expected.push_back({2.0, "Pistol Reload", true});
    key(6.5, "v");
    s.expected.push_back({6.5, "Melee Swish", true});
    key(8.0, "h", 0.8); // holster is a hold
    s.expected.push_back({8.0, "Pistol Holster", true});
    key(10.0, "h"); // pressing again brings it back at once
    s.expected.push_back({10.0, "Pistol Unholster", true});
    double t = 11.5;
    s.text += At(t, "mouse scroll -1");
    s.expected.push_back({t, "Pistol Holster", true});
    s.expected.push_back({t, "Sniper Rifle Unholster", true});
    for (int slot = 16; slot >= 10; --slot) {
        t += 1.3;
        s.text += At(t, "mouse scroll -1");
    }
    t += 1.3;
    click(t);
    s.expected.push_back({t, "Sniper Rifle Fire", true});
    s.expected.push_back({t, "Sniper Rifle Bolt Action", false}); // over the report's tail
    t += 3.0;
    for (int slot = 9; slot >= 8; --slot) {
        s.text += At(t, "mouse scroll -1");
        t += 1.3;
    }
    click(t);
    s.expected.push_back({t, "Shotgun Fire", true});
    t += 1.5;
    key(t, "r");
    s.expected.push_back({t, "Shotgun Reload Open", false}); // with the weapon's own reload sound
    s.expected.push_back({t, "Shotgun Reload Insert", false});
    s.expected.push_back({t, "Shotgun Reload Close", false});
    // The grenade last: its blast, a couple of seconds after the throw, would cover what follows.
    t += 3.0;
    key(t, "g");
    s.expected.push_back({t, "Grenade Throw", true}); // one of several: a prefix
    s.end = t + 3.0;
    return s;
}

TEST(ActionSounds, EveryActionIsHeardInTheMix) {
    const Script script = MakeScript();
    const auto dir = e2e::TempDir("sounds");
    std::ofstream(dir / "input.txt") << script.text;
    const auto run =
        e2e::RunGame("--headless --scene testmap --seed 5 --seconds " + std::to_string(script.end) +
                     " --input " + (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> frames = run.traceLines();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.front().contains("audio"));

    const std::string log = frames.front()["log"].dump();
    EXPECT_NE(log.find("Sound output: loopback mix"), std::string::npos) << "the log names the output";

    auto peak = [&](size_t i) { return frames[i]["audio"].value("peak", 0.0); };
    for (const Expected& expected : script.expected) {
        SCOPED_TRACE(expected.clip + " pressed at " + std::to_string(expected.press));
        size_t start = frames.size();
        for (size_t i = 0; i < frames.size() && start == frames.size(); ++i) {
            const double time = frames[i]["unscaledTime"].get<double>();
            if (time < expected.press || time > expected.press + 1.5) {
                continue;
            }
            for (const auto& name : frames[i]["audio"]["started"]) {
                if (name.get<std::string>().rfind(expected.clip, 0) == 0) {
                    start = i;
                }
            }
        }
        ASSERT_LT(start, frames.size()) << "never began";
        double loudest = 0.0;
        for (size_t i = start; i < std::min(frames.size(), start + 6); ++i) {
            loudest = std::max(loudest, peak(i));
        }
        EXPECT_GT(loudest, 0.01) << "not heard in the mix";
        if (expected.fromSilence && start > 0) {
            EXPECT_LT(peak(start - 1), 1e-4) << "the mix was not silent before it: the gap is too short";
        }
    }
}

} // namespace
