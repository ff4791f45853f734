#pragma once

#include "engine/core/MathTypes.h"
#include "game/hud/Element.h"
#include "game/roles/AssetRefs.h"

namespace engine {
class Image;
}

namespace Vantor::Tessark {
class WeaponAttachmentManagerBehaviour;
}

namespace Vantor::Tessark::Interface {

// The picture of the weapon in hand, built from layers: the body, and one layer per attachment
// kind, each hidden while that attachment is absent. The scope layer shows only a scope other
// than the weapon's default one.
class ImageWeapon : public Element {
public:
    engine::Vec4 imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Image> imageWeaponBody;
    engine::Ref<engine::Image> imageWeaponGrip;
    engine::Ref<engine::Image> imageWeaponLaser;
    engine::Ref<engine::Image> imageWeaponMuzzle;
    engine::Ref<engine::Image> imageWeaponMagazine;
    engine::Ref<engine::Image> imageWeaponScope;
    engine::Ref<engine::Image> imageWeaponScopeDefault;
    engine::Ref<WeaponAttachmentManagerBehaviour> attachmentManagerBehaviour;

    // Puts `sprite` into `image` and shows it only when there is a sprite and no `forceHide`.
    static void AssignSprite(engine::Image* image, const SpriteRef& sprite, bool forceHide);

protected:
    void Tick() override;
};

} // namespace Vantor::Tessark::Interface
