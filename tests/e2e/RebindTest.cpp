// The player's own keys through the real executable: a key rebound on the controls page moves
// the player, in that run and the next one; a broken override file leaves the built-in keys.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/RunGame.h"

namespace {

e2e::RunResult Play(const std::filesystem::path& dir, const std::string& script, double seconds) {
    std::ofstream(dir / "input.txt") << script;
    return e2e::RunGame("--headless --scene testmap --seed 3 --seconds " + std::to_string(seconds) +
                        " --input " + (dir / "input.txt").string() + " --trace - --data-dir " + dir.string());
}

// How far forward (towards -z... any direction) the player went between the first and last frame.
double Walked(const e2e::RunResult& run) {
    const auto frames = run.traceLines();
    if (frames.empty()) {
        return 0.0;
    }
    const auto& a = frames.front()["player"]["pos"];
    const auto& b = frames.back()["player"]["pos"];
    return std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
}

std::string LogText(const e2e::RunResult& run) {
    std::string text;
    for (const auto& frame : run.traceLines()) {
        for (const auto& line : frame["log"]) {
            text += line["text"].get<std::string>() + "\n";
        }
    }
    return text;
}

TEST(Rebind, AKeyReboundOnTheControlsPageMovesThePlayerAndIsKeptForTheNextRun) {
    const e2e::ScopedTempDir temp("rebind-move");
    const auto run = Play(temp.path(),
                          "0.5 host \"Pause Menu\" Pause\n"
                          "0.6 ui click \"Pause Menu/Shade/Buttons/Settings\"\n"
                          "0.7 ui click \"Pause Menu/Settings Screen/Panel/Controls\"\n"
                          "0.8 ui click \"Pause Menu/Settings Screen/Controls/Movement up/Key\"\n"
                          "0.9 key down k\n1.0 key up k\n"
                          "1.1 key down escape\n1.15 key up escape\n" // leaves the controls page only
                          "1.2 ui click \"Pause Menu/Settings Screen/Panel/Back\"\n"
                          "1.3 ui click \"Pause Menu/Shade/Buttons/Resume\"\n"
                          "1.5 key down k\n3.0 key up k\n",
                          3.2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(Walked(run), 3.0) << "k walks forward once rebound";
    std::ifstream file(temp.path() / "config" / "input-overrides.json");
    std::stringstream saved;
    saved << file.rdbuf();
    EXPECT_NE(saved.str().find("\"<Keyboard>/k\""), std::string::npos) << saved.str();

    const auto next = Play(temp.path(), "0.2 key down k\n1.5 key up k\n", 1.6);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_GT(Walked(next), 2.0) << "the next run reads the player's keys";
    const auto old = Play(temp.path(), "0.2 key down w\n1.5 key up w\n", 1.6);
    EXPECT_LT(Walked(old), 0.1) << "w no longer walks";
}

// Clicks on the controls page as a mouse sends them: the one that starts a capture is no answer
// even when its press and release fall in one frame, and a click during a capture binds the
// mouse button without pressing the button under it (here Reload's, which would start a capture
// of its own). At 1280x720 Jump's key button is at (306, 585), Reload's at (306, 483).
TEST(Rebind, ClicksStartACaptureOrAnswerItNeverBoth) {
    const std::string open = "0.2 window key down escape\n0.25 window key up escape\n"
                             "0.35 ui click \"Pause Menu/Shade/Buttons/Settings\"\n"
                             "0.45 ui click \"Pause Menu/Settings Screen/Panel/Controls\"\n";
    const auto click = [](double down, double up, int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return std::to_string(down - 0.05) + " window motion " + at + " 0 0\n" + std::to_string(down) +
               " window button down 1 " + at + " 1\n" + std::to_string(up) + " window button up 1 " + at +
               " 1\n";
    };
    struct Case {
        const char* what;
        std::string script;
        std::string jump; // Jump's binding saved at the end
    };
    const Case cases[] = {
        {"a one-frame click starts the capture, a key answers it",
         click(0.6, 0.6, 306, 585) + "0.9 window key down k\n0.95 window key up k\n", "<Keyboard>/k"},
        {"a slow click starts it, a one-frame click over another row answers it",
         click(0.6, 0.65, 306, 585) + click(0.8, 0.8, 306, 483) +
             "1.0 window key down k\n1.05 window key up k\n",
         "<Mouse>/leftButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const e2e::ScopedTempDir temp("rebind-click");
        const auto run = Play(temp.path(), open + c.script, 1.3);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ifstream file(temp.path() / "config" / "input-overrides.json");
        const auto saved = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(saved.is_object()) << "nothing was rebound";
        ASSERT_EQ(saved["bindings"].size(), 1u) << saved.dump();
        EXPECT_EQ(saved["bindings"][0]["action"], "Jump");
        EXPECT_EQ(saved["bindings"][0]["path"], c.jump);
    }
}

TEST(Rebind, ABrokenOverrideFileFallsBackToTheBuiltInKeysWithAMessage) {
    const struct {
        const char* name;
        const char* text;
        const char* said;
    } cases[] = {
        {"cut short", "{\"version\": 1, \"bindings\": [{\"id\": ", "input-overrides.json:1:"},
        {"foreign", "{\"fieldOfView\": 90}", "not an input override file"},
        {"wrong version", "{\"version\": 7, \"bindings\": []}", "version 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::ScopedTempDir temp("rebind-broken");
        std::filesystem::create_directories(temp.path() / "config");
        std::ofstream(temp.path() / "config" / "input-overrides.json") << c.text;
        const auto run = Play(temp.path(), "0.2 key down w\n1.5 key up w\n", 1.6);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_GT(Walked(run), 2.0) << "the built-in w still walks";
        const std::string log = LogText(run);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_NE(log.find("built-in keys are used"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "config" / "input-overrides.json.bad"));
    }
}

} // namespace
