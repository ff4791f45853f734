// The autoplay bot in headless arena runs, read back from the trace: it walks, shoots and kills
// the nextbot; with a player's own action map that leaves its fire and movement keys unbound it
// can do neither (so it plays only through the input layer), takes off as the nextbot closes in,
// is killed all the same, and presses the respawn button; and one seed plays one game.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/input/IA_Player.h"
#include "tests/e2e/RunGame.h"

namespace {

using nlohmann::json;

struct AutoplayRun {
    int exitCode = -1;
    std::string out;
    std::vector<json> frames;
};

// `setup` may fill the data folder before the run.
template <class Setup> AutoplayRun RunAutoplay(const std::string& name, double seconds, Setup setup) {
    const auto dir = e2e::TempDir(name);
    setup(dir);
    const auto run = e2e::RunGame("--headless --scene arena --autoplay --seed 1 --seconds " +
                                  std::to_string(seconds) + " --trace - --data-dir " + dir.string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {run.exitCode, run.out, run.exitCode == 0 ? run.traceLines() : std::vector<json>{}};
}

AutoplayRun RunAutoplay(const std::string& name, double seconds) {
    return RunAutoplay(name, seconds, [](const std::filesystem::path&) {});
}

const json* Nextbot(const json& frame) {
    for (const json& bot : frame["bots"]) {
        if (bot["kind"] == "nextbot") {
            return &bot;
        }
    }
    return nullptr;
}

float Distance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

// Warnings and worse that the bot's own presses could have caused: a refused input line, a
// click on nothing, an exception in a hook.
std::vector<std::string> InputComplaints(const std::vector<json>& frames) {
    std::vector<std::string> found;
    for (const json& frame : frames) {
        for (const json& line : frame.value("log", json::array())) {
            const std::string text = line["text"];
            if (line["level"] == "exception" || text.find("input") != std::string::npos ||
                text.find("ui click") != std::string::npos) {
                if (line["level"] != "info") {
                    found.push_back(text);
                }
            }
        }
    }
    return found;
}

TEST(Autoplay, WalksShootsAndKillsTheArenaNextbot) {
    const AutoplayRun run = RunAutoplay("play", 60.0);
    ASSERT_FALSE(run.frames.empty());
    const json start = run.frames.front()["player"]["pos"];

    float farthest = 0.0f;
    int shots = 0;         // rounds gone from the magazine
    int kills = 0;         // the hit count back at 0 after hits: a death and a revive
    bool reloaded = false; // a reload started
    std::set<int> weapons; // weapons held (loot picked up changes it)
    std::optional<int> lastAmmo, lastWeapon, lastHits;
    for (const json& frame : run.frames) {
        const json& player = frame["player"];
        farthest = std::max(farthest, Distance(player["pos"], start));
        const int ammo = player["ammo"], weapon = player["weaponIndex"];
        if (lastAmmo && lastWeapon == weapon && ammo < *lastAmmo) {
            shots += *lastAmmo - ammo;
        }
        lastAmmo = ammo;
        lastWeapon = weapon;
        weapons.insert(weapon);
        reloaded = reloaded || player["reloading"].get<bool>();
        const json* bot = Nextbot(frame);
        ASSERT_NE(bot, nullptr);
        const int hits = (*bot)["currDamg"];
        if (lastHits && *lastHits > 0 && hits == 0) {
            ++kills;
        }
        lastHits = hits;
    }
    EXPECT_GT(farthest, 8.0f) << "it hardly moved";
    EXPECT_GE(shots, 3) << "it did not shoot";
    EXPECT_GE(kills, 1) << "the nextbot was never killed";
    EXPECT_TRUE(reloaded) << "it never reloaded";
    EXPECT_GT(weapons.size(), 1u) << "it picked up no weapon on the way";
    EXPECT_EQ(InputComplaints(run.frames), std::vector<std::string>{});
}

TEST(Autoplay, PlaysOnlyThroughTheInputLayerAndPressesRespawnWhenDead) {
    // The player's own map moves fire (the left button) and walking to a key the bot never
    // presses. It still looks around and presses its buttons, but cannot shoot or walk away,
    // so the nextbot that wakes 11 m ahead reaches it; only its jump still works.
    const AutoplayRun run = RunAutoplay("unbound", 12.0, [](const std::filesystem::path& dir) {
        json map = json::parse(IA_Player::kJson);
        const std::set<std::string> bots = {"<Mouse>/leftButton", "<Keyboard>/w", "<Keyboard>/a",
                                            "<Keyboard>/s", "<Keyboard>/d"};
        for (json& actionMap : map["maps"]) {
            for (json& binding : actionMap["bindings"]) {
                if (bots.count(binding.value("path", ""))) {
                    binding["path"] = "<Keyboard>/f12";
                }
            }
        }
        std::filesystem::create_directories(dir / "config");
        std::ofstream(dir / "config" / "IA_Player.inputactions") << map.dump();
    });
    ASSERT_FALSE(run.frames.empty());
    const json start = run.frames.front()["player"]["pos"];
    const int ammo = run.frames.front()["player"]["ammo"];

    std::optional<size_t> death, respawn;
    bool turned = false, tookOff = false;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const json& player = run.frames[i]["player"];
        if (!death) {
            EXPECT_LT(Distance(player["pos"], start), 0.5f) << "walked with its keys unbound";
            EXPECT_EQ(player["ammo"], ammo) << "fired with its button unbound";
            tookOff = tookOff || player["flying"].get<bool>();
            turned = turned || std::abs(player["yaw"].get<float>()) > 5.0f;
        }
        if (!death && player["dead"].get<bool>()) {
            death = i;
        }
        if (death && !respawn && !player["dead"].get<bool>()) {
            respawn = i;
        }
    }
    EXPECT_TRUE(turned) << "the look axes did nothing";
    ASSERT_TRUE(death) << "the nextbot never reached the player";
    EXPECT_TRUE(tookOff) << "it did not try to fly off the nextbot at its heels";
    ASSERT_TRUE(respawn) << "the bot did not press the respawn button";
    // The panel opens 1 s after the death; the bot presses it within half a second of that.
    const double after =
        run.frames[*respawn]["time"].get<double>() - run.frames[*death]["time"].get<double>();
    EXPECT_GE(after, 1.0);
    EXPECT_LE(after, 1.6);
    EXPECT_EQ(InputComplaints(run.frames), std::vector<std::string>{});
}

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
    // The same data folder both times: its path is in the log.
    const AutoplayRun first = RunAutoplay("same", 20.0);
    const AutoplayRun second = RunAutoplay("same", 20.0);
    ASSERT_FALSE(first.out.empty());
    EXPECT_TRUE(first.out == second.out) << "two runs of one seed differ";
}

// The yellow rooms' gate to the yard stands behind the start: seeds that walked the bot through
// it within seconds keep it in the yellow rooms, unless it is asked to take gates.
TEST(Autoplay, KeepsToTheMapItStartedOnUnlessAskedToTakeGates) {
    for (const char* seed : {"2", "5", "6"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        const auto dir = e2e::TempDir(std::string("gates-") + seed);
        const std::string common =
            std::string("--headless --scene yellow_rooms --seconds 20 --autoplay --seed ") + seed +
            " --trace - --data-dir " + dir.string();
        const auto staying = e2e::RunGame(common);
        ASSERT_EQ(staying.exitCode, 0) << staying.err;
        for (const json& frame : staying.traceLines()) {
            ASSERT_EQ(frame["scene"]["name"], "yellow_rooms") << "at " << frame["time"];
        }
        const auto exploring = e2e::RunGame(common + " --autoplay-portals");
        ASSERT_EQ(exploring.exitCode, 0) << exploring.err;
        EXPECT_EQ(exploring.traceLines().back()["scene"]["name"], "yard") << "it walks through the gate";
    }
}

} // namespace
