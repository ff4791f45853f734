/*
 * Hooks a callback into the engine's trace that writes the gun's hold state and beam points into
 * the frame's JSON, and takes it out again by its token on destruction.
 */
#include "game/weapons/GunTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/weapons/PhysicsGunInteractionBehavior.h"

namespace Vantor::Tessark {

namespace {
nlohmann::json Vector(engine::Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
} // namespace

void GunTrace::OnCreate() {
    // The callback captures a Ref rather than `this` and looks the gun up on each call, so a
    // vanished object or gun leaves the field out.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    token_ = GetEngine().GetTrace().Add([self](nlohmann::json& frame) {
        const PhysicsGunInteractionBehavior* gun =
            self ? self->GetComponent<PhysicsGunInteractionBehavior>() : nullptr;
        if (!gun) {
            return;
        }
        nlohmann::json field;
        field["holding"] = gun->IsHolding();
        field["start"] = Vector(gun->StartPoint());
        field["mid"] = Vector(gun->MidPoint());
        field["end"] = Vector(gun->EndPoint());
        frame["gun"] = std::move(field);
    });
}

void GunTrace::OnDestroy() {
    GetEngine().GetTrace().Remove(token_);
}

} // namespace Vantor::Tessark
