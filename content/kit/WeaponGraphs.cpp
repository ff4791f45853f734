#include "content/kit/WeaponGraphs.h"

#include <array>
#include <initializer_list>
#include <string>

#include "content/kit/PlayerArms.h"
#include "content/kit/WeaponModels.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "game/character/BoltBehaviour.h"
#include "game/character/PlaySoundCharacterBehaviour.h"

namespace content {

namespace {

using engine::AnimationClipBuilder;
using engine::AnimationCurves;
using engine::AnimatorControllerBuilder;
using engine::TransformChannel;
using Vantor::Tessark::BoltBehaviour;
using Vantor::Tessark::PlaySoundCharacterBehaviour;
using Vantor::Tessark::SoundType;
using Points = std::initializer_list<AnimationCurves::Point>;

constexpr const char* kHolder = "Weapon Holder";
constexpr const char* kSlide = "Slide";

// One axis of the holder's pose through the points (seconds, metres or degrees).
AnimationClipBuilder& Axis(AnimationClipBuilder& clip, TransformChannel channel, Points points) {
    return clip.Channel(kHolder, channel, AnimationCurves::Smooth(points));
}

// The arms' bones: every graph poses all six in its base layer, so that each frame starts from
// an animated pose that the arm kinematics then correct (a bone left alone would keep last
// frame's correction and drift).
constexpr TransformChannel kEulerChannels[3] = {TransformChannel::EulerX, TransformChannel::EulerY,
                                                TransformChannel::EulerZ};

engine::Vec3 BoneOf(const ArmPose& pose, int bone) {
    return bone == 0 ? pose.upperArm : (bone == 1 ? pose.forearm : pose.hand);
}

void HoldArm(AnimationClipBuilder& clip, ArmSide side, const ArmPose& pose, float length) {
    for (int bone = 0; bone < 3; ++bone) {
        for (int axis = 0; axis < 3; ++axis) {
            const float v = BoneOf(pose, bone)[axis];
            clip.Channel(ArmBonePath(side, bone), kEulerChannels[axis],
                         AnimationCurves::Linear({{0.0f, v}, {length, v}}));
        }
    }
}

void HoldArms(AnimationClipBuilder& clip, float length) {
    HoldArm(clip, ArmSide::Left, kArmRestLeft, length);
    HoldArm(clip, ArmSide::Right, kArmRestRight, length);
}

// From `from` into `to` by `in`, held there until `out`, back to `from` at `length`.
void MoveArm(AnimationClipBuilder& clip, ArmSide side, const ArmPose& from, const ArmPose& to, float in,
             float out, float length) {
    for (int bone = 0; bone < 3; ++bone) {
        for (int axis = 0; axis < 3; ++axis) {
            const float a = BoneOf(from, bone)[axis];
            const float b = BoneOf(to, bone)[axis];
            clip.Channel(ArmBonePath(side, bone), kEulerChannels[axis],
                         AnimationCurves::Eased({{0.0f, a}, {in, b}, {out, b}, {length, a}}));
        }
    }
}

// From `from` at the clip's start to `to` at `length`.
void TurnArm(AnimationClipBuilder& clip, ArmSide side, const ArmPose& from, const ArmPose& to, float length) {
    for (int bone = 0; bone < 3; ++bone) {
        for (int axis = 0; axis < 3; ++axis) {
            clip.Channel(
                ArmBonePath(side, bone), kEulerChannels[axis],
                AnimationCurves::Eased({{0.0f, BoneOf(from, bone)[axis]}, {length, BoneOf(to, bone)[axis]}}));
        }
    }
}

// The layers share the holder's axes out so that they rarely fight: the base layer (bob, aim)
// moves it sideways and up and turns it about Y and Z; fire kicks it back (Z) and up (X); the
// actions, arm and holster layers override what they need while they play.
using C = TransformChannel;
constexpr float rx = kHolderRest.x;
constexpr float ry = kHolderRest.y;
constexpr float rz = kHolderRest.z;

std::shared_ptr<const engine::AnimationClip> Idle() {
    AnimationClipBuilder clip("Idle");
    clip.Length(3.0f).Loop();
    Axis(clip, C::PositionX, {{0.0f, rx}, {3.0f, rx}});
    Axis(clip, C::PositionY, {{0.0f, ry}, {1.5f, ry + 0.003f}, {3.0f, ry}});
    Axis(clip, C::PositionZ, {{0.0f, rz}, {3.0f, rz}});
    Axis(clip, C::EulerY, {{0.0f, 0.0f}, {3.0f, 0.0f}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {1.5f, 0.4f}, {3.0f, 0.0f}});
    HoldArms(clip, 3.0f);
    return clip.Build();
}

// One step cycle of bob: down at each footfall, swaying sideways once per cycle.
std::shared_ptr<const engine::AnimationClip> Bob(const char* name, float length, engine::Vec3 centre,
                                                 float sway, float dip, float yaw, float roll) {
    AnimationClipBuilder clip(name);
    clip.Length(length).Loop();
    const float q = length * 0.25f;
    Axis(clip, C::PositionX,
         {{0.0f, centre.x},
          {q, centre.x + sway},
          {2 * q, centre.x},
          {3 * q, centre.x - sway},
          {length, centre.x}});
    Axis(clip, C::PositionY,
         {{0.0f, centre.y},
          {q, centre.y - dip},
          {2 * q, centre.y},
          {3 * q, centre.y - dip},
          {length, centre.y}});
    Axis(clip, C::PositionZ, {{0.0f, centre.z}, {length, centre.z}});
    Axis(clip, C::EulerY, {{0.0f, yaw}, {length, yaw}});
    Axis(clip, C::EulerZ,
         {{0.0f, roll}, {q, roll + 1.5f}, {2 * q, roll}, {3 * q, roll - 1.5f}, {length, roll}});
    HoldArms(clip, length);
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> Aim() {
    AnimationClipBuilder clip("Aim");
    clip.Length(2.0f).Loop();
    Axis(clip, C::PositionX, {{0.0f, kHolderAim.x}, {2.0f, kHolderAim.x}});
    Axis(clip, C::PositionY, {{0.0f, kHolderAim.y}, {1.0f, kHolderAim.y + 0.001f}, {2.0f, kHolderAim.y}});
    Axis(clip, C::PositionZ, {{0.0f, kHolderAim.z}, {2.0f, kHolderAim.z}});
    Axis(clip, C::EulerY, {{0.0f, 0.0f}, {2.0f, 0.0f}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {2.0f, 0.0f}});
    HoldArms(clip, 2.0f);
    return clip.Build();
}

// Kick back and up, then settle. Positive pitch looks down, so up is negative.
std::shared_ptr<const engine::AnimationClip> ArmsFire(const char* name, float length, float kick,
                                                      float pitch) {
    AnimationClipBuilder clip(name);
    clip.Length(length);
    Axis(clip, C::PositionZ, {{0.0f, rz}, {length * 0.2f, rz - kick}, {length, rz}});
    Axis(clip, C::EulerX, {{0.0f, 0.0f}, {length * 0.2f, -pitch}, {length, 0.0f}});
    return clip.Build();
}

// Dip and tilt to bring the magazine well towards the left hand; the left hand lets go of the
// weapon meanwhile. `slideForward`: the empty reload releases the locked slide near its end.
std::shared_ptr<const engine::AnimationClip> ArmsReload(const char* name, float length, bool slideForward) {
    AnimationClipBuilder clip(name);
    clip.Length(length);
    const float in = length * 0.2f;
    const float out = length * 0.85f;
    Axis(clip, C::PositionY, {{0.0f, ry}, {in, ry - 0.07f}, {out, ry - 0.06f}, {length, ry}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {in, 28.0f}, {out, 24.0f}, {length, 0.0f}});
    Axis(clip, C::EulerX, {{0.0f, 0.0f}, {in, 12.0f}, {length * 0.55f, 6.0f}, {out, 10.0f}, {length, 0.0f}});
    // The hand lets go as the weapon dips, takes the magazine out from below and a fresh one in,
    // and holds the fore-end again before the weapon is back up.
    clip.Parameter("Alpha IK Hand Left",
                   AnimationCurves::Linear({{0.0f, 1.0f}, {in, 0.0f}, {length * 0.7f, 0.0f}, {out, 1.0f}}));
    MoveArm(clip, ArmSide::Left, kArmRestLeft, kArmReloadLeft, in, length * 0.7f, out);
    clip.Event(length * 0.3f, "OnSetActiveMagazine", 0);
    clip.Event(length * 0.55f, "OnSetActiveMagazine", 1);
    clip.Event(length * 0.6f, "OnAmmunitionFill", 0);
    if (slideForward) {
        clip.Event(length * 0.8f, "OnSlideBack", 0);
    }
    clip.EventAtEnd("OnAnimationEndedReload");
    return clip.Build();
}

// The cycled reload: open (tilt to the loading port), insert one round per loop, close.
constexpr float kLoadY = ry - 0.05f;
constexpr float kLoadRoll = -22.0f;

std::shared_ptr<const engine::AnimationClip> ReloadOpen(float length) {
    AnimationClipBuilder clip("Reload Open");
    clip.Length(length);
    Axis(clip, C::PositionY, {{0.0f, ry}, {length, kLoadY}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {length, kLoadRoll}});
    Axis(clip, C::EulerX, {{0.0f, 0.0f}, {length, 6.0f}});
    clip.Parameter("Alpha IK Hand Left", AnimationCurves::Linear({{0.0f, 1.0f}, {length, 0.0f}}));
    TurnArm(clip, ArmSide::Left, kArmRestLeft, kArmReloadLeft, length);
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> ReloadInsert(float length) {
    AnimationClipBuilder clip("Reload Insert");
    clip.Length(length).Loop();
    Axis(clip, C::PositionY, {{0.0f, kLoadY}, {length * 0.6f, kLoadY + 0.012f}, {length, kLoadY}});
    Axis(clip, C::EulerZ, {{0.0f, kLoadRoll}, {length, kLoadRoll}});
    Axis(clip, C::EulerX, {{0.0f, 6.0f}, {length * 0.6f, 3.0f}, {length, 6.0f}});
    clip.Parameter("Alpha IK Hand Left", AnimationCurves::Linear({{0.0f, 0.0f}, {length, 0.0f}}));
    HoldArm(clip, ArmSide::Left, kArmReloadLeft, length);
    clip.Event(length * 0.6f, "OnAmmunitionFill", 1);
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> ReloadClose(float length) {
    AnimationClipBuilder clip("Reload Close");
    clip.Length(length);
    Axis(clip, C::PositionY, {{0.0f, kLoadY}, {length, ry}});
    Axis(clip, C::EulerZ, {{0.0f, kLoadRoll}, {length, 0.0f}});
    Axis(clip, C::EulerX, {{0.0f, 6.0f}, {length * 0.4f, 10.0f}, {length, 0.0f}});
    clip.Parameter("Alpha IK Hand Left", AnimationCurves::Linear({{0.0f, 0.0f}, {length, 1.0f}}));
    TurnArm(clip, ArmSide::Left, kArmReloadLeft, kArmRestLeft, length);
    clip.EventAtEnd("OnAnimationEndedReload");
    return clip.Build();
}

// Turn the weapon to show its left side, then its top, and back.
std::shared_ptr<const engine::AnimationClip> Inspect(float length) {
    AnimationClipBuilder clip("Inspect");
    clip.Length(length);
    const float a = length * 0.2f;
    const float b = length * 0.5f;
    const float c = length * 0.8f;
    Axis(clip, C::PositionX, {{0.0f, rx}, {a, rx - 0.07f}, {c, rx - 0.05f}, {length, rx}});
    Axis(clip, C::PositionY, {{0.0f, ry}, {a, ry + 0.03f}, {c, ry + 0.02f}, {length, ry}});
    Axis(clip, C::EulerY, {{0.0f, 0.0f}, {a, 55.0f}, {b, 50.0f}, {c, 10.0f}, {length, 0.0f}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {a, -20.0f}, {b, -15.0f}, {c, 35.0f}, {length, 0.0f}});
    clip.EventAtEnd("OnAnimationEndedInspect");
    return clip.Build();
}

// Work the bolt after the kick has settled: roll the weapon, nudge it down, back to rest.
std::shared_ptr<const engine::AnimationClip> ArmsBolt(float length) {
    AnimationClipBuilder clip("Bolt Action");
    clip.Length(length);
    const float start = length * 0.15f;
    Axis(clip, C::PositionY, {{0.0f, ry}, {start, ry}, {length * 0.45f, ry - 0.025f}, {length, ry}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {start, 0.0f}, {length * 0.45f, 14.0f}, {length, 0.0f}});
    clip.EventAtEnd("OnAnimationEndedBolt");
    return clip.Build();
}

// Lowered out of view below the camera, pitched down.
constexpr float kLoweredY = ry - 0.32f;
constexpr float kLoweredPitch = 45.0f;

std::shared_ptr<const engine::AnimationClip> Holster(float length) {
    AnimationClipBuilder clip("Holster");
    clip.Length(length);
    Axis(clip, C::PositionY, {{0.0f, ry}, {length, kLoweredY}});
    Axis(clip, C::EulerX, {{0.0f, 0.0f}, {length, kLoweredPitch}});
    clip.EventAtEnd("OnAnimationEndedHolster");
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> Holstered() {
    AnimationClipBuilder clip("Holstered");
    clip.Length(1.0f).Loop();
    Axis(clip, C::PositionY, {{0.0f, kLoweredY}, {1.0f, kLoweredY}});
    Axis(clip, C::EulerX, {{0.0f, kLoweredPitch}, {1.0f, kLoweredPitch}});
    return clip.Build();
}

// Raised into view. A weapon that comes out again is ready: its slide is released.
std::shared_ptr<const engine::AnimationClip> Unholster(float length) {
    AnimationClipBuilder clip("Unholster");
    clip.Length(length);
    Axis(clip, C::PositionY, {{0.0f, kLoweredY}, {length, ry}});
    Axis(clip, C::EulerX, {{0.0f, kLoweredPitch}, {length * 0.8f, -3.0f}, {length, 0.0f}});
    clip.Event(length * 0.5f, "OnSlideBack", 0);
    clip.EventAtEnd("OnAnimationEndedHolster");
    return clip.Build();
}

// The left arm's clips carry the events (one arm only, so each fires once); the right arm's
// move the weapon out of the way.
std::shared_ptr<const engine::AnimationClip> GrenadeLeft() {
    AnimationClipBuilder clip("Grenade Throw Left");
    clip.Length(kGrenadeThrowLength);
    clip.Parameter(
        "Alpha IK Hand Left",
        AnimationCurves::Linear(
            {{0.0f, 1.0f}, {0.15f, 0.0f}, {kGrenadeThrowLength - 0.2f, 0.0f}, {kGrenadeThrowLength, 1.0f}}));
    clip.Event(kGrenadeReleaseTime, "OnGrenade");
    clip.EventAtEnd("OnAnimationEndedGrenadeThrow");
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> GrenadeRight() {
    AnimationClipBuilder clip("Grenade Throw Right");
    const float l = kGrenadeThrowLength;
    clip.Length(l);
    Axis(clip, C::PositionX, {{0.0f, rx}, {0.25f, rx + 0.06f}, {l - 0.25f, rx + 0.06f}, {l, rx}});
    Axis(clip, C::PositionY, {{0.0f, ry}, {0.25f, ry - 0.12f}, {l - 0.25f, ry - 0.12f}, {l, ry}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {0.25f, -18.0f}, {l - 0.25f, -18.0f}, {l, 0.0f}});
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> KnifeLeft() {
    AnimationClipBuilder clip("Knife Attack Left");
    clip.Length(kKnifeAttackLength);
    clip.Event(0.05f, "OnSetActiveKnife", 1);
    clip.Event(kKnifeAttackLength - 0.1f, "OnSetActiveKnife", 0);
    clip.EventAtEnd("OnAnimationEndedMelee");
    return clip.Build();
}

std::shared_ptr<const engine::AnimationClip> KnifeRight() {
    AnimationClipBuilder clip("Knife Attack Right");
    const float l = kKnifeAttackLength;
    clip.Length(l);
    Axis(clip, C::PositionY, {{0.0f, ry}, {0.12f, ry - 0.09f}, {l - 0.15f, ry - 0.09f}, {l, ry}});
    Axis(clip, C::EulerZ, {{0.0f, 0.0f}, {0.12f, -25.0f}, {l - 0.15f, -25.0f}, {l, 0.0f}});
    return clip.Build();
}

auto Sound(SoundType type, float delay = 0.0f) {
    return [type, delay](PlaySoundCharacterBehaviour& behaviour) {
        behaviour.soundType = type;
        behaviour.delay = delay;
    };
}

AnimatorControllerRef BuildArms(WeaponFamily family) {
    const WeaponTimings& t = TimingsOf(family);
    const bool heavy = family == WeaponFamily::Shotgun || family == WeaponFamily::Sniper;
    const float kick = heavy ? 0.06f : (family == WeaponFamily::Pistol ? 0.025f : 0.035f);
    const float pitch = heavy ? 9.0f : 4.0f;
    AnimatorControllerBuilder b(std::string("Arms ") + FamilyName(family));
    // Written by the character every frame.
    b.Bool("Aim").Bool("Running").Bool("Crouching");
    b.Float("Aiming").Float("Movement").Float("Leaning Forward").Float("Aiming Speed Multiplier", 1.0f);
    b.Float("Turning").Float("Horizontal").Float("Vertical").Float("Play Rate Locomotion", 1.0f);
    b.Float("Play Rate Locomotion Forward", 1.0f)
        .Float("Play Rate Locomotion Sideways", 1.0f)
        .Float("Play Rate Locomotion Backwards", 1.0f);
    // Written by the actions and the stance helpers.
    b.Bool("Reloading").Bool("Holstered").Bool("Bolt Action").Bool("Leaning").Float("Leaning Input");
    // Written by the clips, read by the arm kinematics.
    b.Float("Alpha IK Hand Left", 1.0f).Float("Alpha IK Hand Right", 1.0f);
    // Named by the character's table; nothing writes them.
    b.Bool("Stop").Bool("Inspecting").Bool("Meleeing").Bool("Grenading").Bool("Holstering").Bool("Lowered");
    b.Float("Alpha Action Offset");

    b.Layer("Base Layer")
        .State("Idle", Idle())
        .State("Walk", Bob("Walk", 0.8f, {rx, ry, rz}, 0.008f, 0.012f, 0.0f, 0.0f))
        .SpeedParameter("Play Rate Locomotion")
        .State("Run", Bob("Run", 0.55f, {rx + 0.03f, ry - 0.04f, rz}, 0.016f, 0.022f, -22.0f, 8.0f))
        .SpeedParameter("Play Rate Locomotion")
        .State("Aim", Aim())
        .Transition("Idle", "Walk")
        .Greater("Movement", 0.1f)
        .Duration(0.2f)
        .Transition("Walk", "Idle")
        .Less("Movement", 0.1f)
        .Duration(0.25f)
        .Transition("Idle", "Run")
        .If("Running")
        .Duration(0.2f)
        .Transition("Walk", "Run")
        .If("Running")
        .Duration(0.2f)
        .Transition("Run", "Walk")
        .IfNot("Running")
        .Duration(0.2f)
        .AnyState("Aim")
        .If("Aim")
        .Duration(0.18f)
        .Transition("Aim", "Idle")
        .IfNot("Aim")
        .Duration(0.2f);

    b.Layer("Layer Actions")
        .State("Default")
        // The weapon's Reload plays the reload sound itself; a state sound here would double it.
        .State("Reload", ArmsReload("Reload", t.reload, false))
        .State("Reload Empty", ArmsReload("Reload Empty", t.reloadEmpty, true))
        .State("Reload Open", ReloadOpen(t.reloadOpen))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::ReloadOpen))
        .State("Reload Insert", ReloadInsert(t.reloadInsert))
        .State("Reload Close", ReloadClose(t.reloadClose))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::ReloadClose))
        .State("Inspect", Inspect(t.inspect))
        .State("Bolt Action", ArmsBolt(t.bolt))
        .Behaviour<BoltBehaviour>()
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::BoltAction, t.bolt * 0.1f))
        .Transition("Reload", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f)
        .Transition("Reload Empty", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f)
        .Transition("Reload Open", "Reload Insert")
        .ExitTime(1.0f)
        .Transition("Reload Insert", "Reload Close")
        .IfNot("Reloading")
        .Transition("Reload Close", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f)
        .Transition("Inspect", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f)
        .Transition("Default", "Bolt Action")
        .If("Bolt Action")
        .Duration(0.05f)
        // The end event clears "Bolt Action" first, so the state is not entered twice.
        .Transition("Bolt Action", "Default")
        .ExitTime(1.0f)
        .IfNot("Bolt Action")
        .Duration(0.1f);

    b.Layer("Layer Actions Arm Left")
        .State("Default")
        .State("Grenade Throw", GrenadeLeft())
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::GrenadeThrow, kGrenadeReleaseTime - 0.2f))
        .State("Knife Attack", KnifeLeft())
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::Melee, 0.1f))
        .Transition("Grenade Throw", "Default")
        .ExitTime(1.0f)
        .Transition("Knife Attack", "Default")
        .ExitTime(1.0f);

    b.Layer("Layer Actions Arm Right")
        .State("Default")
        .State("Grenade Throw", GrenadeRight())
        .State("Knife Attack", KnifeRight())
        .Transition("Grenade Throw", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f)
        .Transition("Knife Attack", "Default")
        .ExitTime(1.0f)
        .Duration(0.1f);

    // Entry is "Unholster": a newly installed graph raises the weapon that came into hand.
    b.Layer("Layer Holster")
        .State("Unholster", Unholster(t.unholster))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::Unholster))
        .State("Default")
        .State("Holster", Holster(t.holster))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::Holster))
        .State("Holstered", Holstered())
        .Transition("Unholster", "Default")
        .ExitTime(1.0f)
        .Transition("Unholster", "Holster")
        .If("Holstered")
        .Duration(0.05f)
        .Transition("Default", "Holster")
        .If("Holstered")
        .Transition("Holster", "Holstered")
        .ExitTime(1.0f)
        .Transition("Holstered", "Unholster")
        .IfNot("Holstered");

    // Every shot and every dry click enters its state afresh (the character cross-fades into it
    // from time 0), so the state sound plays once per trigger pull, also in automatic fire.
    b.Layer("Layer Overlay")
        .State("Default")
        .State("Fire", ArmsFire("Fire", t.fire, kick, pitch))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::Fire))
        .State("Fire Empty", ArmsFire("Fire Empty", 0.12f, 0.004f, 0.8f))
        .Behaviour<PlaySoundCharacterBehaviour>(Sound(SoundType::FireEmpty))
        .Transition("Fire", "Default")
        .ExitTime(1.0f)
        .Transition("Fire Empty", "Default")
        .ExitTime(1.0f);
    return b.Build();
}

