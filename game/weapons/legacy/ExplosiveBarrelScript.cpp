#include "game/weapons/legacy/ExplosiveBarrelScript.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace Vantor::Tessark::Legacy {

void ExplosiveBarrelScript::OnFrame() {
    if (explode) {
        Explode();
    }
}

void ExplosiveBarrelScript::Ignite(float delay) {
    if (lit_ || exploded_) {
        return;
    }
    lit_ = true;
    // A delayed call, not a routine: it must still run if the barrel is switched off meanwhile.
    Invoke([this] { Explode(); }, delay);
}

void ExplosiveBarrelScript::Explode() {
    if (exploded_) {
        return;
    }
    exploded_ = true;
    explode = true;
    engine::GameObject& self = GetGameObject();
    const engine::Vec3 centre = GetTransform().TransformPoint(blastCentre);
    // Out of the world first, so the blast neither finds the barrel nor pushes its remains.
    self.SetActive(false);
    report_ = blast_.Detonate(GetEngine(), centre, blast, &self);
    engine::EngineLog::Info("Barrel \"{}\" exploded at ({:.2f}, {:.2f}, {:.2f})", self.GetName(), centre.x,
                            centre.y, centre.z);
    CancelInvokes();
    Invoke([this] { GetEngine().Destroy(&GetGameObject()); }, kRemoveAfter);
}

} // namespace Vantor::Tessark::Legacy
