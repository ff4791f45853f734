#pragma once

// A weapon's optional parts, as the weapon, the character, the laser toggle and the weapon picture
// reach them: only through this and the parts' own roles.

#include "engine/core/Component.h"
#include "game/roles/GripBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/MagazineBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/ScopeBehaviour.h"

namespace Vantor::Tessark {

class WeaponAttachmentManagerBehaviour : public engine::Component {
public:
    virtual engine::Ref<ScopeBehaviour> GetEquippedScope() const = 0;
    virtual engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const = 0;
    virtual engine::Ref<MagazineBehaviour> GetEquippedMagazine() const = 0;
    virtual engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const = 0;
    virtual engine::Ref<LaserBehaviour> GetEquippedLaser() const = 0;
    virtual engine::Ref<GripBehaviour> GetEquippedGrip() const = 0;

protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};

} // namespace Vantor::Tessark