// The weapon's own graph moves only the slide (a bolt or charging handle on long guns).
std::shared_ptr<const engine::AnimationClip> SlideClip(const char* name, float length, bool loop,
                                                       Points back) {
    AnimationClipBuilder clip(name);
    clip.Length(length).Loop(loop);
    clip.Channel(kSlide, C::PositionZ, AnimationCurves::Linear(back));
    return clip.Build();
}

AnimatorControllerRef BuildWeapon(WeaponFamily family) {
    const WeaponTimings& t = TimingsOf(family);
    const float z = SlideRestOf(family).z;
    const float back = z - SlideTravelOf(family);
    const float f = t.fire;
    auto fire = [&] {
        AnimationClipBuilder clip("Weapon Fire");
        clip.Length(f);
        clip.Channel(kSlide, C::PositionZ, AnimationCurves::Linear({{0.0f, z}, {f * 0.25f, back}, {f, z}}));
        clip.Event(f * 0.25f, "OnEjectCasing");
        return clip.Build();
    }();
    const float re = t.reloadEmpty;
    const float bolt = t.bolt;
    AnimatorControllerBuilder b(std::string("Weapon ") + FamilyName(family));
    b.Bool("Reloading").Bool("Slide Back");
    b.Layer("Base Layer")
        .State("Idle", SlideClip("Weapon Idle", 1.0f, true, {{0.0f, z}, {1.0f, z}}))
        .State("Slide Locked", SlideClip("Weapon Slide Locked", 1.0f, true, {{0.0f, back}, {1.0f, back}}))
        .State("Fire", fire)
        .State("Reload", SlideClip("Weapon Reload", t.reload, false, {{0.0f, z}, {t.reload, z}}))
        .State("Reload Empty", SlideClip("Weapon Reload Empty", re, false,
                                         {{0.0f, back}, {re * 0.8f, back}, {re * 0.83f, z}, {re, z}}))
        .State("Reload Open",
               SlideClip("Weapon Reload Open", t.reloadOpen, false, {{0.0f, z}, {t.reloadOpen, z}}))
        .State(
            "Reload Insert",
            [&] {
                AnimationClipBuilder clip("Weapon Reload Insert");
                clip.Length(t.reloadInsert).Loop();
                clip.Channel(kSlide, C::PositionZ, AnimationCurves::Linear({{0.0f, z}, {t.reloadInsert, z}}));
                // In step with the arms' insert loop: each round's sound (ReloadInsertSound).
                clip.Event(t.reloadInsert * 0.6f, "OnReloadInsert");
                return clip.Build();
            }())
        .State("Reload Close",
               SlideClip(
                   "Weapon Reload Close", t.reloadClose, false,
                   {{0.0f, z}, {t.reloadClose * 0.3f, back}, {t.reloadClose * 0.55f, z}, {t.reloadClose, z}}))
        .State("Bolt Action",
               SlideClip("Weapon Bolt Action", bolt, false,
                         {{0.0f, z}, {bolt * 0.2f, z}, {bolt * 0.45f, back}, {bolt * 0.7f, z}, {bolt, z}}))
        .Transition("Idle", "Slide Locked")
        .If("Slide Back")
        .Transition("Slide Locked", "Idle")
        .IfNot("Slide Back")
        .Transition("Fire", "Idle")
        .ExitTime(1.0f)
        .Transition("Reload", "Idle")
        .ExitTime(1.0f)
        .Transition("Reload Empty", "Idle")
        .ExitTime(1.0f)
        .Transition("Reload Open", "Reload Insert")
        .ExitTime(1.0f)
        .Transition("Reload Insert", "Reload Close")
        .IfNot("Reloading")
        .Transition("Reload Close", "Idle")
        .ExitTime(1.0f)
        .Transition("Bolt Action", "Idle")
        .ExitTime(1.0f);
    return b.Build();
}

template <class Build>
AnimatorControllerRef Cached(std::array<AnimatorControllerRef, kWeaponFamilyCount>& cache,
                             WeaponFamily family, Build build) {
    AnimatorControllerRef& graph = cache[static_cast<size_t>(family)];
    if (!graph) {
        graph = build(family);
    }
    return graph;
}

} // namespace

AnimatorControllerRef ArmsGraphOf(WeaponFamily family) {
    static std::array<AnimatorControllerRef, kWeaponFamilyCount> graphs;
    return Cached(graphs, family, BuildArms);
}

AnimatorControllerRef WeaponGraphOf(WeaponFamily family) {
    static std::array<AnimatorControllerRef, kWeaponFamilyCount> graphs;
    return Cached(graphs, family, BuildWeapon);
}

} // namespace content
