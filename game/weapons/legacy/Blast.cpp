#include "game/weapons/legacy/Blast.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AI.h"
#include "game/ai/SceneFaults.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"
#include "game/weapons/legacy/GasTankScript.h"
#include "game/weapons/legacy/TargetScript.h"

namespace Vantor::Tessark::Legacy {

namespace {

template <class T> void AddOnce(std::vector<engine::Ref<T>>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), engine::Ref<T>(item)) == list.end()) {
        list.emplace_back(item);
    }
}

bool IsPartOf(const engine::GameObject& object, const engine::GameObject* source) {
    return source && (&object == source || object.GetTransform().IsChildOf(source->GetTransform()));
}

} // namespace

void Blast::TakeHitZone(engine::Engine& engine, engine::GameObject& zone, const engine::GameObject* source) {
    if (!zone.CompareTag("HitZone") || IsPartOf(zone, source)) {
        return;
    }
    if (AI* character = zone.GetComponent<AI>()) {
        AddOnce(characters_, character);
    } else if (SceneFaults::Get(engine).FirstReport(zone, SceneFault::HitZoneWithoutAI)) {
        engine::EngineLog::Warning("\"{}\" is tagged \"HitZone\" but has no AI; the blast does no damage",
                                   zone.GetName());
    }
}

BlastReport Blast::Detonate(engine::Engine& engine, engine::Vec3 centre, const BlastSettings& settings,
                            const engine::GameObject* source) {
    bodies_.clear();
    characters_.clear();
    barrels_.clear();
    tanks_.clear();
    targets_.clear();
    // Volumes too: a character's hit zone may be one.
    engine::PhysicsWorld::Get(engine).OverlapSphere(centre, settings.radius, inReach_, settings.mask,
                                                    engine::QueryTriggers::Collide);

    // Everything is gathered before anything is done to it: a character that dies here may be
    // revived and moved elsewhere, a barrel may go off, and none of that may change what this
    // blast reaches.
    for (engine::Collider* collider : inReach_) {
        engine::Rigidbody* body = collider->GetAttachedRigidbody();
        // A solid collider is part of the object that owns its body, as a projectile sees it; a
        // volume stands for its own object only.
        engine::GameObject& owner =
            body && !collider->IsTrigger() ? body->GetGameObject() : collider->GetGameObject();
        if (IsPartOf(owner, source)) {
            continue;
        }
        // The hit zone is the body's owner; a zone tagged on a part of a body counts too.
        TakeHitZone(engine, owner, source);
        if (&collider->GetGameObject() != &owner) {
            TakeHitZone(engine, collider->GetGameObject(), source);
        }
        if (collider->IsTrigger()) {
            continue;
        }
        if (body && !body->IsKinematic()) {
            AddOnce(bodies_, body);
        }
        AddOnce(barrels_, owner.GetComponent<ExplosiveBarrelScript>());
        AddOnce(tanks_, owner.GetComponent<GasTankScript>());
        AddOnce(targets_, owner.GetComponent<TargetScript>());
    }

    BlastReport report;
    for (const engine::Ref<engine::Rigidbody>& ref : bodies_) {
        engine::Rigidbody* body = ref.Get();
        if (!body) {
            continue;
        }
        const engine::Vec3 offset = body->GetPosition() - centre;
        const float distance = glm::length(offset);
        // Straight up for a body at the very centre. A large body whose centre lies beyond the
        // radius is reached but not pushed.
        const engine::Vec3 away = distance > 1e-3f ? offset / distance : engine::Vec3(0.0f, 1.0f, 0.0f);
        const engine::Vec3 direction = glm::normalize(away + engine::Vec3(0.0f, settings.lift, 0.0f));
        const float falloff = std::max(0.0f, 1.0f - distance / settings.radius);
        body->WakeUp();
        body->AddForce(direction * (settings.impulse * falloff), engine::ForceMode::Impulse);
        ++report.bodies;
    }
    for (const engine::Ref<AI>& ref : characters_) {
        if (AI* character = ref.Get()) {
            character->GetHit(settings.hits);
            ++report.characters;
        }
    }
    for (const engine::Ref<ExplosiveBarrelScript>& ref : barrels_) {
        if (ExplosiveBarrelScript* barrel = ref.Get(); barrel && !barrel->HasExploded() && !barrel->IsLit()) {
            barrel->Ignite(barrel->chainDelay);
            ++report.props;
        }
    }
    for (const engine::Ref<GasTankScript>& ref : tanks_) {
        if (GasTankScript* tank = ref.Get(); tank && !tank->isHit) {
            tank->isHit = true;
            ++report.props;
        }
    }
    for (const engine::Ref<TargetScript>& ref : targets_) {
        if (TargetScript* target = ref.Get(); target && !target->isHit) {
            target->isHit = true;
            ++report.props;
        }
    }
    if (settings.effect) {
        engine.Instantiate(*settings.effect, centre, engine::math::kIdentity);
    }
    return report;
}

} // namespace Vantor::Tessark::Legacy
