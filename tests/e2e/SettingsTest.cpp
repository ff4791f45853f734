// The settings through the real executable: a sensitivity changed on the settings screen is in
// the file and turns the view faster in the next run; a broken file is reported, kept aside and
// replaced by defaults, and the run goes on; the command line wins over the file for its run.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

e2e::RunResult Play(const fs::path& dataDir, const std::string& script, double seconds,
                    const std::string& extra = "") {
    const fs::path input = dataDir.parent_path() / (dataDir.filename().string() + "-input.txt");
    std::ofstream(input) << script;
    return e2e::RunGame("--headless --scene testmap --seed 5 --seconds " + std::to_string(seconds) +
                        " --input " + input.string() + " --trace - --data-dir " + dataDir.string() + " " +
                        extra);
}

// The player's yaw after turning with a held look axis for a while.
float YawAfterTurning(const fs::path& dataDir) {
    const auto run = Play(dataDir, "0.5 axis \"Mouse X\" 0.5\n0.8 axis \"Mouse X\" 0\n", 1.0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto frames = run.traceLines();
    return frames.empty() ? 0.0f : frames.back()["player"]["yaw"].get<float>();
}

TEST(Settings, AChangedSensitivitySurvivesARestart) {
    const e2e::ScopedTempDir temp("settings-sensitivity");
    const fs::path data = temp.path() / "data";
    const std::string screen = "ui click \"Pause Menu/Settings Screen/Panel/";
    // Pause, open the settings, three steps up (1.0 -> 1.3), back, quit and confirm.
    const auto first = Play(data,
                            "0.3 key down escape\n0.35 key up escape\n"
                            "0.5 ui click \"Pause Menu/Shade/Buttons/Settings\"\n"
                            "0.6 " +
                                screen + "Sensitivity/Up\"\n0.7 " + screen +
                                "Sensitivity/Up\"\n"
                                "0.8 " +
                                screen + "Sensitivity/Up\"\n0.9 " + screen +
                                "Back\"\n"
                                "1.0 ui click \"Pause Menu/Shade/Buttons/Quit\"\n"
                                "1.1 ui click \"Pause Menu/Confirm/Yes\"\n",
                            5.0);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto frames = first.traceLines();
    ASSERT_FALSE(frames.empty());
    EXPECT_LT(frames.back()["unscaledTime"].get<double>(), 1.5) << "the confirmed quit ended the run";
    const std::string saved = ReadFile(data / "config" / "settings.json");
    EXPECT_NE(saved.find("\"mouseSensitivity\": 1.3,"), std::string::npos) << saved;

    const float faster = YawAfterTurning(data);
    const float usual = YawAfterTurning(temp.path() / "fresh");
    ASSERT_GT(std::abs(usual), 1.0f);
    EXPECT_NEAR(faster / usual, 1.3f, 0.01f);
}

TEST(Settings, ABrokenFileIsReportedKeptAsideAndTheGameGoesOn) {
    const e2e::ScopedTempDir temp("settings-broken");
    const fs::path data = temp.path();
    fs::create_directories(data / "config");
    std::ofstream(data / "config" / "settings.json") << "{\n  \"fieldOfView\": \"wide\"\n}\n";
    const auto run = Play(data, "", 0.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find((data / "config" / "settings.json").string() +
                           ":2:3: \"fieldOfView\": expected a number"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("settings.json.bad"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(data / "config" / "settings.json.bad"));
    const auto frames = run.traceLines();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()["player"]["fovWorld"].get<float>(), 100.0f) << "the default field of view";
}

TEST(Settings, TheFilesValuesApplyAndTheCommandLineWinsForItsRun) {
    const e2e::ScopedTempDir temp("settings-file");
    const fs::path data = temp.path();
    fs::create_directories(data / "config");
    const std::string file = "{\"fieldOfView\": 80, \"quality\": 1}\n";
    std::ofstream(data / "config" / "settings.json") << file;
    const auto run = Play(data, "", 0.5, "--quality 4");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frames = run.traceLines();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()["player"]["fovWorld"].get<float>(), 80.0f);
    EXPECT_NE(run.err.find("quality 4 for this run (--quality); the file keeps 1"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(data / "config" / "settings.json"), file) << "an unchanged file is not written";
}

// With touch the settings rows are a finger tall and the list scrolls: the Language row, the last,
// is out of view until the wheel or a finger's drag brings it up, and then a tap on its arrow
// switches the language (saved on Back). At 1280x720 the panel's list starts 94 pixels down, one
// line every 84; its arrow is at x 954.
TEST(Settings, WithTouchTheRowsScrollByTheWheelAndByAFingersDrag) {
    const std::string open = "0.1 window resized 1280 720\n0.3 key down escape\n0.35 key up escape\n"
                             "0.5 ui click \"Pause Menu/Shade/Buttons/Settings\"\n";
    // The tap on the last line in view (line 5, 514 to 590 pixels down) and on Back.
    const std::string tapAndBack = "1.2 window button down 1 954 552 1\n1.25 window button up 1 954 552 1\n"
                                   "1.5 window button down 1 780 654 1\n1.55 window button up 1 780 654 1\n";
    const struct {
        const char* what;
        std::string scroll;
        bool english;
    } cases[] = {
        {"not scrolled: the arrow there is another row's", "", false},
        {"the wheel", "0.7 window motion 954 300 0 0\n0.8 window wheel 0 -20 0\n", true},
        // Twice from 0.9 to 0.3 of the height: 432 pixels, five lines each, more than the eight there are.
        {"a finger's drag",
         "0.7 window finger down 1 7 0.3 0.9 0 0\n0.72 window finger move 1 7 0.3 0.6 0 -0.3\n"
         "0.74 window finger move 1 7 0.3 0.3 0 -0.3\n0.76 window finger up 1 7 0.3 0.3 0 0\n"
         "0.8 window finger down 1 8 0.3 0.9 0 0\n0.82 window finger move 1 8 0.3 0.6 0 -0.3\n"
         "0.84 window finger move 1 8 0.3 0.3 0 -0.3\n0.86 window finger up 1 8 0.3 0.3 0 0\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const e2e::ScopedTempDir temp("settings-scroll");
        const auto run = Play(temp.path(), open + c.scroll + tapAndBack, 2.0, "--touch");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string saved = ReadFile(temp.path() / "config" / "settings.json");
        EXPECT_EQ(saved.find("\"language\": \"en\"") != std::string::npos, c.english) << saved;
    }
}

} // namespace
