// The menu as a player goes through it, headless from a fresh data folder: coins for a video,
// the weapon set, the loading screen, the chase map with the bought weapon in hand; and a game
// killed right after a purchase keeps the coins and the purchase.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "tests/e2e/RunGame.h"

namespace {

std::filesystem::path Script(const std::filesystem::path& dir, const std::string& text) {
    const auto file = dir / "menu.txt";
    std::ofstream(file) << text;
    return file;
}

const nlohmann::json* Menu(const nlohmann::json& frame) {
    return frame.contains("menu") ? &frame["menu"] : nullptr;
}

TEST(MenuFlow, AVideosCoinsBuyTheWeaponSetAndTheChaseMapStartsWithIt) {
    e2e::ScopedTempDir dir("menu-flow");
    const auto script = Script(dir.path(), "0.1 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                                           "3.5 ui click \"Menu Canvas/Shop/Buy Weapon\"\n"
                                           "3.6 ui click \"Menu Canvas/BuyScuPanl/OK\"\n"
                                           "3.7 ui click \"Menu Canvas/Start\"\n");
    const auto run = e2e::RunGame("--headless --seed 4 --dt 0.05 --seconds 15.5 --trace - --input " +
                                  script.string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frames = run.traceLines();
    ASSERT_FALSE(frames.empty());
    ASSERT_NE(Menu(frames.front()), nullptr);
    EXPECT_EQ((*Menu(frames.front()))["moneyText"], "0") << "a fresh store";

    bool paid = false, bought = false, loadingSeen = false, fullBar = false;
    std::optional<size_t> chase;
    for (size_t i = 0; i < frames.size() && !chase; ++i) {
        const nlohmann::json& frame = frames[i];
        if (frame["scene"]["index"] != 0) {
            chase = i;
            break;
        }
        const nlohmann::json& menu = *Menu(frame);
        paid |= menu["money"] == 100 && menu["moneyText"] == "100";
        if (menu["panel"] == "BuyScuPanl") {
            bought = true;
            EXPECT_EQ(menu["moneyText"], "0");
        }
        if (menu["loading"] == true) {
            loadingSeen = true;
            fullBar |= menu["loadingFill"].get<double>() >= 1.0;
            EXPECT_EQ(menu["currMap"], 2);
        }
    }
    EXPECT_TRUE(paid);
    EXPECT_TRUE(bought);
    EXPECT_TRUE(loadingSeen);
    EXPECT_TRUE(fullBar);
    ASSERT_TRUE(chase.has_value()) << "the chosen map never started";
    const nlohmann::json& first = frames[*chase];
    EXPECT_EQ(first["scene"]["name"], "yellow_rooms");
    // 0.1 per second of game time: the map comes 10 s after the press at 3.7 s.
    EXPECT_NEAR(first["time"].get<double>(), 13.7, 0.2);
    const nlohmann::json& later = frames.back();
    ASSERT_TRUE(later.contains("player"));
    EXPECT_EQ(later["player"]["weaponIndex"], 4);
    EXPECT_TRUE(later.contains("level"));
    EXPECT_FALSE(later.contains("menu"));
}

// The game as a child whose trace we read frame by frame, so it can be killed at a chosen frame.
struct Child {
    pid_t pid = -1;
    FILE* trace = nullptr;
    explicit Child(const std::string& arguments) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            const std::string command =
                "exec " + (e2e::BinaryDir() / "paperchase").string() + " " + arguments + " 2>/dev/null";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        trace = ::fdopen(pipeFds[0], "r");
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (trace) {
            std::fclose(trace);
        }
    }
    std::optional<nlohmann::json> NextFrame() {
        std::string line;
        for (int c; trace && (c = std::fgetc(trace)) != EOF;) {
            if (c == '\n') {
                return nlohmann::json::parse(line);
            }
            line.push_back(static_cast<char>(c));
        }
        return std::nullopt;
    }
    // SIGKILL, as a phone ends an app it needs the memory of; true when the signal ended it.
    bool Kill() {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

TEST(MenuFlow, AGameKilledRightAfterAPurchaseKeepsTheCoinsAndThePurchase) {
    e2e::ScopedTempDir dir("menu-kill");
    // Two videos asked for; the first answer pays both. Then the weapon set, and the run would
    // go on for a long while.
    const auto script = Script(dir.path(), "0.1 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                                           "0.2 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                                           "3.6 ui click \"Menu Canvas/Shop/Buy Weapon\"\n");
    {
        Child game("--headless --seed 2 --dt 0.05 --seconds 600 --trace - --input " + script.string() +
                   " --data-dir " + dir.path().string());
        ASSERT_GT(game.pid, 0);
        bool killed = false;
        while (auto frame = game.NextFrame()) {
            const nlohmann::json* menu = Menu(*frame);
            ASSERT_NE(menu, nullptr);
            if ((*menu)["panel"] == "BuyScuPanl") {
                EXPECT_EQ((*menu)["money"], 100);
                killed = game.Kill();
                break;
            }
            ASSERT_LT((*frame)["time"].get<double>(), 10.0) << "the purchase never happened";
        }
        ASSERT_TRUE(killed);
    }
    {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open(dir.path() / "store.sqlite"));
        EXPECT_EQ(store.GetInt("Money"), 100);
        EXPECT_EQ(store.GetInt("BuyWeapon"), 1);
    }
    // The next game still has it; the menu after it shows the coins and withdraws the purchase.
    const auto game = e2e::RunGame("--headless --scene yellow_rooms --frames 2 --trace - --data-dir " +
                                   dir.path().string());
    ASSERT_EQ(game.exitCode, 0) << game.err;
    EXPECT_EQ(game.traceLines().back()["player"]["weaponIndex"], 4);
    const auto menu = e2e::RunGame("--headless --frames 2 --trace - --data-dir " + dir.path().string());
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    EXPECT_EQ(menu.traceLines().back()["menu"]["moneyText"], "100");
    engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path() / "store.sqlite"));
    EXPECT_EQ(store.GetInt("BuyWeapon"), 0);
}

