/*
 * Paints the weapon in hand as a stack of images, written anew from the weapon's state every
 * frame. Tick tints the images on its own object, settles the body, then passes one local `sprite`
 * from layer to layer through AssignSprite. The order of those calls therefore decides which
 * picture a hidden layer is left holding.
 */
#include "game/hud/ImageWeapon.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/roles/ScopeBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark::Interface {

void ImageWeapon::AssignSprite(engine::Image* image, const SpriteRef& sprite, bool forceHide) {
    if (!image) {
        return;
    }
    // The picture is stored even when the layer is about to be hidden, so a null sprite also
    // clears the old one.
    if (image->sprite != sprite) {
        image->sprite = sprite;
    }
    const bool shown = sprite && !forceHide;
    if (image->GetGameObject().IsActiveSelf() != shown) {
        image->GetGameObject().SetActive(shown);
    }
}

void ImageWeapon::Tick() {
    // Every picture on this object itself (not the layers below it) takes the colour.
    for (const auto& component : GetGameObject().GetComponentList()) {
        if (auto* image = dynamic_cast<engine::Image*>(component.get())) {
            image->color = imageColor;
        }
    }
    const WeaponBehaviour* weapon = equippedWeaponBehaviour.Get();
    if (!weapon) {
        // Between two weapons (or the physics gun's empty hands): no picture rather than a stale one.
        AssignSprite(imageWeaponBody.Get(), nullptr, true);
        for (engine::Image* layer :
             {imageWeaponScopeDefault.Get(), imageWeaponScope.Get(), imageWeaponMagazine.Get(),
              imageWeaponLaser.Get(), imageWeaponGrip.Get(), imageWeaponMuzzle.Get()}) {
            AssignSprite(layer, nullptr, true);
        }
        return;
    }
    attachmentManagerBehaviour = weapon->GetAttachmentManager();
    if (engine::Image* body = imageWeaponBody.Get()) {
        // The body does not go through AssignSprite: it is activated even when the weapon has no
        // body sprite, where AssignSprite would hide it.
        if (body->sprite != weapon->GetSpriteBody()) {
            body->sprite = weapon->GetSpriteBody();
        }
        if (!body->GetGameObject().IsActiveSelf()) {
            body->GetGameObject().SetActive(true);
        }
    }
    // A weapon without a manager counts as one with no attachments: each lookup below gives null
    // and hides its layer.
    const WeaponAttachmentManagerBehaviour* manager = attachmentManagerBehaviour.Get();
    SpriteRef sprite;
    const ScopeBehaviour* scopeDefault = manager ? manager->GetEquippedScopeDefault().Get() : nullptr;
    sprite = scopeDefault ? scopeDefault->GetSprite() : nullptr;
    AssignSprite(imageWeaponScopeDefault.Get(), sprite, !scopeDefault);

    const ScopeBehaviour* scope = manager ? manager->GetEquippedScope().Get() : nullptr;
    // Without a scope `sprite` keeps the default scope's picture, and the hidden scope layer
    // receives it.
    if (scope) {
        sprite = scope->GetSprite();
    }
    // The same object in both slots is already drawn by the default layer, so this one hides
    // rather than draw it twice.
    AssignSprite(imageWeaponScope.Get(), sprite, !scope || scope == scopeDefault);

    // Each absent part passes the previous picture on; its layer is hidden all the same.
    const auto layer = [&sprite](engine::Image* image, const auto* attachment) {
        if (attachment) {
            sprite = attachment->GetSprite();
        }
        AssignSprite(image, sprite, !attachment);
    };
    // With a magazine picture M and no laser, the laser layer is given M but stays inactive; a
    // grip picture G then replaces M for the layers after it.
    layer(imageWeaponMagazine.Get(), manager ? manager->GetEquippedMagazine().Get() : nullptr);
    layer(imageWeaponLaser.Get(), manager ? manager->GetEquippedLaser().Get() : nullptr);
    layer(imageWeaponGrip.Get(), manager ? manager->GetEquippedGrip().Get() : nullptr);
    layer(imageWeaponMuzzle.Get(), manager ? manager->GetEquippedMuzzle().Get() : nullptr);
}

} // namespace Vantor::Tessark::Interface
