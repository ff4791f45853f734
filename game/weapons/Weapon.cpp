#include "game/weapons/Weapon.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IAudioManagerService.h"
#include "game/core/ServiceLocator.h"
#include "game/weapons/Projectile.h"

namespace Vantor::Tessark {

void Weapon::OnCreate() {
    animator = GetComponent<engine::Animator>();
    attachmentManager = GetComponent<WeaponAttachmentManagerBehaviour>();
}

void Weapon::OnFirstFrame() {
    BindAttachments();
}

// Runs once: before the first frame, or earlier when the character refills a weapon it has just
// taken out (its first frame only comes next frame, after that frame's input): the refill must
// see the magazine, or the weapon would read "0 / 0" and click empty for a frame.
void Weapon::BindAttachments() {
    if (attachmentsBound) {
        return;
    }
    attachmentsBound = true;
    if (!attachmentManager) {
        attachmentManager = GetComponent<WeaponAttachmentManagerBehaviour>();
    }
    if (attachmentManager) {
        scopeBehaviour = attachmentManager->GetEquippedScope();
        magazineBehaviour = attachmentManager->GetEquippedMagazine();
        muzzleBehaviour = attachmentManager->GetEquippedMuzzle();
        laserBehaviour = attachmentManager->GetEquippedLaser();
        gripBehaviour = attachmentManager->GetEquippedGrip();
    }
    ammunitionCurrent = GetAmmunitionTotal();
}

AudioClipRef Weapon::GetAudioClipFire() const {
    return muzzleBehaviour ? muzzleBehaviour->GetAudioClipFire() : AudioClipRef{};
}

int Weapon::GetAmmunitionTotal() const {
    // A weapon without a magazine has no capacity; 0 keeps the arithmetic defined.
    return magazineBehaviour ? magazineBehaviour->GetAmmunitionTotal() : 0;
}

float Weapon::GetFieldOfViewMultiplierAim() const {
    return scopeBehaviour ? scopeBehaviour->GetFieldOfViewMultiplierAim() : 1.0f;
}

float Weapon::GetFieldOfViewMultiplierAimWeapon() const {
    return scopeBehaviour ? scopeBehaviour->GetFieldOfViewMultiplierAimWeapon() : 1.0f;
}

void Weapon::Fire(const Shooter& shooter, float spreadMultiplier) {
    if (GravityGun) {
        OtherFire();
        return;
    }
    if (!muzzleBehaviour || !shooter.hasEye) {
        return;
    }
    if (animator) {
        animator->Play("Fire", 0, 0.0f);
    }
    ammunitionCurrent = std::clamp(ammunitionCurrent - 1, 0, std::max(0, GetAmmunitionTotal()));
    if (ammunitionCurrent == 0) {
        SetSlideBack(1);
    }
    muzzleBehaviour->Effect();

    const engine::Vec3 euler = engine::math::ToEuler(shooter.aim);
    const float k = spread * spreadMultiplier;
    for (int i = 0; i < shotCount; ++i) {
        const engine::Vec3 r = engine::Random::InsideUnitSphere();
        // The offset is turned into world space and added to the aim's Euler angles, so each
        // world axis deviates by at most k degrees.
        const engine::Vec3 offset = shooter.aim * engine::Vec3(r.x * k, r.y * k, 0.0f);
        const engine::Quat rotation = engine::math::FromEuler(euler + offset);
        if (!prefabProjectile) {
            continue;
        }
        engine::GameObject& projectile = GetEngine().Instantiate(*prefabProjectile, shooter.eye, rotation);
        if (auto* shot = projectile.GetComponent<Projectile>()) {
            shot->shooter = shooter.body; // before its first frame, which keeps it off him
        }
        if (auto* body = projectile.GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(projectile.GetTransform().Forward() * projectileImpulse);
        }
    }
}

void Weapon::Reload() {
    if (animator) {
        animator->SetBool("Reloading", true);
    }
    ServiceLocator::Current(GetEngine())
        ->Get<IAudioManagerService>()
        .PlayOneShot(HasAmmunition() ? audioClipReload : audioClipReloadEmpty,
                     AudioSettings(1.0f, 0.0f, true));
    if (animator) {
        const char* state = cycledReload ? "Reload Open" : (HasAmmunition() ? "Reload" : "Reload Empty");
        animator->Play(state, 0, 0.0f);
    }
}

void Weapon::FillAmmunition(int amount) {
    BindAttachments();
    const int total = std::max(0, GetAmmunitionTotal());
    ammunitionCurrent = amount == 0 ? total : std::clamp(ammunitionCurrent + amount, 0, total);
}

void Weapon::SetSlideBack(int back) {
    if (animator) {
        animator->SetBool("Slide Back", back != 0);
    }
}

} // namespace Vantor::Tessark
