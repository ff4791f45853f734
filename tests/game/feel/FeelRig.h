/*
 * Builds a small scene with a player, its weapon, an animator and a view object, so that tests can
 * run motions through whole engine frames. A test fills `itemData` or gives `feel` a preset, adds
 * motions with `Add`, changes the inputs on `character`, `movement` or `arms`, then steps with
 * `Frames` and reads `Location` and `Euler`. The curve helpers supply the data: `Lines` and
 * `Across` make one curve per axis, and `Curves` packs a location and a rotation set into one
 * shared object.
 */
#pragma once

// A player stripped to what the motions read (PlayerRig), its weapon with item animation data,
// and the arms' animator with the parameters of the animation contract. Motions go on `view`
// under the applier there.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Engine.h"
#include "game/core/Bootstraper.h"
#include "game/feel/FeelData.h"
#include "game/feel/Motion.h"
#include "game/feel/MotionApplier.h"
#include "tests/game/PlayerRig.h"
#include "tests/game/TestDoubles.h"

namespace feeltest {

using namespace Vantor::Tessark;

using playerrig::RigCharacter;
using playerrig::RigInventory;
using playerrig::RigMovement;

// Reports whatever `rounds` holds, so a test fakes a spent round by lowering the field.
struct RigWeapon final : testdoubles::StubWeapon {
    int rounds = 10;
    int GetAmmunitionCurrent() const override { return rounds; }
};

// Three curves, each a straight line from (0, 0) to (1, value) that then holds.
inline std::vector<engine::AnimationCurve> Lines(engine::Vec3 value) {
    // The input is a time in seconds: `Lines({0, 1, 0})` read at 0.5 gives y = 0.5.
    return {engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, value.x),
            engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, value.y),
            engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, value.z)};
}

// Three curves over -1..1: -value at -1, value at 1.
inline std::vector<engine::AnimationCurve> Across(engine::Vec3 value) {
    // The input is signed, such as a lean or a look rate: with x = -0.1, an input of 0.5 gives
    // -0.05 and an input of -1 gives 0.1.
    return {engine::AnimationCurve::Linear(-1.0f, -value.x, 1.0f, value.x),
            engine::AnimationCurve::Linear(-1.0f, -value.y, 1.0f, value.y),
            engine::AnimationCurve::Linear(-1.0f, -value.z, 1.0f, value.z)};
}

// One multiplier scales both location and rotation. The springs keep their defaults unless the
// caller replaces them.
inline ACurvesRef Curves(std::vector<engine::AnimationCurve> location,
                         std::vector<engine::AnimationCurve> rotation, float multiplier = 1.0f) {
    auto curves = std::make_shared<ACurves>();
    curves->locationCurves = std::move(location);
    curves->rotationCurves = std::move(rotation);
    curves->locationMultiplier = multiplier;
    curves->rotationMultiplier = multiplier;
    return curves;
}

struct Rig {
    engine::Engine engine;
    engine::GameObject* player = nullptr;
    RigCharacter* character = nullptr;
    RigMovement* movement = nullptr;
    RigInventory* inventory = nullptr;
    RigWeapon* weapon = nullptr;
    // Dangles once a test destroys the component to put preset data on the weapon instead.
    ItemAnimationData* itemData = nullptr;
    engine::Animator* arms = nullptr;
    FeelManager* feel = nullptr;
    engine::GameObject* view = nullptr;
    MotionApplier* applier = nullptr;

    Rig() {
        Bootstraper::Initialize(engine);
        // Stays open until the constructor ends, so the components are all in place before the
        // engine runs their creation step.
        engine::Engine::BuildBatch batch(engine);
        const playerrig::PlayerRig<RigWeapon> rig(engine);
        player = rig.player;
        character = rig.character;
        movement = rig.movement;
        inventory = rig.inventory;
        weapon = rig.weapon;
        feel = &player->AddComponent<FeelManager>();
        itemData = &weapon->GetGameObject().AddComponent<ItemAnimationData>();
        engine::GameObject& armsObject = engine.CreateObject("Arms", &player->GetTransform());
        arms = &armsObject.AddComponent<engine::Animator>();
        // Tests set these parameters by name, so the strings here must match the ones they pass to
        // `SetBool` and `SetFloat`.
        arms->SetController(engine::AnimatorControllerBuilder("Arms")
                                .Bool("Aim")
                                .Bool("Running")
                                .Bool("Crouching")
                                .Float("Aiming")
                                .Float("Leaning Input")
                                .Float("Alpha Action Offset")
                                .Layer("Base Layer")
                                .State("Idle")
                                .Build());
        view = &engine.CreateObject("View", &player->GetTransform());
        // Must be on `view` before any motion is added, because a motion subscribes to the applier
        // it finds on its own object.
        applier = &view->AddComponent<MotionApplier>();
    }

    // Fills in each reference only if T has a member of that name, so one helper serves motions
    // with different needs. A member renamed in a motion must be renamed here too, or its
    // assignment is silently left out.
    template <class T> T& Add(MotionType type) {
        T& motion = view->AddComponent<T>();
        if constexpr (requires { motion.motionType; }) {
            motion.motionType = type;
        }
        if constexpr (requires { motion.feelManager; }) {
            motion.feelManager = feel;
        }
        if constexpr (requires { motion.movementBehaviour; }) {
            motion.movementBehaviour = movement;
        }
        if constexpr (requires { motion.characterAnimator; }) {
            motion.characterAnimator = arms;
        }
        if constexpr (requires { motion.characterBehaviour; }) {
            motion.characterBehaviour = character;
        }
        if constexpr (requires { motion.inventoryBehaviour; }) {
            motion.inventoryBehaviour = inventory;
        }
        return motion;
    }

    // At the default step, 30 frames are half a second.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    // Relative to the player, and the sum of all motions on `view`, so a test that wants to read
    // one motion must add only that one.
    engine::Vec3 Location() const { return view->GetTransform().GetLocalPosition(); }
    engine::Vec3 Euler() const { return applier->GetLastEulerAngles(); }
};

} // namespace feeltest
