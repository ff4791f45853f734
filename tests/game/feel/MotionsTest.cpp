// The seven motions on a stripped player: what each follows (landing, jumping and falling, the
// lean value, shots, look and movement input, stance and aiming, lowering) and what each does
// without its references or data.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/feel/FeelPresets.h"
#include "engine/core/EngineLog.h"
#include "game/feel/JumpMotion.h"
#include "game/feel/LandMotion.h"
#include "game/feel/LeaningMotion.h"
#include "game/feel/LoweredMotion.h"
#include "game/feel/OffsetMotion.h"
#include "game/feel/RecoilMotion.h"
#include "game/feel/SwayMotion.h"
#include "tests/game/feel/FeelRig.h"

namespace {

using namespace Vantor::Tessark;
using feeltest::Across;
using feeltest::Curves;
using feeltest::Lines;
using feeltest::Rig;

// Stiff and critically damped: follows its target within a few frames, so tests read targets.
constexpr SpringSettings kTight{120.0f, 3600.0f, 1.0f, 1.0f};

ACurvesRef Tight(ACurvesRef curves) {
    // Changes a copy, so the curves passed in keep their own springs.
    auto copy = std::make_shared<ACurves>(*curves);
    copy->locationSpring = kTight;
    copy->rotationSpring = kTight;
    return copy;
}

std::vector<engine::AnimationCurve> None() {
    return Lines(engine::Vec3(0.0f));
}

// A preset whose item feel has `state` for every stance.
void UseItemState(Rig& rig, const FeelState& state) {
    auto feel = std::make_shared<Feel>();
    // All four stances share the same data, so a test using this sees the same curves whichever
    // stance is picked.
    feel->standing = feel->crouching = feel->aiming = feel->running = state;
    auto preset = std::make_shared<FeelPreset>();
    // Only the item feel is filled in, so motions tested with this preset are added as
    // `MotionType::Item`.
    preset->itemFeel = feel;
    rig.feel->SetPreset(preset);
}

TEST(Motions, LandingPlaysFromTheMomentOfLandingOnlyAndJumpingGivesWayToFalling) {
    Rig rig;
    FeelState state;
    // Landing: down 0.1 m at once, back to zero over half a second.
    state.landingCurves = Tight(Curves({engine::AnimationCurve::Constant(0.0f),
                                        engine::AnimationCurve::Linear(0.0f, -0.1f, 0.5f, 0.0f),
                                        engine::AnimationCurve::Constant(0.0f)},
                                       None()));
    state.jumpingCurves = Tight(Curves(Lines({0.0f, 1.0f, 0.0f}), None())); // up to 1 m over 1 s
    state.fallingCurves = Tight(Curves(Lines({0.0f, -1.0f, 0.0f}), None()));
    UseItemState(rig, state);
    rig.Add<LandMotion>(MotionType::Item);
    rig.Add<JumpMotion>(MotionType::Item);

    // Half a second on the ground before anything happens, to show that the first grounded frames
    // don't count as a landing.
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().y, 0.0f, 1e-4f) << "standing from the start is no landing";

    rig.movement->grounded = false;
    rig.movement->jumping = true;
    // The rig's movement has no jump logic, so the take-off time is stamped by hand. The jump
    // motion reads its curves at the time passed since this moment.
    rig.movement->lastJumpTime = static_cast<float>(rig.engine.GetTime().GameTime());
    // The curve stands at 0.5 here. A spring with damping 120 and stiffness 3600 trails a steady
    // ramp by 120 / 3600 = 0.033 s, about 0.033 m on this slope, which the tolerance of 0.06
    // covers.
    rig.Frames(30); // half a second into the jump
    EXPECT_NEAR(rig.Location().y, 0.5f, 0.06f) << "the jumping curves at t";
    rig.Frames(60); // 1.5 s: past the jump's length, the falling curves from 0.5 s
    EXPECT_NEAR(rig.Location().y, -0.5f, 0.06f);

    rig.movement->grounded = true;
    rig.movement->jumping = false;
    // Six frames are 0.1 s, by when the landing curve has risen from -0.1 to -0.08. The springs
    // trail behind, so the value read lies a little deeper.
    rig.Frames(6);
    EXPECT_NEAR(rig.Location().y, -0.09f, 0.02f) << "the landing dip at its start; the jump gives zero";
    // 1.1 s after landing, well past the half second the curve lasts.
    rig.Frames(60);
    EXPECT_NEAR(rig.Location().y, 0.0f, 1e-3f);
}

