#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/RunGame.h"
#include "tests/support/LossyRelay.h"

namespace {

// A UDP port free now (another process may take it before the server does; rare on a test machine).
uint16_t FreeUdpPort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

// A dedicated server and four clients on loopback, all headless: every client joins, learns that
// four play, and follows the server's round (its clock, the characters, the players' bodies). One
// client is killed (SIGKILL, no goodbye) mid-round: the server drops it after its time-out and the
// others play on with three.
TEST(NetPlay, FourClientsJoinADedicatedServerAndOneKilledLeavesTheRound) {
    const e2e::ScopedTempDir dir("net-play");
    const std::string port = std::to_string(FreeUdpPort());
    const std::string game = (e2e::BinaryDir() / "paperchase").string();
    const auto client = [&](int i, int seconds) {
        const std::string n = std::to_string(i);
        return game + " --headless --connect 127.0.0.1:" + port + " --name Player" + n +
               " --scene menu --seconds " + std::to_string(seconds) + " --trace " +
               (dir.path() / ("client" + n + ".jsonl")).string() + " --data-dir " +
               (dir.path() / ("c" + n)).string() + " 2>/dev/null";
    };
    std::string script =
        game + " --headless --serve " + port + " --scene yellow_rooms --seconds 19 --trace " +
        (dir.path() / "server.jsonl").string() + " --data-dir " + (dir.path() / "s").string() + " 2>" +
        (dir.path() / "server.err").string() + " & sleep 1; ";
    for (int i = 0; i < 3; ++i) {
        script += client(i, 17) + " & ";
    }
    script += client(3, 60) + " & victim=$!; sleep 4; kill -9 $victim; wait";
    const e2e::RunResult run = e2e::RunShell(script);
    ASSERT_EQ(run.exitCode, 0);

    const auto server = ReadTrace(dir.path() / "server.jsonl");
    ASSERT_FALSE(server.empty());
    int most = 0;
    for (const auto& frame : server) {
        most = std::max(most, frame["net"]["players"].get<int>());
        EXPECT_EQ(frame["net"]["role"], "server");
    }
    EXPECT_EQ(most, 4);
    for (int i = 0; i < 3; ++i) {
        const auto frames = ReadTrace(dir.path() / ("client" + std::to_string(i) + ".jsonl"));
        ASSERT_FALSE(frames.empty()) << i;
        const nlohmann::json& last = frames.back()["net"];
        EXPECT_EQ(last["role"], "client");
        EXPECT_EQ(last["status"], "joined") << i;
        int seen = 0, firstSecondsLeft = -1;
        bool threeAfterFour = false; // the killed one gone while this one still played
        for (const auto& frame : frames) {
            const int players = frame["net"]["players"].get<int>();
            seen = std::max(seen, players);
            threeAfterFour = threeAfterFour || (seen == 4 && players == 3);
            if (firstSecondsLeft < 0 && frame["net"]["secondsLeft"].get<int>() > 0) {
                firstSecondsLeft = frame["net"]["secondsLeft"].get<int>();
            }
        }
        EXPECT_EQ(seen, 4) << i;
        EXPECT_TRUE(threeAfterFour) << i;
        // The server's clock, as the snapshots carry it.
        EXPECT_GT(firstSecondsLeft, last["secondsLeft"].get<int>()) << i;
        EXPECT_GT(last["entities"].get<int>(), last["players"].get<int>()) << i; // characters and bodies
        EXPECT_GE(last["playersAlive"].get<int>(), 0) << i;
        EXPECT_LT(last["snapshotAgeMs"].get<int>(), 500) << i;
        EXPECT_TRUE(last["dropped"].empty()) << last.dump();
    }
}

// Two clients through a bad network (150 ms round trip, 20 ms of jitter, 5 % lost, 2 %
// duplicated): both join and follow the server's round, and nothing they receive is dropped as
// forged or out of order (the transport resends what is reliable and drops late snapshots itself).
TEST(NetPlay, ClientsFollowTheRoundThroughALossyNetwork) {
    const e2e::ScopedTempDir dir("net-lossy");
    const uint16_t serverPort = FreeUdpPort();
    testing_support::LossyRelay relay(serverPort, {0.05, 0.02, 75, 20});
    const std::string game = (e2e::BinaryDir() / "paperchase").string();
    std::string script = game + " --headless --serve " + std::to_string(serverPort) +
                         " --scene yard --seconds 12 --data-dir " + (dir.path() / "s").string() +
                         " >/dev/null 2>&1 & sleep 1; ";
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        script += game + " --headless --connect 127.0.0.1:" + std::to_string(relay.Port()) +
                  " --scene menu --seconds 10 --trace " + (dir.path() / ("client" + n + ".jsonl")).string() +
                  " --data-dir " + (dir.path() / ("c" + n)).string() + " 2>/dev/null & ";
    }
    script += "wait";
    ASSERT_EQ(e2e::RunShell(script).exitCode, 0);
    for (int i = 0; i < 2; ++i) {
        const auto frames = ReadTrace(dir.path() / ("client" + std::to_string(i) + ".jsonl"));
        ASSERT_FALSE(frames.empty()) << i;
        int seen = 0, firstSecondsLeft = -1, lastRtt = 0;
        for (const auto& frame : frames) {
            seen = std::max(seen, frame["net"]["players"].get<int>());
            if (firstSecondsLeft < 0 && frame["net"]["secondsLeft"].get<int>() > 0) {
                firstSecondsLeft = frame["net"]["secondsLeft"].get<int>();
            }
            lastRtt = frame["net"]["rttMs"].get<int>();
        }
        const nlohmann::json& last = frames.back()["net"];
        EXPECT_EQ(last["status"], "joined") << i;
        EXPECT_EQ(seen, 2) << i;
        EXPECT_GT(firstSecondsLeft, last["secondsLeft"].get<int>()) << i;
        EXPECT_GT(last["entities"].get<int>(), 0) << i;
        EXPECT_GE(lastRtt, 100) << "the relay's delay is on the round trip";
        EXPECT_TRUE(last["dropped"].empty()) << last.dump();
    }
    EXPECT_GT(relay.Dropped(), 0u);
}

TEST(NetPlay, TheCommandLineRefusesWhatCannotWork) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --connect nowhere --frames 1", "HOST:PORT"},
        {"--headless --connect 127.0.0.1:0 --frames 1", "port"},
        {"--headless --serve 70000 --frames 1", "--serve"},
        {"--headless --serve 27960 --connect 127.0.0.1:27960 --frames 1", "exclude"},
    };
    for (const Case& c : cases) {
        const e2e::RunResult run = e2e::RunGame(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
    }
}

} // namespace
