/*
 * Takes a shot from its first frame to its removal. The first frame shuts off contacts with the
 * shooter and starts the lifetime timer. A contact then asks for removal or starts another timer,
 * looks up the struck object's tag and acts on that object. Timers and recognised tags both end in
 * Remove, so requests may overlap.
 */
#include "game/weapons/Projectile.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AI.h"
#include "game/ai/SceneFaults.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"
#include "game/weapons/legacy/GasTankScript.h"
#include "game/weapons/legacy/TargetScript.h"

namespace Vantor::Tessark {

namespace {

// Logs a scene fault the first time it is met about `object`.
template <class... A>
void ReportFault(engine::Engine& engine, const engine::GameObject& object, SceneFault fault,
                 fmt::format_string<A...> format, A&&... args) {
    // The key is object plus fault, not the message, so one object can still log a different fault
    // later.
    if (SceneFaults::Get(engine).FirstReport(object, fault)) {
        engine::EngineLog::Warning(format, std::forward<A>(args)...);
    }
}

} // namespace

// Scans the table for an exact, case-sensitive match: "Metal" gives Impact::Metal, "metal" gives
// false. On false `impact` stays as the caller set it.
bool Projectile::ImpactOf(std::string_view tag, Impact& impact) {
    for (const TagImpact& entry : kTagImpacts) {
        if (entry.tag == tag) {
            impact = entry.impact;
            return true;
        }
    }
    return false;
}

void Projectile::OnCreate() {
    // Made now rather than at the first fault, which comes from inside a physics step.
    SceneFaults::Get(GetEngine());
}

// Needs `shooter` set between Instantiate and the first frame, as Weapon::Fire does; it is read
// only here.
void Projectile::OnFirstFrame() {
    // Shots start inside the shooter's capsule; they must never hit it.
    engine::Collider* own = GetComponent<engine::Collider>();
    engine::GameObject* body = shooter.Get();
    engine::Collider* shooterCollider = body ? body->GetComponent<engine::Collider>() : nullptr;
    if (own && shooterCollider) {
        engine::PhysicsWorld::Get(GetEngine()).IgnoreCollision(*own, *shooterCollider);
    } else if (body) {
        // Filed against the shooter, so a burst of shots from one body logs this once.
        ReportFault(GetEngine(), *body, SceneFault::NoShooterCollider,
                    "Projectile \"{}\": no collider pair to keep it off its shooter \"{}\"",
                    GetGameObject().GetName(), body->GetName());
    }
    StartRoutine(DestroyAfter(destroyAfter));
}

// Several of these may wait at once, and the first to finish removes the projectile. `seconds` is
// passed by value, so the coroutine keeps its own copy across the wait.
engine::Routine Projectile::DestroyAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Remove();
}

void Projectile::Remove() {
    GetEngine().Destroy(&GetGameObject()); // at the end of the frame; asking twice is harmless
}

void Projectile::OnContactBegin(const engine::Collision& collision) {
    // The object that owns the struck body carries the tag and the scripts.
    engine::GameObject* struck =
        collision.rigidbody ? &collision.rigidbody->GetGameObject() : collision.gameObject;
    if (!struck || struck->GetComponent<Projectile>()) {
        return; // projectiles pass each other: no effect, no timer
    }
    // Comes before the tag lookup, so an unknown tag ends the projectile too. Removal waits for
    // the end of the frame, so the rest of this method can still use the projectile.
    if (destroyOnImpact) {
        Remove();
    } else {
        // The lifetime timer keeps running beside this one. With destroyAfter 5 and an unknown tag
        // struck at 1 s, a drawn delay of 2 s removes the projectile at 3 s; struck at 4 s, it
        // goes at 5 s.
        StartRoutine(DestroyAfter(engine::Random::Range(minDestroyTime, maxDestroyTime)));
    }

    Impact impact{};
    if (!ImpactOf(struck->GetTag(), impact)) {
        return; // lives on until a timer removes it
    }
    // A tagged object that lacks its script is only logged; its case still breaks to the Remove
    // below.
    switch (impact) {
    case Impact::Blood:
        SpawnImpact(bloodImpactPrefabs, true, collision, *struck);
        break;
    case Impact::Metal:
        SpawnImpact(metalImpactPrefabs, true, collision, *struck);
        break;
    case Impact::Dirt:
        SpawnImpact(dirtImpactPrefabs, true, collision, *struck);
        break;
    case Impact::Concrete:
        SpawnImpact(concreteImpactPrefabs, true, collision, *struck);
        break;
    case Impact::HitZone:
        // `false` takes entry 0. The effect comes before the AI lookup, so a hit zone without AI
        // still shows it.
        SpawnImpact(NextPrefabs, false, collision, *struck);
        if (AI* character = struck->GetComponent<AI>()) {
            character->GetHit(kDamage);
        } else {
            ReportFault(GetEngine(), *struck, SceneFault::HitZoneWithoutAI,
                        "\"{}\" is tagged \"HitZone\" but has no AI; the shot does no damage",
                        struck->GetName());
        }
        break;
    case Impact::Target:
        if (auto* target = struck->GetComponent<Legacy::TargetScript>()) {
            target->isHit = true;
        } else {
            ReportFault(GetEngine(), *struck, SceneFault::TagWithoutScript,
                        "\"{}\" is tagged \"Target\" but has no TargetScript", struck->GetName());
        }
        break;
    case Impact::ExplosiveBarrel:
        if (auto* barrel = struck->GetComponent<Legacy::ExplosiveBarrelScript>()) {
            barrel->explode = true;
        } else {
            ReportFault(GetEngine(), *struck, SceneFault::TagWithoutScript,
                        "\"{}\" is tagged \"ExplosiveBarrel\" but has no ExplosiveBarrelScript",
                        struck->GetName());
        }
        break;
    case Impact::GasTank:
        if (auto* tank = struck->GetComponent<Legacy::GasTankScript>()) {
            tank->isHit = true;
        } else {
            ReportFault(GetEngine(), *struck, SceneFault::TagWithoutScript,
                        "\"{}\" is tagged \"GasTank\" but has no GasTankScript", struck->GetName());
        }
        break;
    }
    Remove();
}

void Projectile::SpawnImpact(const std::vector<const engine::Template*>& prefabs, bool random,
                             const engine::Collision& collision, const engine::GameObject& struck) {
    const size_t index =
        random ? static_cast<size_t>(engine::Random::Range(0, static_cast<int>(prefabs.size()))) : 0;
    // An index outside the list and a null entry both count as no effect. An empty list has size
    // 0, so no index passes and nothing is read.
    const engine::Template* effect = index < prefabs.size() ? prefabs[index] : nullptr;
    if (!effect) {
        ReportFault(GetEngine(), struck, SceneFault::NoImpactEffect,
                    "Projectile \"{}\" has no impact effect for \"{}\" (tag \"{}\")",
                    GetGameObject().GetName(), struck.GetName(), struck.GetTag());
        return;
    }
    // The contact normal points from the struck surface towards the projectile: out of it.
    const engine::Quat rotation = collision.contactCount > 0
                                      ? engine::math::LookRotation(collision.GetContact(0).normal)
                                      : engine::math::kIdentity;
    // Placed at the projectile's own position, not at the contact point.
    GetEngine().Instantiate(*effect, GetTransform().GetPosition(), rotation);
}

} // namespace Vantor::Tessark
