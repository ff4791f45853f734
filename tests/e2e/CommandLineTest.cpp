// The executable's command line and trace, as outside checks use them.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

std::string DataDir() {
    return "--data-dir " + e2e::TempDir("cli").string();
}

TEST(CommandLine, HeadlessRunPrintsOneTraceLinePerFrame) {
    const auto run = e2e::RunGame("--headless --frames 10 --seed 7 --trace - " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.traceLines();
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& frame = lines[i];
        EXPECT_EQ(frame["frame"], i + 1);
        for (const char* field : {"time", "unscaledTime", "dt", "timeScale", "scene", "log"}) {
            EXPECT_TRUE(frame.contains(field)) << field;
        }
        EXPECT_TRUE(frame["scene"].contains("index"));
        EXPECT_TRUE(frame["scene"].contains("name"));
    }
    EXPECT_NEAR(lines[9]["unscaledTime"].get<double>(), 10.0 / 60.0, 1e-6);
    bool seedLogged = false;
    for (const auto& line : lines[0]["log"]) {
        seedLogged |= line["text"].get<std::string>().find("random seed 7") != std::string::npos;
    }
    EXPECT_TRUE(seedLogged);
}

TEST(CommandLine, SecondsCountUnscaledTimeAndScenesAreChosenByNameOrIndex) {
    const auto byName =
        e2e::RunGame("--headless --seconds 0.5 --dt 0.1 --scene frametest_next --trace - " + DataDir());
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    const auto lines = byName.traceLines();
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["scene"]["name"], "frametest_next");
    const auto byIndex = e2e::RunGame("--headless --frames 1 --scene 1 --trace - " + DataDir());
    EXPECT_EQ(byIndex.traceLines().at(0)["scene"]["index"], 1);
    EXPECT_EQ(byIndex.traceLines().at(0)["scene"]["name"], "frametest");
    const auto byDefault = e2e::RunGame("--headless --frames 1 --trace - " + DataDir());
    EXPECT_EQ(byDefault.traceLines().at(0)["scene"]["index"], 0);
}

TEST(CommandLine, HelpAndVersionExitZero) {
    const auto help = e2e::RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const auto version = e2e::RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("paperchase"), std::string::npos);
}

TEST(CommandLine, BadArgumentsExitTwoWithOneLine) {
    for (const char* arguments : {"--bogus", "--headless --frames many", "--headless --dt -1",
                                  "--headless --scene nowhere", "--headless --input /nonexistent/script"}) {
        const auto run = e2e::RunGame(std::string(arguments) + " " + DataDir());
        EXPECT_EQ(run.exitCode, 2) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find("paperchase: "), std::string::npos) << arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << arguments;
    }
}

TEST(CommandLine, MalformedInputScriptNamesItsLine) {
    const auto dir = e2e::TempDir("script");
    const auto script = dir / "bad.txt";
    std::ofstream(script) << "0.1 host ShowADManager RewardCallBack\n0.2 key sideways space\n";
    const auto run =
        e2e::RunGame("--headless --frames 5 --input " + script.string() + " --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("bad.txt:2:"), std::string::npos) << run.err;
}

TEST(CommandLine, FrameTestSceneShowsTheFrameOrderInItsTrace) {
    const auto run = e2e::RunGame("--headless --frames 60 --seed 1 --scene frametest --trace - " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> texts;
    for (const auto& frame : run.traceLines()) {
        for (const auto& line : frame["log"]) {
            texts.push_back(line["text"]);
        }
    }
    auto at = [&](const std::string& text) {
        const auto it = std::find(texts.begin(), texts.end(), text);
        EXPECT_NE(it, texts.end()) << text;
        return it - texts.begin();
    };
    EXPECT_LT(at("first: OnCreate"), at("first: OnActivate"));
    EXPECT_LT(at("child: OnCreate"), at("first: OnFirstFrame"));
    EXPECT_LT(at("first: OnFrame 0"), at("first: OnAfterFrame"));
    EXPECT_LT(at("director: routine waited 0.1 s"), at("director: delayed call after 0.2 s"));
    EXPECT_LT(at("director: switching to frametest_next"), at("first: OnDestroy"));
    EXPECT_LT(at("first: OnDestroy"), at("next: OnCreate"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "survivor: OnDestroy"), 0);
}

} // namespace