// The deepest dip of the item within half a second of landing, with the built-in preset of `kind`.
float LandingDip(content::SceneKind kind, bool aiming) {
    // A new rig for each call, so no spring or landing time carries over between the cases being
    // compared.
    Rig rig;
    rig.feel->SetPreset(content::FeelPresetOf(kind));
    rig.Add<LandMotion>(MotionType::Item);
    // The stance is set through the animator's bool here, not through `character->aiming` as in
    // the leaning and recoil tests.
    rig.arms->SetBool("Aim", aiming);
    rig.movement->grounded = false;
    // Time in the air is needed first, since only the change from air to ground starts the landing
    // curves.
    rig.Frames(30);
    rig.movement->grounded = true;
    // A dip is negative, so a result of 0 means that the item never went down.
    float deepest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        rig.Frames(1);
        deepest = std::min(deepest, rig.Location().y);
    }
    return deepest;
}

// What docs/feel.md promises of the presets: a chase's landings are heavier than a plain scene's,
// and aiming halves a landing.
TEST(Motions, PresetsScaleTheLandingChaseHeavierAimingHalved) {
    const float plain = LandingDip(content::SceneKind::Plain, false);
    const float chase = LandingDip(content::SceneKind::Chase, false);
    const float chaseAiming = LandingDip(content::SceneKind::Chase, true);
    // Stops the test before the divisions below if there is no dip to divide by.
    ASSERT_LT(plain, -0.005f) << "a landing dips the weapon";
    // The ratio has no unit: a plain dip of -0.010 would need a chase dip between -0.0125 and
    // -0.0135.
    EXPECT_NEAR(chase / plain, 1.3f, 0.05f);
    EXPECT_NEAR(chaseAiming / chase, 0.5f, 0.05f);
}

TEST(Motions, WalkingOffAnEdgeFallsFromTheTakeOff) {
    Rig rig;
    FeelState state;
    // Points up while the falling curves point down, so playing the wrong set would show in the
    // sign of y.
    state.jumpingCurves = Tight(Curves(Lines({0.0f, 1.0f, 0.0f}), None()));
    state.fallingCurves = Tight(Curves(Lines({0.0f, -1.0f, 0.0f}), None()));
    UseItemState(rig, state);
    rig.Add<JumpMotion>(MotionType::Item);
    rig.movement->grounded = false;
    rig.movement->jumping = false;
    // Stamped although there is no jump: falling is timed from leaving the ground. After 30 frames
    // t is 0.5 and the falling curve gives -0.5.
    rig.movement->lastJumpTime = static_cast<float>(rig.engine.GetTime().GameTime());
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().y, -0.5f, 0.06f) << "falling curves at t, no jump first";
}

TEST(Motions, LeaningFollowsTheLeanValueByMotionTypeAndAiming) {
    Rig rig;
    auto leaning = std::make_shared<LeaningData>();
    // A lean of -1 gives x = -0.1 and a roll of +10 degrees; the curves are odd, so +1 gives the
    // opposite.
    leaning->itemStanding = Tight(Curves(Across({0.1f, 0.0f, 0.0f}), Across({0.0f, 0.0f, -10.0f})));
    // Flat at zero, so going over to aiming shows as a return to 0 while the lean is still held.
    leaning->itemAiming = Tight(Curves(None(), None()));
    // The multiplier scales both parts: 0.3 * 0.5 = 0.15 and -14 * 0.5 = -7 at a full lean.
    leaning->cameraStanding = Tight(Curves(Across({0.3f, 0.0f, 0.0f}), Across({0.0f, 0.0f, -14.0f}), 0.5f));
    rig.itemData->leaningData = leaning;
    rig.Add<LeaningMotion>(MotionType::Item);

    rig.arms->SetFloat("Leaning Input", -1.0f); // held q, as the leaning input writes it
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().x, -0.1f, 1e-3f);
    EXPECT_NEAR(rig.Euler().z, 10.0f, 0.01f);
    rig.character->aiming = true;
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().x, 0.0f, 1e-3f) << "the aiming curves";
    // Aiming ends and the lean is released together, so the zero read next comes from the standing
    // curves at their middle.
    rig.character->aiming = false;
    rig.arms->SetFloat("Leaning Input", 0.0f);
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().x, 0.0f, 1e-3f);

    // A second rig with its own engine. The leaning data is shared between the two, which works
    // because the springs' state is not kept in it.
    Rig camera;
    camera.itemData->leaningData = leaning;
    camera.Add<LeaningMotion>(MotionType::Camera);
    camera.arms->SetFloat("Leaning Input", 1.0f);
    camera.Frames(30);
    EXPECT_NEAR(camera.Location().x, 0.15f, 1e-3f) << "the camera's curves, with their multiplier";
    EXPECT_NEAR(camera.Euler().z, -7.0f, 0.01f);
}

