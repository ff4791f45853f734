#include "app/AppModule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace {

// The audio area's part of the executable: the sound device in a window run, the loopback mix
// (same playing states, nothing heard) headless.
class AudioModule final : public AppModule {
public:
    const char* Name() const override { return "audio"; }

    bool Start(AppContext& context) override {
        if (!context.engine.GetSystem<engine::AudioSystem>()) {
            context.engine.AddSystem<engine::AudioSystem>(
                context.engine, context.options.headless ? engine::AudioSystem::Output::Loopback
                                                         : engine::AudioSystem::Output::Device);
        }
        return true;
    }
};

} // namespace

std::unique_ptr<AppModule> MakeAudioModule() {
    return std::make_unique<AudioModule>();
}
