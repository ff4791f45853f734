#pragma once

#include "engine/core/Component.h"
#include "game/weapons/legacy/Blast.h"

namespace Vantor::Tessark::Legacy {

// An explosive barrel. A projectile that strikes it raises `explode`; the barrel goes off in its
// next frame: a blast at its centre, and the barrel is gone. A barrel caught in another blast
// is lit instead and goes off `chainDelay` later, so a row of barrels goes up one after the
// other rather than all in one frame (and a chain can never feed back into itself: each
// barrel goes off once).
//
// The spent barrel is switched off at once (no longer drawn, hit or pushed) and removed a
// moment later, so whoever still holds the script at the end of that frame reads it safely.
class ExplosiveBarrelScript : public engine::Component {
public:
    static constexpr float kChainDelay = 0.15f; // seconds from being caught in a blast to going off
    static constexpr float kRemoveAfter = 1.0f; // seconds from going off to the object's removal

    bool explode = false;

    // Settings of the template: the blast, its centre in the barrel's own axes (metres).
    BlastSettings blast{.radius = 5.0f, .impulse = 30.0f};
    engine::Vec3 blastCentre{0.0f};
    float chainDelay = kChainDelay;

    // Goes off `delay` seconds from now unless something sets it off sooner; a second call, or
    // one after it went off, does nothing.
    void Ignite(float delay);
    // Goes off now (once).
    void Explode();
    bool HasExploded() const { return exploded_; }
    bool IsLit() const { return lit_; }
    const BlastReport& GetReport() const { return report_; }

protected:
    void OnFrame() override;

private:
    Blast blast_;
    BlastReport report_;
    bool lit_ = false;
    bool exploded_ = false;
};

} // namespace Vantor::Tessark::Legacy
