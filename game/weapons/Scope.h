#pragma once

#include <memory>

#include "game/roles/ScopeBehaviour.h"

namespace engine {
class MeshRenderer;
struct Material;
} // namespace engine

namespace Vantor::Tessark {

// A sight. Its lens shows the real material only while aiming: the material in slot
// `materialIndex` of the first renderer under the scope is swapped for `materialHidden` when
// aiming stops. A renderer without that slot never swaps.
class Scope : public ScopeBehaviour {
public:
    float multiplierMouseSensitivity = 0.8f;
    float multiplierSpread = 0.1f;
    SpriteRef sprite;
    float swayMultiplier = 1.0f;
    engine::Vec3 offsetAimingLocation{0.0f};
    engine::Vec3 offsetAimingRotation{0.0f};
    float fieldOfViewMultiplierAim = 0.9f;
    float fieldOfViewMultiplierAimWeapon = 0.7f;
    int materialIndex = 3;
    std::shared_ptr<engine::Material> materialHidden;

    float GetMultiplierMouseSensitivity() const override { return multiplierMouseSensitivity; }
    float GetMultiplierSpread() const override { return multiplierSpread; }
    engine::Vec3 GetOffsetAimingLocation() const override { return offsetAimingLocation; }
    engine::Vec3 GetOffsetAimingRotation() const override { return offsetAimingRotation; }
    float GetFieldOfViewMultiplierAim() const override { return fieldOfViewMultiplierAim; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return fieldOfViewMultiplierAimWeapon; }
    SpriteRef GetSprite() const override { return sprite; }
    float GetSwayMultiplier() const override { return swayMultiplier; }
    void OnAim() override;
    void OnAimStop() override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    bool HasSlot() const;

    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::shared_ptr<engine::Material> materialDefault;
};

} // namespace Vantor::Tessark
