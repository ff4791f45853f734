#include "content/player/PlayerBody.h"

#include "content/kit/PlayerArms.h"
#include "content/kit/WeaponGraphs.h"
#include "content/player/FootstepSounds.h"
#include "content/player/PlayerTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/PlayerInput.h"
#include "game/character/Character.h"
#include "game/character/CharacterKinematics.h"
#include "game/character/CrouchingInput.h"
#include "game/character/FootstepPlayer.h"
#include "game/character/Inventory.h"
#include "game/character/LaserToggleInput.h"
#include "game/character/LeaningInput.h"
#include "game/character/LowerWeapon.h"
#include "game/character/Movement.h"

namespace content {

using namespace Vantor::Tessark;

void AddPlayerBody(engine::Engine& engine, engine::GameObject& player) {
    auto* character = player.GetComponent<Character>();
    auto* movement = player.GetComponent<Movement>();
    auto* input = player.GetComponent<engine::PlayerInput>();
    // Through the character's own references, not object paths: the view's hierarchy changes.
    engine::Animator* animator = character ? character->characterAnimator.Get() : nullptr;
    auto* inventory = character ? dynamic_cast<Inventory*>(character->inventory.Get()) : nullptr;
    if (!character || !movement || !input || !animator || !inventory) {
        engine::EngineLog::Error(
            "The player {} lacks its character, movement, input, arms or inventory: no body",
            player.GetName());
        return;
    }
    engine::GameObject& arms = animator->GetGameObject();
    // The weapon camera sees wider than the world's default for it, so that the held weapon can
    // sit at arm's length with both hands on it in view rather than filling the lower corner.
    character->fieldOfViewWeapon = kFieldOfViewWeapon;
    // The holder (the inventory's object) starts where the arms' clips hold it at rest.
    inventory->GetGameObject().GetTransform().SetLocalPosition(kHolderRest);

    // Arms, and the reach that puts their hands on the grips after the animation has posed them.
    const PlayerArms bones = BuildPlayerArms(arms, kWeaponLayer);
    auto& kinematics = arms.AddComponent<CharacterKinematics>();
    kinematics.characterAnimator = animator;
    kinematics.armLeftHierarchy = bones.left;
    kinematics.armRightHierarchy = bones.right;
    kinematics.hint = bones.hint;
    kinematics.weightHint = kElbowHintWeight;
    AddGripTargets(arms, kinematics, *inventory);

    auto& leaning = player.AddComponent<LeaningInput>();
    leaning.characterBehaviour = character;
    leaning.characterAnimator = animator;
    input->Connect("Leaning", leaning, &LeaningInput::Lean);

    auto& laser = player.AddComponent<LaserToggleInput>();
    laser.animator = animator;
    laser.inventoryBehaviour = inventory;
    input->Connect("Toggle Laser", laser, &LaserToggleInput::Input);

    auto& crouch = player.AddComponent<CrouchingInput>();
    crouch.characterBehaviour = character;
    crouch.movementBehaviour = movement;
    input->Connect("Crouch", crouch, &CrouchingInput::Crouch);

    auto& lower = player.AddComponent<LowerWeapon>();
    lower.characterAnimator = animator;
    lower.inventoryBehaviour = inventory;
    lower.characterBehaviour = character;
    character->lowerWeapon = &lower;
    input->Connect("Lower Weapon", lower, &LowerWeapon::Lower);

    // Steps at the feet, heard in the head like the player's own death.
    engine::GameObject& feet = engine.CreateObject("Footsteps", &player.GetTransform());
    auto& source = feet.AddComponent<engine::AudioSource>();
    source.spatialBlend = 0.0f;
    source.volume = 0.45f;
    const FootstepSoundSet& steps = FootstepSounds();
    auto& footsteps = feet.AddComponent<FootstepPlayer>();
    footsteps.movementBehaviour = movement;
    footsteps.characterAnimator = animator;
    footsteps.audioSource = &source;
    footsteps.audioClipsWalking = steps.walking;
    footsteps.audioClipsRunning = steps.running;
    footsteps.audioClipWalking = steps.walking.front();
    footsteps.audioClipRunning = steps.running.front();
}

} // namespace content