// The coin pop-up is modal: clicks at "Start" and "My nextbots" under it do nothing, Esc closes
// it, and then "Start" works. Window pixels of the headless 1280x720 canvas.
TEST(MenuFlow, TheCoinPopUpTakesEveryClickUntilEscClosesIt) {
    e2e::ScopedTempDir dir("menu-pop-up");
    const auto click = [](double at, int x, int y) {
        return std::to_string(at) + " window motion " + std::to_string(x) + " " + std::to_string(y) +
               " 0 0\n" + std::to_string(at) + " window button down 1 " + std::to_string(x) + " " +
               std::to_string(y) + " 1\n" + std::to_string(at + 0.05) + " window button up 1 " +
               std::to_string(x) + " " + std::to_string(y) + " 1\n";
    };
    const auto script = Script(
        dir.path(), "0.1 ui click \"Menu Canvas/Shop/Buy Weapon\"\n" + click(0.3, 1070, 655) + // Start
                        click(0.5, 1110, 196) +                                                // My nextbots
                        "0.8 window key down escape\n0.85 window key up escape\n" + click(1.0, 1070, 655));
    const auto run = e2e::RunGame("--headless --seed 4 --dt 0.05 --seconds 1.5 --trace - --input " +
                                  script.string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string panelAt09;
    bool loadingUnderPopUp = false, loadingAfter = false;
    for (const nlohmann::json& frame : run.traceLines()) {
        const nlohmann::json& menu = *Menu(frame);
        const double time = frame["unscaledTime"].get<double>();
        if (time > 0.15 && time < 0.75) {
            EXPECT_EQ(menu["panel"], "NoMoneyPanl") << "at " << time;
            loadingUnderPopUp |= menu["loading"].get<bool>();
        } else if (time < 0.95) {
            panelAt09 = menu["panel"];
        } else {
            loadingAfter |= menu["loading"].get<bool>();
        }
    }
    EXPECT_FALSE(loadingUnderPopUp) << "Start under the pop-up took a click";
    EXPECT_EQ(panelAt09, "") << "Esc closes the pop-up";
    EXPECT_TRUE(loadingAfter) << "Start works once it is closed";
}

} // namespace

