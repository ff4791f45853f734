#include "content/feel/FeelPresets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/kit/WeaponGraphs.h"
#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/TuningReader.h"
#include "game/modes/Level.h"
#include "game/modes/SandboxLevel.h"

extern const char kFeelTuningDocument[];

namespace content {

namespace {

using namespace Vantor::Tessark;
using engine::AnimationCurve;
using engine::Vec3;
using Vantor::Tessark::TuningReader;
using Curves = std::vector<AnimationCurve>;

// Where the arms' aiming clip holds the weapon's origin, below the eye (metres): the aiming
// offsets lift each family's sight line from there onto the eye.
constexpr float kHolderAimHeight = kHolderAim.y;
// Metres a tube-sighted weapon comes back toward the eye while aiming.
constexpr float kTubeSightNearer = 0.15f;

// A curve through (time, value) points with smooth tangents.
AnimationCurve Through(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    for (const auto& [time, value] : points) {
        curve.AddKey({time, value, 0.0f, 0.0f});
    }
    curve.SmoothTangents();
    return curve;
}

// Rises from 0 to `peak` at `peakTime`, eases back to 0 at `end`, then stays 0.
AnimationCurve Pulse(float peakTime, float peak, float end) {
    AnimationCurve curve;
    curve.AddKey({0.0f, 0.0f, peak / peakTime, peak / peakTime});
    curve.AddKey({peakTime, peak, 0.0f, 0.0f});
    curve.AddKey({end, 0.0f, 0.0f, 0.0f});
    return curve;
}

// Over an input from -1 to 1: -value .. value, straight.
AnimationCurve Across(float value) {
    return AnimationCurve::Linear(-1.0f, -value, 1.0f, value);
}

AnimationCurve Zero() {
    return AnimationCurve::Constant(0.0f);
}

Curves Three(AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    return {std::move(x), std::move(y), std::move(z)};
}

ACurvesRef MakeCurves(Curves location, Curves rotation, SpringSettings locationSpring,
                      SpringSettings rotationSpring, float multiplier = 1.0f) {
    auto curves = std::make_shared<ACurves>();
    curves->locationCurves = std::move(location);
    curves->rotationCurves = std::move(rotation);
    curves->locationSpring = locationSpring;
    curves->rotationSpring = rotationSpring;
    curves->locationMultiplier = multiplier;
    curves->rotationMultiplier = multiplier;
    return curves;
}

// Firm, quick and barely overshooting; loose, slower and bouncier.
constexpr SpringSettings kFirm{22.0f, 260.0f, 1.0f, 1.0f};
constexpr SpringSettings kSoft{11.0f, 110.0f, 1.0f, 1.0f};
constexpr SpringSettings kKick{18.0f, 320.0f, 1.0f, 1.0f};

SwayDirection Direction(Curves location, Curves rotation, float multiplier) {
    SwayDirection direction;
    direction.locationMultiplier = multiplier;
    direction.locationCurves = std::move(location);
    direction.rotationMultiplier = multiplier;
    direction.rotationCurves = std::move(rotation);
    return direction;
}

// Look input: x turning right, y looking up; movement input: x right, y forward. The weapon
// trails what the view does: turning right leaves it to the left and turned left, looking up
// leaves it low and pitched down; strafing rolls it against the step; walking forward pulls it in.
std::shared_ptr<const SwayData> ItemSway(float scale, SpringSettings spring) {
    auto sway = std::make_shared<SwayData>();
    sway->look.horizontal =
        Direction(Three(Across(-0.03f), Zero(), Zero()), Three(Zero(), Across(-4.0f), Across(-2.5f)), scale);
    sway->look.vertical =
        Direction(Three(Zero(), Across(-0.022f), Zero()), Three(Across(-3.0f), Zero(), Zero()), scale);
    sway->movement.horizontal =
        Direction(Three(Across(-0.012f), Zero(), Zero()), Three(Zero(), Zero(), Across(-3.5f)), scale);
    sway->movement.vertical = Direction(Three(Zero(), Across(-0.006f), Across(-0.018f)),
                                        Three(Across(1.5f), Zero(), Zero()), scale);
    sway->springSettings = spring;
    return sway;
}

// The view only rolls a little into a strafe.
std::shared_ptr<const SwayData> CameraSway(float scale) {
    auto sway = std::make_shared<SwayData>();
    sway->movement.horizontal =
        Direction(Three(Zero(), Zero(), Zero()), Three(Zero(), Zero(), Across(-1.2f)), scale);
    sway->springSettings = kSoft;
    return sway;
}

std::shared_ptr<const FeelStateOffset> Offset(Vec3 location, Vec3 rotation) {
    auto offset = std::make_shared<FeelStateOffset>();
    offset->offsetLocation = location;
    offset->offsetRotation = rotation;
    offset->springSettingsLocation = kFirm;
    offset->springSettingsRotation = kFirm;
    return offset;
}

// Take-off: the weapon dips and tips up as the body rises; the view nods up a little.
ACurvesRef ItemJump(float scale) {
    return MakeCurves(Three(Zero(), Pulse(0.1f, -0.025f, 0.4f), Zero()),
                      Three(Pulse(0.1f, -4.0f, 0.45f), Zero(), Zero()), kSoft, kSoft, scale);
}
ACurvesRef CameraJump(float scale) {
    return MakeCurves(Three(Zero(), Pulse(0.1f, 0.015f, 0.35f), Zero()),
                      Three(Pulse(0.12f, -1.5f, 0.4f), Zero(), Zero()), kSoft, kSoft, scale);
}
// In the air the weapon floats up a little and tips forward.
ACurvesRef ItemFall(float scale) {
    return MakeCurves(Three(Zero(), Through({{0.0f, 0.0f}, {0.3f, 0.018f}}), Zero()),
                      Three(Through({{0.0f, 0.0f}, {0.3f, 2.0f}}), Zero(), Zero()), kSoft, kSoft, scale);
}
// Landing: a quick dip and nod, then back.
ACurvesRef ItemLand(float scale) {
    return MakeCurves(Three(Zero(), Pulse(0.07f, -0.045f, 0.5f), Pulse(0.07f, -0.01f, 0.5f)),
                      Three(Pulse(0.07f, 6.0f, 0.55f), Zero(), Pulse(0.1f, 1.5f, 0.5f)), kFirm, kFirm, scale);
}
ACurvesRef CameraLand(float scale) {
    return MakeCurves(Three(Zero(), Pulse(0.08f, -0.07f, 0.45f), Zero()),
                      Three(Pulse(0.09f, 3.0f, 0.5f), Zero(), Zero()), kFirm, kFirm, scale);
}

FeelState ItemState(const FeelTuning& t, float scale, Vec3 offset, Vec3 rotation) {
    FeelState state;
    state.offset = Offset(offset, rotation);
    state.swayData = ItemSway(t.sway * scale, t.spring);
    state.jumpingCurves = ItemJump(t.jump * scale);
    state.fallingCurves = ItemFall(t.jump * scale);
    state.landingCurves = ItemLand(t.landing * scale);
    return state;
}

FeelState CameraState(const FeelTuning& t, float scale) {
    FeelState state;
    state.offset = Offset(Vec3(0.0f), Vec3(0.0f));
    state.swayData = CameraSway(scale);
    state.jumpingCurves = CameraJump(t.jump * scale);
    state.fallingCurves = nullptr; // the view does not drift while falling
    state.landingCurves = CameraLand(t.landing * scale);
    return state;
}

std::shared_ptr<const FeelPreset> MakePreset(const FeelTuning& t) {
    auto item = std::make_shared<Feel>();
    item->standing = ItemState(t, 1.0f, Vec3(0.0f), Vec3(0.0f));
    item->crouching = ItemState(t, 0.8f, {-0.01f, 0.01f, -0.01f}, {0.0f, 0.0f, -4.0f});
    // Aiming keeps the sight near the eye: a fifth of the sway and half of the bobs.
    item->aiming = ItemState(t, 0.2f, Vec3(0.0f), Vec3(0.0f));
    item->aiming.jumpingCurves = ItemJump(t.jump * 0.5f);
    item->aiming.landingCurves = ItemLand(t.landing * 0.5f);
    item->running = ItemState(t, t.running, {0.0f, -0.01f, -0.02f}, {4.0f, 0.0f, 0.0f});

    auto camera = std::make_shared<Feel>();
    camera->standing = CameraState(t, 1.0f);
    camera->crouching = CameraState(t, 0.8f);
    camera->aiming = CameraState(t, 0.6f);
    camera->running = CameraState(t, t.running);

    auto preset = std::make_shared<FeelPreset>();
    preset->itemFeel = std::move(item);
    preset->cameraFeel = std::move(camera);
    return preset;
}

// -------------------------------------------------------------------------------------------
// Item animation data

// The height of the line the eye looks along when aiming, in the weapon's axes: the top of the
// front post, or the tube's axis.
float SightLineOf(WeaponFamily family) {
    const bool tube = LookOf(family).longSight;
    return SightPointOf(family).y + (tube ? 0.0f : 0.006f);
}

std::shared_ptr<const ItemOffsets> OffsetsOf(WeaponFamily family) {
    const bool longGun = LookOf(family).stockLength > 0.01f;
    auto offsets = std::make_shared<ItemOffsets>();
    // A tube sight comes nearer the eye than open sights, so that its eyepiece fills the view.
    const float aimNearer = LookOf(family).longSight ? kTubeSightNearer : 0.0f;
    offsets->aimingLocation = {0.0f, -(kHolderAimHeight + SightLineOf(family)), -aimNearer};
    // Running: long guns ride lower and cant in; handguns come up and in.
    offsets->runningLocation = longGun ? Vec3{-0.01f, -0.025f, -0.02f} : Vec3{-0.02f, 0.01f, -0.03f};
    offsets->runningRotation = longGun ? Vec3{6.0f, -4.0f, 6.0f} : Vec3{-6.0f, -8.0f, 4.0f};
    offsets->crouchingLocation = {-0.015f, 0.01f, -0.01f};
    offsets->crouchingRotation = {0.0f, 0.0f, -3.0f};
    // Reloading and inspecting: the arms' clips dip the weapon low; this keeps it in view.
    offsets->actionLocation = {-0.03f, 0.035f, 0.0f};
    offsets->actionRotation = {-6.0f, 0.0f, 0.0f};
    return offsets;
}

std::shared_ptr<const LowerData> LowerOf(WeaponFamily family) {
    const bool longGun = LookOf(family).stockLength > 0.01f;
    auto lower = std::make_shared<LowerData>();
    lower->interpolation = kSoft;
    lower->locationOffset = longGun ? Vec3{-0.04f, -0.1f, -0.06f} : Vec3{-0.03f, -0.12f, -0.04f};
    lower->rotationOffset = longGun ? Vec3{28.0f, -25.0f, 12.0f} : Vec3{35.0f, -10.0f, 5.0f};
    return lower;
}

// Lean value -1 (left, q) .. 1 (right, e). The view moves out to the side and rolls the same
// way (a positive roll turns the top of the view to the left); the weapon rolls a little more.
std::shared_ptr<const LeaningData> LeaningOf() {
    static const auto leaning = [] {
        auto data = std::make_shared<LeaningData>();
        data->cameraStanding = MakeCurves(Three(Across(0.28f), Across(-0.04f), Zero()),
                                          Three(Zero(), Zero(), Across(-14.0f)), kSoft, kSoft);
        data->cameraAiming = MakeCurves(Three(Across(0.22f), Across(-0.03f), Zero()),
                                        Three(Zero(), Zero(), Across(-10.0f)), kSoft, kSoft);
        data->itemStanding = MakeCurves(Three(Across(0.02f), Zero(), Zero()),
                                        Three(Zero(), Zero(), Across(-8.0f)), kSoft, kSoft);
        // Aiming, the weapon stays square to the tilted view so the sight keeps its line.
        data->itemAiming =
            MakeCurves(Three(Zero(), Zero(), Zero()), Three(Zero(), Zero(), Zero()), kSoft, kSoft);
        return std::shared_ptr<const LeaningData>(std::move(data));
    }();
    return leaning;
}

// Per family: how far a shot throws the weapon back (metres) and up (degrees) for weight 1.
struct Kick {
    float back;
    float up;
    float side; // degrees of yaw
};

Kick KickOf(WeaponFamily family) {
    switch (family) {
    case WeaponFamily::Pistol:
        return {0.02f, 5.0f, 0.6f};
    case WeaponFamily::MachinePistol:
        return {0.012f, 2.5f, 0.8f};
    case WeaponFamily::Submachine:
        return {0.014f, 2.0f, 0.5f};
    case WeaponFamily::Rifle:
        return {0.02f, 2.5f, 0.5f};
    case WeaponFamily::Marksman:
        return {0.03f, 4.5f, 0.6f};
    case WeaponFamily::Shotgun:
        return {0.05f, 8.0f, 1.0f};
    case WeaponFamily::Sniper:
        return {0.055f, 7.0f, 0.8f};
    case WeaponFamily::MachineGun:
        return {0.022f, 2.2f, 0.7f};
    case WeaponFamily::PhysicsGun:
        return {0.008f, 1.0f, 0.0f};
    }
    return {0.02f, 2.5f, 0.5f};
}

// Over the time since the shot: a fast shove back and up, a slower return.
std::shared_ptr<const RecoilData> WeaponRecoil(Kick kick, float weight) {
    auto recoil = std::make_shared<RecoilData>();
    const float back = kick.back * weight;
    const float up = kick.up * weight;
    const float end = 0.18f + 0.06f * weight;
    recoil->standingState =
        MakeCurves(Three(Zero(), Pulse(0.03f, back * 0.15f, end), Pulse(0.03f, -back, end)),
                   Three(Pulse(0.035f, -up, end + 0.05f), Pulse(0.035f, kick.side, end),
                         Pulse(0.035f, -kick.side * 0.5f, end)),
                   kKick, kKick);
    recoil->standingStateMultiplier = 1.0f;
    // Aimed, the shoulder takes more of it: half, so the sight comes back onto the target.
    recoil->aimingState = recoil->standingState;
    recoil->aimingStateMultiplier = 0.5f;
    return recoil;
}

// The view kicks up too, less and a little longer.
std::shared_ptr<const RecoilData> CameraRecoil(Kick kick, float weight) {
    auto recoil = std::make_shared<RecoilData>();
    const float up = kick.up * weight * 0.35f;
    const float end = 0.25f + 0.08f * weight;
    recoil->standingState = MakeCurves(
        Three(Zero(), Zero(), Pulse(0.04f, -kick.back * weight * 0.2f, end)),
        Three(Pulse(0.045f, -up, end), Pulse(0.045f, kick.side * 0.3f, end), Zero()), kKick, kKick);
    recoil->standingStateMultiplier = 1.0f;
    recoil->aimingState = recoil->standingState;
    recoil->aimingStateMultiplier = 0.8f;
    return recoil;
}

} // namespace

std::array<FeelTuning, kSceneKindCount> ReadFeelTunings(const std::string& asset, std::string_view text) {
    TuningReader root = TuningReader::Parse(asset, text);
    std::array<FeelTuning, kSceneKindCount> tunings{};
    // By SceneKind.
    const char* const kinds[kSceneKindCount] = {"plain", "chase", "sandbox"};
    for (size_t i = 0; i < kSceneKindCount; ++i) {
        TuningReader kind = root.Object(kinds[i]);
        FeelTuning& t = tunings[i];
        t.sway = kind.Float("sway", 0.0f, 10.0f);
        t.landing = kind.Float("landing", 0.0f, 10.0f);
        t.jump = kind.Float("jump", 0.0f, 10.0f);
        t.running = kind.Float("running", 0.0f, 10.0f);
        TuningReader spring = kind.Object("spring");
        t.spring.damping = spring.Float("damping", 0.0f, 10000.0f);
        t.spring.stiffness = spring.Float("stiffness", 0.0f, 100000.0f);
        t.spring.mass = spring.Float("mass", 0.001f, 1000.0f); // divides
        t.spring.speed = spring.Float("speed", 0.0f, 100.0f);
        spring.End();
        kind.End();
    }
    root.End();
    return tunings;
}

const FeelTuning& FeelTuningOf(SceneKind kind) {
    static const std::array<FeelTuning, kSceneKindCount> tunings =
        ReadFeelTunings("assets/tuning/feel.json", kFeelTuningDocument);
    return tunings[static_cast<size_t>(kind)];
}

std::shared_ptr<const FeelPreset> FeelPresetOf(SceneKind kind) {
    static const std::array<std::shared_ptr<const FeelPreset>, kSceneKindCount> presets = {
        MakePreset(FeelTuningOf(SceneKind::Plain)),
        MakePreset(FeelTuningOf(SceneKind::Chase)),
        MakePreset(FeelTuningOf(SceneKind::Sandbox)),
    };
    return presets[static_cast<size_t>(kind)];
}

float RecoilWeight(float multiplierMovementSpeed, float projectileImpulse, int shotCount) {
    const float slow = 1.0f + 3.0f * std::max(0.0f, 1.0f - multiplierMovementSpeed);
    const float punch = std::sqrt(std::max(projectileImpulse, 0.0f) / 400.0f);
    const float pellets = shotCount > 1 ? 1.15f : 1.0f;
    return std::clamp(slow * punch * pellets, 0.25f, 3.0f);
}

ItemAnimationData& AddItemAnimationData(engine::GameObject& weapon, WeaponFamily family, float weight) {
    auto& data = weapon.AddComponent<ItemAnimationData>();
    data.itemOffsets = OffsetsOf(family);
    data.lowerData = LowerOf(family);
    data.leaningData = LeaningOf();
    const Kick kick = KickOf(family);
    data.weaponRecoilData = WeaponRecoil(kick, weight);
    data.cameraRecoilData = CameraRecoil(kick, weight);
    return data;
}

void FeelPresetChooser::OnFirstFrame() {
    if (!feelManager) {
        return;
    }
    SceneKind kind = SceneKind::Plain;
    if (GetEngine().FindFirstActive<SandboxLevel>()) {
        kind = SceneKind::Sandbox;
    } else if (GetEngine().FindFirstActive<Level>()) {
        kind = SceneKind::Chase;
    }
    feelManager->SetPreset(FeelPresetOf(kind));
}

} // namespace content