// The deepest z the item reaches within half a second of one shot.
float KickOfOneShot(Rig& rig) {
    // A rising shot count is what the recoil motion takes as a shot. Call this only after the
    // previous kick has faded, or the two will mix in the result.
    rig.character->shots += 1;
    float deepest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        rig.Frames(1);
        deepest = std::min(deepest, rig.Location().z);
    }
    return deepest;
}

TEST(Motions, RecoilKicksOnEachShotByStanceAndNotOnAWeaponChange) {
    Rig rig;
    auto recoil = std::make_shared<RecoilData>();
    recoil->standingState =
        Tight(Curves({engine::AnimationCurve::Constant(0.0f), engine::AnimationCurve::Constant(0.0f),
                      engine::AnimationCurve::Linear(0.0f, -0.1f, 0.2f, 0.0f)},
                     None()));
    // The same curves for both stances, so the multiplier of 0.5 is the only thing that can make
    // the aimed kick smaller.
    recoil->aimingState = recoil->standingState;
    recoil->aimingStateMultiplier = 0.5f;
    rig.itemData->weaponRecoilData = recoil;
    rig.Add<RecoilMotion>(MotionType::Item);
    rig.Frames(10);
    // Compared exactly: without a shot there is nothing for the spring to follow, so not even a
    // small drift is allowed.
    EXPECT_EQ(rig.Location().z, 0.0f) << "no shot yet";

    const float standing = KickOfOneShot(rig);
    EXPECT_LT(standing, -0.06f);
    // `KickOfOneShot` has already run half a second, so this reads z a full second after the shot,
    // far past the curve's 0.2 s.
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().z, 0.0f, 1e-3f) << "back after the curve";
    rig.character->aiming = true;
    const float aimed = KickOfOneShot(rig);
    EXPECT_NEAR(aimed, standing * 0.5f, 0.01f);

    rig.character->aiming = false;
    // The count falls from 2 to 0, which is no shot. In the same frame the rounds go from 10 to 9,
    // so the kick below has to come from the ammunition.
    rig.character->shots = 0; // the burst ends
    rig.weapon->rounds -= 1;  // a semi-automatic shot seen only as a spent round
    float deepest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        rig.Frames(1);
        deepest = std::min(deepest, rig.Location().z);
    }
    EXPECT_LT(deepest, -0.06f);

    // Lets that kick die out, so any movement seen later can only come from the weapon change.
    rig.Frames(60);
    engine::GameObject& other = rig.engine.CreateObject("Other Weapon", &rig.player->GetTransform());
    auto& second = other.AddComponent<feeltest::RigWeapon>();
    second.rounds = 1; // fewer rounds than the first: not a shot
    // Has the same recoil data as the first weapon, so a change mistaken for a shot would show as
    // a kick and not be hidden by missing data.
    other.AddComponent<ItemAnimationData>().weaponRecoilData = recoil;
    // The equipped weapon's rounds drop from 9 to 1 in one frame. The motion must not compare
    // counts across two weapons.
    rig.inventory->equipped = &second;
    rig.Frames(20);
    EXPECT_NEAR(rig.Location().z, 0.0f, 1e-4f);
}

TEST(Motions, HeavierWeaponsKickHarder) {
    const float light = content::RecoilWeight(1.0f, 400.0f, 1);
    const float heavy = content::RecoilWeight(0.85f, 750.0f, 1);
    EXPECT_GT(heavy, light * 1.5f);
    float kicks[2] = {};
    for (int i = 0; i < 2; ++i) {
        Rig rig;
        engine::GameObject& object = rig.weapon->GetGameObject();
        rig.engine.DestroyImmediate(rig.itemData);
        // Both runs use the same weapon family, so only the recoil weight differs.
        content::AddItemAnimationData(object, content::WeaponFamily::Sniper, i == 0 ? light : heavy);
        rig.Add<RecoilMotion>(MotionType::Item);
        rig.Frames(5);
        kicks[i] = KickOfOneShot(rig);
    }
    EXPECT_LT(kicks[0], 0.0f);
    // Kicks are negative, so deeper means smaller: if the light one were -0.10, the heavy one
    // would have to be below -0.14.
    EXPECT_LT(kicks[1], kicks[0] * 1.4f) << "deeper back for the heavier weapon";
}

