#include <CLI/CLI.hpp>

#include "app/AppModule.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/PlatformServices.h"

namespace {

// The platform area's part of the executable: the store in the data directory, and the desktop
// host set up from the command line and the host settings file in the config directory.
class PlatformModule final : public AppModule {
public:
    const char* Name() const override { return "platform"; }

    void AddOptions(CLI::App& cli) override {
        cli.add_option("--host-reward", rewardPolicy_,
                       "Rewarded videos of the desktop host: auto (reward after 3 s), never, or after=S")
            ->check([](const std::string& value) {
                return engine::DesktopHostSettings::WithRewardPolicy({}, value)
                           ? std::string()
                           : std::string("expected auto, never or after=SECONDS");
            });
        cli.add_option("--host-ads", hostAds_, "Interstitial adverts of the desktop host: overlay")
            ->check(CLI::IsMember({"overlay"}));
    }

    bool Start(AppContext& context) override {
        engine::Engine& engine = context.engine;
        engine::PlatformServices& platform = engine::PlatformServices::Get(engine);
        platform.OpenStore(context.options.dataDir); // falls back to memory, logged

        engine::DesktopHostSettings settings =
            *engine::DesktopHostSettings::WithRewardPolicy({}, rewardPolicy_);
        settings.adOverlay = hostAds_ == "overlay";
        settings = engine::DesktopHostSettings::LoadAnswers(
            std::move(settings), context.options.configDir / engine::DesktopHostSettings::kFileName);
        platform.Host().SetHost(std::make_unique<engine::DesktopHost>(std::move(settings)));

        // "host <object> <operation> [text...]": a message as the host would send it.
        engine.GetScriptRouter().Register("host", [&platform](const engine::ScriptEvent& event) {
            std::string text;
            for (size_t i = 2; i < event.args.size(); ++i) {
                text += (i > 2 ? " " : "") + event.args[i];
            }
            platform.Host().SendToGame(event.args[0], event.args[1], std::move(text));
        });
        return true;
    }

private:
    std::string rewardPolicy_ = "auto";
    std::string hostAds_;
};

} // namespace

std::unique_ptr<AppModule> MakePlatformModule() {
    return std::make_unique<PlatformModule>();
}
