/*
 * Adds game state to the engine's trace frames. Objects handed to Track are held by reference, and
 * the hook set up in the constructor passes each frame's JSON to Write, which looks every
 * reference up again and leaves out the field of an object that is gone.
 */
#include "game/world/WorldTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/interaction/Interactable.h"
#include "game/interaction/Interactor.h"
#include "game/interaction/PortalTeleport.h"
#include "game/world/TimeHandler.h"

namespace Vantor::Tessark {

WorldTrace::WorldTrace(engine::Engine& engine) : engine_(engine) {
    // The hook captures `this`, so the destructor has to remove it by this token before the object
    // goes.
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

WorldTrace::~WorldTrace() {
    engine_.GetTrace().Remove(token_);
}

// Creates the system at the first call; later calls find that one, so the hook is added once.
WorldTrace& WorldTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<WorldTrace>()) {
        return *trace;
    }
    return engine.AddSystem<WorldTrace>(engine);
}

void WorldTrace::Track(Interactor& interactor) {
    interactor_ = &interactor;
}
void WorldTrace::Track(PortalTeleport& portal) {
    // Portals of scenes gone are dropped as new ones come.
    std::erase_if(portals_, [](const engine::Ref<PortalTeleport>& old) { return !old; });
    portals_.emplace_back(&portal);
}
void WorldTrace::Track(TimeHandler& timeHandler) {
    timeHandler_ = &timeHandler;
}

void WorldTrace::Write(nlohmann::json& frame) const {
    if (const Interactor* interactor = interactor_.Get()) {
        // With nothing in view, target and prompt are written as null, so the keys stay present.
        const Interactable* current = interactor->GetInteractable().Get();
        frame["interact"] = {
            {"target",
             current ? nlohmann::json(current->GetGameObject().GetName()) : nlohmann::json(nullptr)},
            {"prompt", current ? nlohmann::json(current->GetInteractionText()) : nlohmann::json(nullptr)},
            {"interactions", interactor->GetInteractions()},
        };
    }
    const PortalTeleport* portal = nullptr;
    for (const engine::Ref<PortalTeleport>& each : portals_) {
        // The first live portal is the fallback, and each later one with runs replaces it. Runs of
        // 0, 2 and 1 pick the third: place in the list decides, not the number of runs.
        if (const PortalTeleport* live = each.Get(); live && (!portal || live->GetRuns() > 0)) {
            portal = live;
        }
    }
    if (portal) {
        frame["portal"] = {
            {"scene", portal->sceneToLoad},
            {"runs", portal->GetRuns()},
            {"loads", portal->GetLoads()},
            {"alpha", portal->canvasGroup ? portal->canvasGroup->alpha : 0.0f},
            {"shown", portal->loadingScreen && portal->loadingScreen->IsActiveInHierarchy()},
            {"missing", portal->IsMissingScene()},
        };
    }
    if (const TimeHandler* time = timeHandler_.Get()) {
        // This is the chosen speed, not the time scale in force, so it keeps its value during a
        // pause.
        frame["timeSpeed"] = {{"current", time->current}, {"paused", time->paused}};
    }
}

} // namespace Vantor::Tessark
