#pragma once

#include <optional>

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;
class LowerWeapon;

// Towards the weapon's lowered pose while the lower-weapon component says so.
class LoweredMotion final : public Motion {
public:
    // Setting; when empty, the lower-weapon component on the character's object. Without one the
    // weapon counts as raised.
    engine::Ref<LowerWeapon> lowerWeapon;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    // The equipped weapon's lowering, copied at each tick (none without data).
    std::optional<LowerData> lowerData;
    Spring loweredSpringLocation;
    Spring loweredSpringRotation;
};

} // namespace Vantor::Tessark
