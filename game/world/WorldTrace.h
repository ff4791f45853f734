#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

class Interactor;
class PortalTeleport;
class TimeHandler;

// Writes the trace fields of the world pieces while they live (the latest of each kind counts):
// "interact" (what the player's interactor has in view and how often he interacted), "portal"
// (its runs, loads, the loading screen's opacity and whether its scene was missing; of a scene's
// portals, the last one walked into, else the first one made) and
// "timeSpeed" (the speed chosen on the time-speed keys and the pause flag).
class WorldTrace final : public engine::EngineSystem {
public:
    explicit WorldTrace(engine::Engine& engine);
    ~WorldTrace() override;

    static WorldTrace& Get(engine::Engine& engine);

    void Track(Interactor& interactor);
    void Track(PortalTeleport& portal);
    void Track(TimeHandler& timeHandler);
    void Write(nlohmann::json& frame) const;

private:
    engine::Engine& engine_;
    engine::Ref<Interactor> interactor_;
    std::vector<engine::Ref<PortalTeleport>> portals_;
    engine::Ref<TimeHandler> timeHandler_;
    int token_ = 0;
};

} // namespace Vantor::Tessark