namespace {

// Seconds of flight with jump held from 1 s on, on a chase map, with or without bought flight.
double SecondsOfFlight(const std::string& scene, bool bought) {
    e2e::ScopedTempDir dir("fly-" + scene + (bought ? "-bought" : ""));
    {
        engine::KeyValueStore store;
        EXPECT_TRUE(store.Open(dir.path() / "store.sqlite"));
        EXPECT_TRUE(store.SetInt("BuyFly", bought ? 1 : 0));
    }
    const auto script = Script(dir.path(), "1.0 key down space\n14.0 key up space\n");
    const auto run =
        e2e::RunGame("--headless --scene " + scene + " --seed 3 --seconds 14 --trace - --input " +
                     script.string() + " --data-dir " + dir.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    double flying = 0.0;
    for (const nlohmann::json& frame : run.traceLines()) {
        if (frame["player"]["flying"].get<bool>()) {
            flying += frame["dt"].get<double>();
        }
    }
    return flying;
}

TEST(MenuFlow, BoughtFlightOnAChaseMapFliesLongerThanTheMapsOwnStart) {
    for (const std::string scene : {"yellow_rooms", "yard", "office", "supermarket", "school"}) {
        SCOPED_TRACE(scene);
        // Full energy drains in 10 s; the maps start at 0.3 of it.
        EXPECT_NEAR(SecondsOfFlight(scene, true), 10.0, 0.2);
        EXPECT_NEAR(SecondsOfFlight(scene, false), 3.0, 0.2);
    }
}

} // namespace

namespace {

// The menu as heard through the headless loopback mix: its tune from the start and through the
// loading screen, a click for each button, the buzz of a purchase without coins, the coin of a
// paid video and the chime of a purchase.
TEST(MenuFlow, TheMenuItsButtonsAndItsLoadingScreenAreHeard) {
    e2e::ScopedTempDir dir("menu-sounds");
    const auto script = Script(dir.path(), "0.1 ui click \"Menu Canvas/Shop/Buy Weapon\"\n"
                                           "0.3 ui click \"Menu Canvas/NoMoneyPanl/OK\"\n"
                                           "0.5 ui click \"Menu Canvas/Shop/Watch Video\"\n"
                                           "4.0 ui click \"Menu Canvas/Shop/Buy Fly\"\n"
                                           "4.2 ui click \"Menu Canvas/BuyScuPanl/OK\"\n"
                                           "4.5 ui click \"Menu Canvas/Start\"\n");
    const auto run = e2e::RunGame("--headless --seed 4 --seconds 9 --trace - --input " + script.string() +
                                  " --data-dir " + dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> started;
    float loudestWhileLoading = 0.0f;
    for (const nlohmann::json& frame : run.traceLines()) {
        for (const auto& clip : frame["audio"]["started"]) {
            if (clip.get<std::string>().starts_with("Menu ")) {
                started.push_back(clip.get<std::string>());
            }
        }
        if (frame["unscaledTime"].get<double>() > 7.0 && frame["menu"]["loading"] == true) {
            loudestWhileLoading = std::max(loudestWhileLoading, frame["audio"]["peak"].get<float>());
        }
    }
    const std::vector<std::string> expected{"Menu Music", "Menu Click", "Menu Denied", "Menu Click",
                                            "Menu Click", "Menu Coin",  "Menu Click",  "Menu Purchase",
                                            "Menu Click", "Menu Click"};
    EXPECT_EQ(started, expected);
    EXPECT_GT(loudestWhileLoading, 0.05f) << "the loading screen is silent";
}

} // namespace
