// `--resource-log S`: every S seconds of unscaled time, a log line with what the run holds —
// live engine objects, sound sources, and the meshes and pictures on the GPU (window runs). Soak
// runs (scripts/soak.sh) read these lines to see that nothing grows round after round; the
// process's own memory they read from outside.

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSystem.h"

namespace {

class ResourceModule final : public AppModule {
public:
    const char* Name() const override { return "resources"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options
            .Add("--resource-log", &interval_,
                 "Log what the run holds (objects, sound sources, GPU meshes and pictures) every S "
                 "seconds of unscaled time")
            .TypeName("S")
            .Checked(ModuleOptions::NumberIn(0.001, 1e9));
    }

    void AfterFrame(AppContext& context) override {
        if (interval_ <= 0.0) {
            return;
        }
        engine::Engine& engine = context.engine;
        const double now = engine.GetTime().UnscaledTime();
        if (now < next_) {
            return;
        }
        next_ = now + interval_;
        const engine::RenderBackend* backend = engine::RenderSystem::Get(engine).GetBackend();
        engine::EngineLog::Info(
            "Resources: {} objects, {} sound sources, {} GPU meshes, {} GPU pictures",
            engine::ObjectRegistry::LiveCount(), engine.FindAll<engine::AudioSource>(true).size(),
            backend ? backend->GpuMeshCount() : 0, backend ? backend->GpuTextureCount() : 0);
    }

private:
    double interval_ = 0.0; // 0: off
    double next_ = 0.0;
};

} // namespace

std::unique_ptr<AppModule> MakeResourceModule() {
    return std::make_unique<ResourceModule>();
}
