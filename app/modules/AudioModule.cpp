#include <string>

#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {

// The camera that hears: of the active cameras that draw the world (not an overlay that only
// clears depth, like the held weapon's), the one drawn first.
engine::GameObject* ActiveWorldCamera(engine::Engine& engine) {
    engine::Camera* best = nullptr;
    for (engine::Camera* camera : engine.FindAll<engine::Camera>()) {
        if (!camera->clearDepthOnly && (!best || camera->depth < best->depth)) {
            best = camera;
        }
    }
    return best ? &best->GetGameObject() : engine.FindObject("Main Camera");
}

// The audio area's part of the executable: the sound device in a window run, the loopback mix
// (same playing states, nothing heard) headless; the listener on the active camera. Each trace
// line names the clips that began to sound in the frame and, from the loopback mix, the
// frame's output peak. A headless run that neither traces nor records has no one to read its
// mix: it mixes at the unheard rate, a quarter of the work (autoplay soaks and benchmarks).
class AudioModule final : public AppModule {
    static engine::AudioSystem::Output OutputFor(const AppOptions& options) {
        using Output = engine::AudioSystem::Output;
        if (!options.headless) {
            return Output::Device;
        }
        const bool mixRead = !options.tracePath.empty() || !options.recordPath.empty();
        return mixRead ? Output::Loopback : Output::UnheardLoopback;
    }

public:
    const char* Name() const override { return "audio"; }

    bool Start(AppContext& context) override {
        engine::AudioSystem* audio = context.engine.GetSystem<engine::AudioSystem>();
        if (!audio) {
            audio =
                &context.engine.AddSystem<engine::AudioSystem>(context.engine, OutputFor(context.options));
        }
        audio->SetListenerFinder(ActiveWorldCamera);
        context.engine.GetTrace().Add([audio](nlohmann::json& frame) {
            nlohmann::json started = nlohmann::json::array();
            for (const engine::Ref<engine::AudioClip>& clip : audio->ClipsStartedLastFrame()) {
                started.push_back(clip ? clip->GetName() : std::string());
            }
            nlohmann::json field{{"started", std::move(started)}};
            if (audio->IsLoopback()) {
                field["peak"] = audio->LastRenderedPeak();
            }
            frame["audio"] = std::move(field);
        });
        return true;
    }
};

} // namespace

std::unique_ptr<AppModule> MakeAudioModule() {
    return std::make_unique<AudioModule>();
}
