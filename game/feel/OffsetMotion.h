#pragma once

#include <optional>

#include "engine/core/MathTypes.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/Spring.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// The stance pose: the feel state's offset plus, for the item, the weapon's own offsets of the
// stance (running, else crouching, else standing), blended towards its aiming offsets by the
// arms' damped "Aiming" float, plus its action offsets weighted by "Alpha Action Offset" (in full
// while reloading or inspecting).
class OffsetMotion final : public Motion {
public:
    engine::Ref<FeelManager> feelManager;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<InventoryBehaviour> inventoryBehaviour;
    MotionType motionType = MotionType::Item;

    void Tick() override;
    engine::Vec3 GetLocation() override;
    engine::Vec3 GetEulerAngles() override;

private:
    // The springs of the feel state in use; none without it.
    std::optional<SpringSettings> locationSettings;
    std::optional<SpringSettings> rotationSettings;
    Spring springLocation;
    Spring springRotation;
};

} // namespace Vantor::Tessark
