#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"

namespace {

// The anim area's part of the executable: the animation system joins the frame from the start
// (so its place among the systems does not depend on which scene first uses it), and the trace
// gets the number of animated components of each frame.
class AnimModule final : public AppModule {
public:
    const char* Name() const override { return "anim"; }

    bool Start(AppContext& context) override {
        engine::AnimationSystem& system = engine::AnimationSystem::Get(context.engine);
        context.engine.GetTrace().Add(
            [&system](nlohmann::json& frame) { frame["animated"] = system.ActiveCount(); });
        return true;
    }
};

} // namespace

std::unique_ptr<AppModule> MakeAnimModule() {
    return std::make_unique<AnimModule>();
}
