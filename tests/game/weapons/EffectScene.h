#pragma once

// The yard of the character tests with what the effect tests add: real shots, the prop
// templates, and counting what went off.

#include <string>

#include "content/props/PropTemplates.h"
#include "engine/core/EngineLog.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/legacy/Blast.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"
#include "game/weapons/legacy/GasTankScript.h"
#include "game/weapons/legacy/TargetScript.h"
#include "tests/game/ai/AiScene.h"

namespace effecttest {

using engine::Vec3;
using namespace Vantor::Tessark::Legacy;

struct EffectYard : aitest::Yard {
    // Stands in for the flash and boom, so a test can count the blasts.
    engine::Template boom = aitest::Marker("Boom");

    EffectYard() : aitest::Yard(true) {}

    // A shot as a weapon fires it: a small fast body with a Projectile, removed on impact.
    Vantor::Tessark::Projectile& Shoot(Vec3 from, Vec3 velocity) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject("Shot");
        object.GetTransform().SetPosition(from);
        object.AddComponent<engine::SphereCollider>().SetRadius(0.01f);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetMass(0.01f);
        body.SetUseGravity(false);
        body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        body.SetVelocity(velocity);
        auto& shot = object.AddComponent<Vantor::Tessark::Projectile>();
        shot.destroyOnImpact = true;
        shot.destroyAfter = 3.0f;
        return shot;
    }

    engine::GameObject& Place(const engine::Template& prefab, Vec3 at) {
        return engine.Instantiate(prefab, at, engine::math::kIdentity);
    }

    // A barrel from the real template whose blast shows as a counted "Boom".
    ExplosiveBarrelScript& Barrel(Vec3 at) {
        auto& barrel = *Place(content::ExplosiveBarrelTemplate(), at).GetComponent<ExplosiveBarrelScript>();
        barrel.blast.effect = &boom;
        return barrel;
    }

    // A nextbot that stays dead when killed (no level brings it back), counting its deaths.
    Nextbot& Victim(Vec3 at, int& deaths) {
        Nextbot& bot = MakeNextbot(at, 0.5f, "Victim");
        bot.CallReviveNextBot += [&deaths](AI&) { ++deaths; };
        return bot;
    }
};

} // namespace effecttest
