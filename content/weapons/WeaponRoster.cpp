/*
 * Turns the tuning table's roster into finished weapon objects under an inventory object, and
 * supplies the sounds and spawn templates that go with them. Each roster entry is assembled in one
 * pass: held model, sight, muzzle and magazines come first, then the attachment manager that
 * points at them, then the weapon component with the entry's numbers, and the animation graph at
 * the end. Looks, sprites and sounds are found by weapon family, while fire rate, spread and
 * magazine sizes come from the entry. The sound lists and both templates are function-local
 * statics, made on the first call and shared by later callers.
 */
#include "content/weapons/WeaponRoster.h"

#include <array>
#include <string>
#include <vector>

#include "content/bots/DeathEffects.h"
#include "content/bots/ImpactEffects.h"
#include "content/feel/FeelPresets.h"
#include "content/kit/PlayerArms.h"
#include "content/kit/WeaponFamily.h"
#include "content/kit/WeaponGraphs.h"
#include "content/kit/WeaponModels.h"
#include "content/kit/WeaponSounds.h"
#include "content/kit/WeaponTuning.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/PointLight.h"
#include "game/weapons/GrenadeFuse.h"
#include "game/weapons/GunTrace.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/PhysicsGunBeam.h"
#include "game/weapons/PhysicsGunInteractionBehavior.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ReloadInsertSound.h"
#include "game/weapons/Scope.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAnimationEventHandler.h"
#include "game/weapons/WeaponAttachmentManager.h"

