// Scripted headless runs that flood one frame with host calls and log lines: the trace keeps
// a bounded share of each and says how much it left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

// The run's folder goes when the test ends, also when it fails.
struct RunFolder {
    std::filesystem::path path;
    explicit RunFolder(const std::string& name) : path(e2e::TempDir(name)) {}
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::vector<nlohmann::json> Play(const std::string& name, const std::string& script) {
    const RunFolder dir(name);
    std::ofstream(dir.path / "input.txt") << script;
    const auto run =
        e2e::RunGame("--headless --scene testmap --seed 3 --frames 70 --host-reward never --input " +
                     (dir.path / "input.txt").string() + " --trace - --data-dir " + dir.path.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.traceLines();
}

TEST(HostTrace, AFrameWithTooManyHostCallsAndLogLinesSaysHowManyItLeftOut) {
    // Off the default weapon the paid controls show; then 300 presses (each a "ShowVideo" host
    // call) and 5,000 messages to nobody (each a warning) in the frame that reaches 1 s.
    std::string script = "0.1 mouse scroll -1\n";
    for (int i = 0; i < 300; ++i) {
        script += "1.0 ui click \"Player/Gameplay Panel/Ads\"\n";
    }
    for (int i = 0; i < 5000; ++i) {
        script += "1.0 host Nobody Nothing\n";
    }
    const auto frames = Play("flood", script);
    ASSERT_FALSE(frames.empty());
    const nlohmann::json* flooded = nullptr;
    for (const auto& frame : frames) {
        if (frame.contains("hostCallsDropped") || frame.contains("logDropped")) {
            ASSERT_EQ(flooded, nullptr) << "only the flooded frame is marked";
            flooded = &frame;
        } else {
            EXPECT_LE(frame["host"]["calls"].size(), 256u);
            EXPECT_LE(frame["log"].size(), 4096u);
        }
    }
    ASSERT_NE(flooded, nullptr) << "a cut frame is marked";
    const auto& frame = *flooded;
    EXPECT_EQ(frame["host"]["calls"].size(), 256u);
    EXPECT_EQ(frame["hostCallsDropped"].get<size_t>(), 300u - 256u);
    EXPECT_EQ(frame["host"]["calls"][0]["method"], "ShowVideo");
    EXPECT_EQ(frame["host"]["pending"].get<size_t>(), 300u) << "every press still waits for its reward";
    EXPECT_EQ(frame["log"].size(), 4096u);
    EXPECT_GE(frame["logDropped"].get<size_t>(), 5000u + 300u - 4096u);
}

} // namespace
