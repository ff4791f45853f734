#include "game/modes/TimeGame.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/EngineSystem.h"
#include "engine/platform/HostProtocol.h"
#include "game/host/ADManager.h"

namespace {

// The engine's one instance, in its system registry: it takes part in no stage of the frame.
class TimeGameState final : public engine::EngineSystem {
public:
    engine::Ref<TimeGame> instance;
};

TimeGameState& StateOf(engine::Engine& engine) {
    if (auto* state = engine.GetSystem<TimeGameState>()) {
        return *state;
    }
    return engine.AddSystem<TimeGameState>();
}

} // namespace

TimeGame* TimeGame::Instance(engine::Engine& engine) {
    auto* state = engine.GetSystem<TimeGameState>();
    return state ? state->instance.Get() : nullptr;
}

void TimeGame::OnCreate() {
    TimeGameState& state = StateOf(GetEngine());
    engine::GameObject& object = GetGameObject();
    if (!state.instance) {
        state.instance = this;
    } else {
        GetEngine().Destroy(&object);
    }
    object.MarkPersistent();
}

void TimeGame::OnFirstFrame() {
    time = static_cast<float>(GetTime().GameTime());
}

void TimeGame::OnPhysicsStep() {
    if (TargetTime <= 0.0f) {
        // Unset, it would ask for an advert on every step: none rather than fifty a second.
        if (!reportedInterval_) {
            reportedInterval_ = true;
            engine::EngineLog::Warning(
                "TimeGame \"{}\": advert interval {} s is not positive; no timed adverts",
                GetGameObject().GetName(), TargetTime);
        }
        return;
    }
    const auto now = static_cast<float>(GetTime().GameTime());
    if (now - time >= TargetTime) {
        time = now;
        ADManager::Instance(GetEngine()).ShowAD(engine::HostProtocol::kTime);
    }
}
