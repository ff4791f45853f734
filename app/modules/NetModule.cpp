/*
 * Hosts, joins or searches for a networked game as the command line asks. AddOptions checks single
 * values, then Start refuses combinations that cannot go together and picks one path: a one-second
 * search, a server or a client. Only the server and client paths set paced_, which makes
 * AfterFrame hold the frames to a schedule counted from start_. WantsQuit ends the run after a
 * search or once the client's connection is closed, and Stop prints the reason for such a closing.
 */
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "engine/core/Engine.h"
#include "engine/net/LanSearch.h"
#include "engine/net/NetAddress.h"
#include "game/net/NetClient.h"
#include "game/net/NetServer.h"

namespace {

// `--serve PORT` and `--connect HOST:PORT`: play together. Without either nothing of the
// network runs, so a single-player run is exactly what it was. Both pace the frames to the
// clock (a headless run otherwise runs as fast as it can, and the other end measures time).
class NetModule final : public AppModule {
public:
    const char* Name() const override { return "net"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options
            .Add("--serve", &servePort_,
                 "Serve play together on this UDP port (a dedicated server: with --headless)")
            .TypeName("PORT")
            .Checked(ModuleOptions::WholeNumberIn(1, 65535));
        options.Add("--connect", &connectTo_, "Join the play-together server at HOST:PORT")
            .TypeName("HOST:PORT")
            .Checked([](const std::string& value) {
                std::string error;
                // An empty string accepts the value; otherwise the parser's reason goes back to
                // the user. Start parses the text again, since only the text is kept.
                return engine::NetAddress::Parse(value, error) ? std::string() : error;
            });
        options.Add("--find-games", &findGames_,
                    "List the play-together games on the local network (1 s of answers) and exit");
        options.Add("--name", &name_, "The player's name shown to the others (at most 24 bytes)")
            .TypeName("NAME");
    }

    bool Start(AppContext& context) override {
        // Zero stands for no --serve here and below, because the option itself takes only 1 to
        // 65535.
        if (servePort_ != 0 && !connectTo_.empty()) {
            std::cerr << "paperchase: --serve and --connect exclude each other\n";
            return false;
        }
        if (servePort_ != 0 && !context.options.headless) {
            std::cerr << "paperchase: --serve runs a dedicated server without a window: add --headless\n";
            return false;
        }
        std::string error;
        // The search returns before paced_ is set, so AfterFrame adds no delay to a run that is
        // about to quit.
        if (findGames_) {
            return FindGames();
        }
        if (servePort_ != 0) {
            if (!net::NetServer::Start(context.engine, static_cast<uint16_t>(servePort_), name_,
                                       engine::kLanDiscoveryPort, error)) {
                std::cerr << "paperchase: --serve " << servePort_ << ": " << error << "\n";
                return false;
            }
        } else if (!connectTo_.empty()) {
            const auto address = engine::NetAddress::Parse(connectTo_, error);
            // An address that does not parse gives a null client just as a failed start does; the
            // message below prints error for both.
            client_ = address ? net::NetClient::Start(context.engine, *address, name_, error) : nullptr;
            if (!client_) {
                std::cerr << "paperchase: --connect " << connectTo_ << ": " << error << "\n";
                return false;
            }
        } else {
            return true;
        }
        paced_ = true;
        // A fixed step also sets the pace: a dt of 0.02 gives 50 frames a second.
        frameSeconds_ = context.options.dt > 0.0 ? context.options.dt : 1.0 / 60.0;
        start_ = std::chrono::steady_clock::now();
        return true;
    }

    void AfterFrame(AppContext&) override {
        if (!paced_) {
            return;
        }
        ++frames_;
        // Each deadline is counted from start_, not from the last frame, so oversleeping does not
        // add up. At 1/60 s the 90th frame is due 1.5 s after the start. A frame past its deadline
        // does not wait, and later ones run without sleeping until the schedule is caught up.
        std::this_thread::sleep_until(start_ +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(frames_ * frameSeconds_)));
    }

    bool WantsQuit() const override {
        return found_ || (client_ != nullptr && client_->GetStatus() == net::NetClient::Status::Closed);
    }

    void Stop(AppContext&) override {
        if (client_ != nullptr && client_->GetStatus() == net::NetClient::Status::Closed) {
            std::cerr << "paperchase: 服务器已断开 Server disconnected: " << client_->CloseMessage() << "\n";
        }
    }

private:
    // One line per game found: "HOST:PORT<TAB>SCENE<TAB>PLAYERS/MOST<TAB>NAME" on stdout.
    bool FindGames() {
        std::string error;
        auto search = engine::LanSearch::Start(engine::kLanDiscoveryPort, error);
        if (!search) {
            std::cerr << "paperchase: --find-games: " << error << "\n";
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            search->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (const engine::LanGame& game : search->Games()) {
            std::cout << game.host << ":" << game.port << "\t" << game.scene << "\t" << int{game.players}
                      << "/" << int{game.maxPlayers} << "\t" << game.name << "\n";
        }
        std::cout.flush();
        // Set even when no game answered, so that WantsQuit ends the run either way.
        found_ = true;
        return true;
    }

    bool findGames_ = false;
    bool found_ = false;
    long servePort_ = 0;
    std::string connectTo_;
    std::string name_;
    net::NetClient* client_ = nullptr;
    bool paced_ = false;
    double frameSeconds_ = 1.0 / 60.0;
    long frames_ = 0;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

std::unique_ptr<AppModule> MakeNetModule() {
    return std::make_unique<NetModule>();
}