TEST(Motions, SwayFollowsTheLookRateAtAnyFrameRateAndTheMovementInput) {
    // The look input is an amount per frame. 120 degrees a second is 2 per frame at 60 fps and 1
    // at 120 fps, and both must give the same sway.
    for (const float fps : {60.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        Rig rig;
        auto sway = std::make_shared<SwayData>();
        // Full sway is -0.1 at an input of 1, so the half input used below gives -0.05.
        sway->look.horizontal.locationCurves = Across({-0.1f, 0.0f, 0.0f});
        sway->look.horizontal.locationMultiplier = 1.0f;
        // Movement acts on z and look on x, so the two can be read apart. Forward input of 1 gives
        // -0.02 * 2 = -0.04.
        sway->movement.vertical.locationCurves = Across({0.0f, 0.0f, -0.02f});
        sway->movement.vertical.locationMultiplier = 2.0f;
        sway->springSettings = kTight;
        FeelState state;
        state.swayData = sway;
        UseItemState(rig, state);
        rig.Add<SwayMotion>(MotionType::Item);
        // 120 degrees a second of turning: half of full sway.
        rig.character->look = {120.0f / fps, 0.0f};
        rig.character->move = {0.0f, 1.0f};
        // Half a second at either rate: 30 frames at 60 fps, 60 frames at 120 fps.
        rig.Frames(static_cast<int>(fps / 2.0f), 1.0f / fps);
        EXPECT_NEAR(rig.Location().x, -0.05f, 2e-3f);
        EXPECT_NEAR(rig.Location().z, -0.04f, 2e-3f);
        rig.character->look = engine::Vec2(0.0f);
        rig.character->move = engine::Vec2(0.0f);
        rig.Frames(static_cast<int>(fps / 2.0f), 1.0f / fps);
        EXPECT_NEAR(rig.Location().x, 0.0f, 1e-3f);
    }
}

TEST(Motions, OffsetBlendsTheStanceTowardsAimingByTheAimingFloat) {
    Rig rig;
    auto offsets = std::make_shared<ItemOffsets>();
    offsets->standingLocation = {0.01f, 0.0f, 0.0f};
    offsets->aimingLocation = {0.0f, 0.1f, 0.0f};
    offsets->runningLocation = {0.0f, -0.1f, 0.0f};
    offsets->runningRotation = {0.0f, 20.0f, 0.0f};
    rig.itemData->itemOffsets = offsets;
    FeelState state;
    auto feelOffset = std::make_shared<FeelStateOffset>();
    // Uses z, which the item offsets leave at zero, so the two sources can be told apart in the
    // result.
    feelOffset->offsetLocation = {0.0f, 0.0f, 0.02f};
    feelOffset->springSettingsLocation = kTight;
    feelOffset->springSettingsRotation = kTight;
    state.offset = feelOffset;
    UseItemState(rig, state);
    rig.Add<OffsetMotion>(MotionType::Item);

    rig.Frames(30);
    EXPECT_NEAR(rig.Location().x, 0.01f, 1e-4f);
    EXPECT_NEAR(rig.Location().z, 0.02f, 1e-4f) << "the feel state's offset on top";
    // Halfway between the stances: x is 0.01 * 0.5 = 0.005 and y is 0.1 * 0.5 = 0.05.
    rig.arms->SetFloat("Aiming", 0.5f);
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().x, 0.005f, 1e-4f);
    EXPECT_NEAR(rig.Location().y, 0.05f, 1e-4f);
    // Back to zero, so the running offset is not blended with the aiming one and shows in full.
    rig.arms->SetFloat("Aiming", 0.0f);
    rig.character->running = true;
    rig.Frames(30);
    EXPECT_NEAR(rig.Location().y, -0.1f, 1e-4f);
    EXPECT_NEAR(rig.Euler().y, 20.0f, 0.01f);
}

TEST(Motions, WithoutALowerWeaponTheWeaponStaysRaisedAndMissingReferencesAreReported) {
    Rig rig;
    // The data asks for a real drop of 0.2, so a weapon that stays at zero isn't explained by
    // missing data.
    auto lower = std::make_shared<LowerData>();
    lower->locationOffset = {0.0f, -0.2f, 0.0f};
    rig.itemData->lowerData = lower;
    rig.Add<LoweredMotion>(MotionType::Item);
    engine::LogCapture log;
    rig.Frames(20);
    EXPECT_EQ(rig.Location(), engine::Vec3(0.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    Rig bare;
    // `Add` has filled in the reference, so it is cleared again before the first frame runs.
    bare.Add<JumpMotion>(MotionType::Camera).feelManager = nullptr;
    engine::LogCapture faults;
    bare.Frames(2);
    // Two frames, one error each. This must be an ASSERT, since the next check reads the first
    // captured line.
    ASSERT_EQ(faults.Count(engine::LogLevel::Error), 2u) << "every frame";
    EXPECT_NE(faults.Lines()[0].text.find("Component JumpMotion on SceneObject View has missing references"),
              std::string::npos)
        << faults.Lines()[0].text;
    EXPECT_EQ(bare.Location(), engine::Vec3(0.0f)) << "no data: zero";
}

} // namespace
