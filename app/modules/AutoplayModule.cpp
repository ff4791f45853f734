#include <memory>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/EngineLog.h"

namespace {

// `--autoplay`: a bot plays the player through the input layer, for demos, soak runs and
// benchmarks. Its controls go in before each frame, after the input script's events for that
// frame, so a script can still press what it likes on top.
class AutoplayModule final : public AppModule {
public:
    const char* Name() const override { return "autoplay"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options.Add("--autoplay", &enabled_, "A bot plays the player (walks, shoots, flies off, respawns)");
        options.Add("--autoplay-portals", &portals_,
                    "The autoplay bot walks through gates to other maps (it keeps to its map otherwise)");
    }

    bool Start(AppContext& context) override {
        if (enabled_) {
            bot_ = std::make_unique<autoplay::AutoplayBot>(context.engine, context.options.seed);
            bot_->SetAvoidPortals(!portals_);
            engine::EngineLog::Info("Autoplay: a bot plays the player");
        }
        return true;
    }

    void BeforeFrame(AppContext&) override {
        if (bot_) {
            bot_->BeforeFrame();
        }
    }

    void Stop(AppContext&) override { bot_.reset(); }

private:
    bool enabled_ = false;
    bool portals_ = false;
    std::unique_ptr<autoplay::AutoplayBot> bot_;
};

} // namespace

std::unique_ptr<AppModule> MakeAutoplayModule() {
    return std::make_unique<AutoplayModule>();
}