namespace content {

namespace {

using namespace Vantor::Tessark;
using F = WeaponFamily;

constexpr float kProjectileLifetime = 3.0f; // seconds of game time

using RosterEntry = WeaponTuning::Entry;

// The position is local to the parent. Rotation and scale are left as the engine creates them, so
// a caller that needs either must set it on the returned object.
engine::GameObject& Child(engine::GameObject& parent, const char* name, engine::Vec3 position) {
    engine::GameObject& child = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(position);
    return child;
}

// Places the sight at the family's sight point and fills its Scope from the family's row of sight
// tuning. The entry itself can replace just one of those numbers, the aim field of view.
Scope& BuildScope(engine::GameObject& weapon, const RosterEntry& entry) {
    const WeaponLook& look = LookOf(entry.family);
    engine::GameObject& object = Child(weapon, "Scope Default", SightPointOf(entry.family));
    const engine::Vec3 dark{0.06f, 0.06f, 0.07f};
    if (look.longSight) {
        AddTubeSightModel(object);
    } else {
        // Both sights are spaced along z as fractions of half the body length. A body 0.4 long
        // gives half = 0.2, so the rear sight sits at -0.17 and the front one at 0.18, measured
        // from the sight point and not from the body's centre.
        const float half = look.bodySize.z * 0.5f;
        AddModelPart(object, "Rear Sight", UnitBox(), {0.0f, 0.0f, -half * 0.85f}, {0.014f, 0.012f, 0.008f},
                     dark);
        AddModelPart(object, "Front Sight", UnitBox(), {0.0f, 0.0f, half * 0.9f}, {0.005f, 0.012f, 0.006f},
                     {0.95f, 0.85f, 0.2f}, engine::Vec3(0.0f), true);
    }
    // The family's enum value is the index, so the rows of the sights table must keep the order of
    // WeaponFamily.
    const WeaponTuning::Sight& sight = WeaponTuning::Get().sights[static_cast<size_t>(entry.family)];
    auto& scope = object.AddComponent<Scope>();
    // An entry without its own value takes the family's, so several weapons of one family can
    // share a zoom while one of them differs.
    scope.fieldOfViewMultiplierAim = entry.fieldOfViewMultiplierAim.value_or(sight.fieldOfViewMultiplierAim);
    scope.fieldOfViewMultiplierAimWeapon = sight.fieldOfViewMultiplierAimWeapon;
    scope.multiplierSpread = sight.multiplierSpread;
    scope.multiplierMouseSensitivity = sight.multiplierMouseSensitivity;
    scope.sprite = SpritesOf(entry.family).scope;
    if (look.longSight) {
        // Iron sights have no lens: their renderers lack the slot, so they never swap.
        scope.materialIndex = kTubeSightLensSlot;
        scope.materialHidden = TubeSightLensHidden();
    }
    return scope;
}

// Hangs three things on the barrel's mouth: the visible device, the socket just in front of it,
// and the flash light under that socket.
Muzzle& BuildMuzzle(engine::GameObject& weapon, const RosterEntry& entry) {
    const WeaponLook& look = LookOf(entry.family);
    engine::GameObject& object = Child(weapon, "Muzzle", MuzzlePointOf(entry.family));
    const float d = look.barrelRadius * 3.0f;
    // The cylinder's length is its y scale, and the 90 degree turn about x lays it along the
    // barrel. With a length of 0.025 and its centre at 0.0125 it runs from 0 to 0.025, which
    // leaves the socket at 0.03 just clear of it.
    AddModelPart(object, "Muzzle Device", UnitCylinder(), {0.0f, 0.0f, 0.0125f}, {d, 0.025f, d},
                 look.accentColor * 0.6f, {90.0f, 0.0f, 0.0f});
    // BuildPhysicsGun finds this child by the name "Socket". If the name changes here alone, the
    // beam gets no start point.
    engine::GameObject& socket = Child(object, "Socket", {0.0f, 0.0f, 0.03f});
    auto& muzzle = object.AddComponent<Muzzle>();
    muzzle.socket = &socket;
    muzzle.audioClipFire = SoundsOf(entry.family).fire;
    muzzle.sprite = SpritesOf(entry.family).muzzle;
    muzzle.flashLightDuration = 0.05f;
    // The shot's flash lights the walls and the floor round the player.
    engine::GameObject& flash = Child(socket, "Flash Light", {0.0f, 0.0f, 0.1f});
    auto& light = flash.AddComponent<engine::PointLight>();
    light.color = {1.0f, 0.78f, 0.45f};
    light.intensity = 2.0f;
    light.range = 6.0f;
    // The light starts inactive, so it does not shine before a shot. The muzzle receives the
    // object itself, not the light component, together with the 0.05 duration set above.
    flash.SetActive(false);
    muzzle.SetFlashLight(flash);
    return muzzle;
}

// Makes one object per magazine size and keeps the entry's order, so index i in the result matches
// entry.magazines[i]. They all sit at the same magazine point, and an entry with no sizes gives an
// empty list.
std::vector<engine::Ref<MagazineBehaviour>> BuildMagazines(engine::GameObject& weapon,
                                                           const RosterEntry& entry) {
    const WeaponLook& look = LookOf(entry.family);
    const engine::Vec3 colour = look.accentColor * 1.4f;
    std::vector<engine::Ref<MagazineBehaviour>> magazines;
    for (size_t i = 0; i < entry.magazines.size(); ++i) {
        engine::GameObject& object =
            Child(weapon, i == 0 ? "Magazine" : "Magazine Extended", MagazinePointOf(entry.family));
        // A family with a magazine length gets a box below the body; one with zero gets a tube
        // along the barrel, 0.8 of the barrel's length, which is the same for each size.
        if (look.magazineLength > 0.0f) {
            // Longer for each larger magazine, hanging below its well.
            const float length = look.magazineLength * (1.0f + 0.35f * static_cast<float>(i));
            // Lowering the centre by half the length keeps the top near the well while the case
            // grows downwards. With a base length of 0.2, the first case is 0.2 long and centred
            // at -0.1, the second 0.27 long and centred at -0.135.
            AddModelPart(object, "Case", UnitBox(), {0.0f, -length * 0.5f, 0.0f},
                         {look.bodySize.x * 0.7f, length, 0.03f}, colour, {-8.0f, 0.0f, 0.0f});
        } else {
            const float length = look.barrelLength * 0.8f;
            AddModelPart(object, "Tube", UnitCylinder(), {0.0f, 0.0f, 0.0f}, {0.022f, length, 0.022f}, colour,
                         {90.0f, 0.0f, 0.0f});
        }
        auto& magazine = object.AddComponent<Magazine>();
        magazine.ammunitionTotal = entry.magazines[i];
        magazine.sprite = SpritesOf(entry.family).magazine;
        magazines.emplace_back(&magazine);
    }
    return magazines;
}

// The grab and hold rays start at the player's world camera, and the held body keeps its
// orientation relative to it; the beam leaves from the muzzle's socket.
Weapon& BuildPhysicsGun(engine::GameObject& object, const WeaponAttachmentManager& manager) {
    auto& gun = object.AddComponent<PhysicsGunInteractionBehavior>();
    auto& beam = object.AddComponent<PhysicsGunBeam>();
    // Climbs from the weapon's parent towards the root and stops at the first ancestor that has a
    // "World Camera"; "Weapon Camera" is looked for under that same ancestor. The inventory must
    // therefore already hang below the player when the roster is built, or the camera fields are
    // not filled.
    for (engine::Transform* up = object.GetTransform().GetParent(); up; up = up->GetParent()) {
        if (engine::Transform* camera = up->Find("World Camera")) {
            gun._camera = camera->GetGameObject().GetComponent<engine::Camera>();
            gun.PlayerTransform = &camera->GetGameObject();
            beam.viewCamera = gun._camera;
            if (engine::Transform* held = up->Find("Weapon Camera")) {
                beam.weaponCamera = held->GetGameObject().GetComponent<engine::Camera>();
            }
            break;
        }
    }
    // Everything but the held weapons and arms, which are drawn apart and never in the way.
    gun._grabLayer = ~(1u << kWeaponLayer);
    // Reads the manager's muzzle list, so BuildWeapon has to fill the manager before it calls this
    // function.
    if (!manager.muzzleArray.empty() && manager.muzzleArray.front()) {
        if (engine::Transform* socket =
                manager.muzzleArray.front()->GetGameObject().GetTransform().Find("Socket")) {
            gun._laserStartPoint = &socket->GetGameObject();
        }
    }
    object.AddComponent<GunTrace>();
    return gun;
}

// The order of steps matters: attachments before the manager's fields, the manager before the
// weapon component, and the controller after everything that adds children.
void BuildWeapon(engine::Engine& engine, engine::GameObject& inventory, const RosterEntry& entry) {
    const WeaponSoundSet& sounds = SoundsOf(entry.family);
    engine::GameObject& object = engine.CreateObject(entry.name, &inventory.GetTransform());
    auto& animator = object.AddComponent<engine::Animator>();
    BuildHeldModel(object, entry.family);

    auto& manager = object.AddComponent<WeaponAttachmentManager>();
    manager.scopeDefaultBehaviour = &BuildScope(object, entry);
    manager.muzzleArray = {&BuildMuzzle(object, entry)};
    manager.magazineArray = BuildMagazines(object, entry);
    // True when there is a choice to make: an entry with two sizes sets it, one with a single size
    // does not.
    manager.magazineIndexRandom = entry.magazines.size() > 1;

    // Both branches yield a Weapon reference, so the assignments below fill the physics gun and
    // the ordinary weapons alike. Values set here also replace anything BuildPhysicsGun might put
    // in the same fields.
    Weapon& weapon = entry.family == F::PhysicsGun ? BuildPhysicsGun(object, manager)
                                                   : static_cast<Weapon&>(object.AddComponent<Weapon>());
    weapon.GravityGun = entry.family == F::PhysicsGun;
    weapon.weaponName = entry.name;
    weapon.multiplierMovementSpeed = entry.multiplierMovementSpeed;
    weapon.automatic = entry.automatic;
    weapon.boltAction = entry.boltAction;
    weapon.shotCount = entry.shotCount;
    weapon.spread = entry.spread;
    weapon.projectileImpulse = entry.projectileImpulse;
    weapon.roundsPerMinutes = entry.roundsPerMinutes;
    weapon.cycledReload = entry.cycledReload;
    weapon.canReloadWhenFull = entry.canReloadWhenFull;
    weapon.canReloadAimed = entry.canReloadAimed;
    // The weapon keeps a bare pointer. That works because the template is a static object which is
    // not destroyed before the process ends.
    weapon.prefabProjectile = &ProjectileTemplate();
    weapon.controller = ArmsGraphOf(entry.family);
    weapon.spriteBody = SpritesOf(entry.family).body;
    weapon.audioClipHolster = sounds.holster;
    weapon.audioClipUnholster = sounds.unholster;
    weapon.audioClipReload = sounds.reload;
    weapon.audioClipReloadEmpty = sounds.reloadEmpty;
    weapon.audioClipReloadOpen = sounds.reloadOpen;
    weapon.audioClipReloadInsert = sounds.reloadInsert;
    weapon.audioClipReloadClose = sounds.reloadClose;
    weapon.audioClipFireEmpty = sounds.fireEmpty;
    weapon.audioClipBoltAction = sounds.boltAction;
    if (entry.cycledReload) {
        object.AddComponent<ReloadInsertSound>();
    }
    object.AddComponent<WeaponAnimationEventHandler>();
    // The recoil weight is computed from the entry's movement multiplier, impulse and shot count,
    // so tuning any of these three also changes the value passed here.
    AddItemAnimationData(
        object, entry.family,
        RecoilWeight(entry.multiplierMovementSpeed, entry.projectileImpulse, entry.shotCount));
    // Last: the graph binds its curves to the children that exist when it is installed.
    animator.SetController(WeaponGraphOf(entry.family));
}

// A rush of air: band-limited noise that swells and fades, its brightness set by `cutoffHz`.
std::vector<float> Swish(float seconds, float cutoffHz, uint64_t seed) {
    std::vector<float> swish = engine::AudioSynth::Noise(seconds, seed);
    engine::AudioSynth::HighPass(swish, 300.0f);
    engine::AudioSynth::LowPass(swish, cutoffHz);
    // The three times are shares of the whole, 0.45 + 0.2 + 0.35 = 1, so the envelope fills the
    // sound exactly. For 0.4 s they come to 0.18, 0.08 and 0.14 s.
    engine::AudioSynth::Envelope(swish, seconds * 0.45f, seconds * 0.2f, 0.4f, seconds * 0.35f);
    // Filtering and shaping change the loudness by an amount that depends on the cutoff, so the
    // level is set after them; this keeps the variants equally loud.
    engine::AudioSynth::Normalize(swish, 0.7f);
    return swish;
}

} // namespace

void BuildWeaponRoster(engine::Engine& engine, engine::GameObject& inventoryObject) {
    // The batch lives until the function returns and so spans the whole roster. Weapons are
    // created in roster order, which is what gives them their slot numbers.
    engine::Engine::BuildBatch batch(engine);
    for (const RosterEntry& entry : WeaponTuning::Get().roster) {
        BuildWeapon(engine, inventoryObject, entry);
    }
}

// The three variants differ in length, brightness and noise seed; the shortest, 0.26 s, is also
// the brightest at 4500 Hz.
const AudioClips& MeleeSounds() {
    static const AudioClips clips = {
        KeepClip("Melee Swish 1", Swish(0.3f, 3500.0f, 71)),
        KeepClip("Melee Swish 2", Swish(0.26f, 4500.0f, 72)),
        KeepClip("Melee Swish 3", Swish(0.34f, 2800.0f, 73)),
    };
    return clips;
}

const AudioClips& GrenadeThrowSounds() {
    static const AudioClips clips = [] {
        AudioClips made;
        // The index shifts both pitch and seed: the first ping starts at 2900 Hz with seed 80, the
        // second at 3200 Hz with seed 81, and both end at 2700 Hz.
        for (uint64_t i = 0; i < 2; ++i) {
            // The pin's ping, then the arm's swing.
            std::vector<float> sound = engine::AudioSynth::Tone(engine::AudioSynth::Wave::Triangle,
                                                                2900.0f + 300.0f * i, 2700.0f, 0.12f);
            engine::AudioSynth::Decay(sound, 0.03f);
            // The offset of 0.25 s puts the swing after the 0.12 s ping has ended.
            engine::AudioSynth::MixInto(sound, Swish(0.4f, 2200.0f, 80 + i), 0.9f, 0.25f);
            // Comes after the mix because a sum of sounds can go beyond full scale even when each
            // part is within it.
            engine::AudioSynth::Clip(sound);
            made.push_back(KeepClip("Grenade Throw " + std::to_string(i + 1), std::move(sound)));
        }
        return made;
    }();
    return clips;
}

const engine::Template& ProjectileTemplate() {
    static const engine::Template projectile{
        "Projectile", [](engine::GameObject& root) {
            AddModelPart(root, "Tracer", UnitSphere(), engine::Vec3(0.0f), {0.02f, 0.02f, 0.08f},
                         {1.0f, 0.85f, 0.4f}, engine::Vec3(0.0f), true);
            root.SetLayer(kProjectileLayer);
            // The ignored pair is a setting of one engine's physics world, and that world is
            // reached through the root being filled.
            engine::PhysicsWorld& world = engine::PhysicsWorld::Get(root.GetEngine());
            if (!world.GetIgnoreLayerCollision(kProjectileLayer, kProjectileLayer)) {
                world.IgnoreLayerCollision(kProjectileLayer, kProjectileLayer); // re-files the layer: once
            }
            root.AddComponent<engine::SphereCollider>().SetRadius(0.01f);
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.SetMass(0.01f);
            // The sphere is only 0.01 in radius. A shot at 100 m/s covers 2 m in a 0.02 s step, so
            // checks at the end of each step alone would let it pass through walls.
            body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
            body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
            body.SetAngularDrag(0.0f);
            // What a strike does, by the struck object's tag. As before, a shot lives 3 s at most
            // and goes at its first contact; it never touches the player who fired it.
            auto& shot = root.AddComponent<Projectile>();
            shot.destroyAfter = kProjectileLifetime;
            shot.destroyOnImpact = true;
            shot.bloodImpactPrefabs = {&ImpactTemplate(ImpactSurface::Blood)};
            shot.metalImpactPrefabs = {&ImpactTemplate(ImpactSurface::Metal)};
            shot.dirtImpactPrefabs = {&ImpactTemplate(ImpactSurface::Dirt)};
            shot.concreteImpactPrefabs = {&ImpactTemplate(ImpactSurface::Concrete)};
            shot.NextPrefabs = {&ImpactTemplate(ImpactSurface::HitZone)};
        }};
    return projectile;
}

// Unlike a shot, a grenade is not moved to the projectile layer, and its drag and angular drag
// slow its flight and its spin.
const engine::Template& GrenadeTemplate() {
    static const engine::Template grenade{
        "Grenade", [](engine::GameObject& root) {
            const engine::Vec3 olive{0.24f, 0.3f, 0.16f};
            AddModelPart(root, "Body", UnitSphere(), engine::Vec3(0.0f), {0.11f, 0.12f, 0.11f}, olive);
            AddModelPart(root, "Lever", UnitBox(), {0.0f, 0.055f, 0.02f}, {0.016f, 0.012f, 0.06f},
                         {0.5f, 0.5f, 0.45f});
            // Half of the body's 0.11 width, so the contact surface matches the visible body at
            // its sides.
            root.AddComponent<engine::SphereCollider>().SetRadius(0.055f);
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.SetMass(0.4f);
            body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
            body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
            body.SetDrag(0.05f);
            body.SetAngularDrag(0.4f);
            // Only the blast template is set here; the fuse's other settings keep their defaults.
            root.AddComponent<GrenadeFuse>().blastEffect = &BlastTemplate();
        }};
    return grenade;
}

} // namespace content
