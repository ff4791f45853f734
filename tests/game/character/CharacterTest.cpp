// The player character on a real capsule, animator and cameras, with weapons whose behaviour the
// tests set: flight, fields of view, the gates, fire, reload, weapon changes and the cursor lock.

#include <gtest/gtest.h>

#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionContext.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/character/Character.h"
#include "game/character/Inventory.h"
#include "game/character/Movement.h"
#include "game/core/Bootstraper.h"
#include "game/core/PlayerPrefs.h"
#include "game/host/ADManager.h"
#include "game/host/RewardCallBackScripts.h"
#include "game/roles/GripBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/MagazineBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/ScopeBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/weapons/Magazine.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;
using engine::InputActionContext;
using engine::InputActionPhase;

// One instance is shared by the weapons of the fixture, so its counters add up aim changes
// whichever weapon is in hand. The two field of view factors equal the defaults of ScriptedWeapon,
// so the expected angles do not depend on which of the two supplies them.
struct CountingScope final : ScopeBehaviour {
    int aims = 0;
    int aimStops = 0;
    float GetMultiplierMouseSensitivity() const override { return 1.0f; }
    float GetMultiplierSpread() const override { return 0.1f; }
    engine::Vec3 GetOffsetAimingLocation() const override { return {}; }
    engine::Vec3 GetOffsetAimingRotation() const override { return {}; }
    float GetFieldOfViewMultiplierAim() const override { return 0.8f; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return 0.7f; }
    SpriteRef GetSprite() const override { return {}; }
    float GetSwayMultiplier() const override { return 1.0f; }
    void OnAim() override { ++aims; }
    void OnAimStop() override { ++aimStops; }
};

// The equipped and the default scope are the same object. The magazine stays an empty reference
// unless a test sets one, and the muzzle, laser and grip are empty, so the character has to work
// with those parts absent.
struct ScopeOnlyManager final : WeaponAttachmentManagerBehaviour {
    engine::Ref<ScopeBehaviour> scope;
    engine::Ref<MagazineBehaviour> magazine;
    engine::Ref<ScopeBehaviour> GetEquippedScope() const override { return scope; }
    engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const override { return scope; }
    engine::Ref<MagazineBehaviour> GetEquippedMagazine() const override { return magazine; }
    engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const override { return {}; }
    engine::Ref<LaserBehaviour> GetEquippedLaser() const override { return {}; }
    engine::Ref<GripBehaviour> GetEquippedGrip() const override { return {}; }
};

// A long clip that ends with `endEvent`: the action waits for it (or for the test to end it).
std::shared_ptr<const engine::AnimationClip> Ending(const char* name, const char* endEvent) {
    // The clip lasts 60 seconds and no test here runs that long, so its event does not arrive by
    // itself. Tests report the end through the character's AnimationEnded methods.
    return engine::AnimationClipBuilder(name).Length(60.0f).EventAtEnd(endEvent).Build();
}

AnimatorControllerRef ArmsGraph() {
    // The graph is built once and shared. Weapons that hold it return the same pointer, which is
    // what makes them one family, and a test can compare controllers by identity.
    static const auto graph = engine::AnimatorControllerBuilder("Test Arms")
                                  .Float("Aiming")
                                  .Float("Movement")
                                  .Bool("Aim")
                                  .Bool("Running")
                                  .Bool("Reloading")
                                  .Bool("Holstered")
                                  .Bool("Bolt Action")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .Layer("Layer Overlay")
                                  .State("Default")
                                  .State("Fire")
                                  .State("Fire Empty")
                                  .Layer("Layer Actions")
                                  .State("Default")
                                  .State("Reload", Ending("Reload", "OnAnimationEndedReload"))
                                  .State("Reload Empty", Ending("Reload Empty", "OnAnimationEndedReload"))
                                  .State("Reload Open", Ending("Reload Open", "OnAnimationEndedReload"))
                                  .State("Inspect", Ending("Inspect", "OnAnimationEndedInspect"))
                                  .Layer("Layer Actions Arm Left")
                                  .State("Default")
                                  .State("Grenade Throw", Ending("Grenade", "OnAnimationEndedGrenadeThrow"))
                                  .State("Knife Attack", Ending("Knife", "OnAnimationEndedMelee"))
                                  .Layer("Layer Holster")
                                  .State("Default")
                                  .State("Unholster", Ending("Unholster", "OnAnimationEndedHolster"))
                                  .State("Holster", Ending("Holster", "OnAnimationEndedHolster"))
                                  .Transition("Default", "Holster")
                                  .If("Holstered")
                                  .Build();
    return graph;
}

// Another weapon family's graph: the same states, so installing it starts every layer afresh.
AnimatorControllerRef OtherArmsGraph() {
    static const auto graph = [] {
        auto builder = engine::AnimatorControllerBuilder("Other Arms");
        // Parameters such as Aim and Running and states such as Fire Empty are left out, so a test
        // that looks for those has to keep a weapon with ArmsGraph in hand.
        builder.Bool("Reloading").Bool("Holstered").Bool("Bolt Action");
        builder.Layer("Base Layer").State("Idle");
        builder.Layer("Layer Overlay").State("Default").State("Fire");
        builder.Layer("Layer Actions")
            .State("Default")
            .State("Reload", Ending("Reload", "OnAnimationEndedReload"))
            .State("Inspect", Ending("Inspect", "OnAnimationEndedInspect"));
        builder.Layer("Layer Actions Arm Left")
            .State("Default")
            .State("Grenade Throw", Ending("Grenade", "OnAnimationEndedGrenadeThrow"))
            .State("Knife Attack", Ending("Knife", "OnAnimationEndedMelee"));
        builder.Layer("Layer Holster")
            .State("Unholster", Ending("Unholster", "OnAnimationEndedHolster"))
            .State("Holster", Ending("Holster", "OnAnimationEndedHolster"))
            .Transition("Unholster", "Holster")
            .If("Holstered");
        return builder.Build();
    }();
    return graph;
}

// A weapon whose rules the test sets and whose orders it counts.
struct ScriptedWeapon final : testdoubles::StubWeapon {
    // Ammunition and capacity start equal, so a weapon is full until a test lowers the count. A
    // test that needs a reload sets the count first.
    int ammo = 30;
    int capacity = 30;
    bool automatic = false;
    bool boltAction = false;
    // Rounds per minute: the interval between shots is 60 / rpm seconds, so 600 allows one shot
    // every 0.1 s.
    float rpm = 600.0f;
    float fovAim = 0.8f;
    float fovAimWeapon = 0.7f;
    int shots = 0;
    int reloads = 0;
    int releases = 0;
    float lastSpreadMultiplier = 0.0f;
    Shooter lastShooter;
    engine::Ref<WeaponAttachmentManagerBehaviour> manager;
    AnimatorControllerRef graph = ArmsGraph();
    // Empty unless a test attaches one. It is the weapon's own animator, separate from the arms
    // animator of the fixture, and both can carry a Reloading flag.
    engine::Ref<engine::Animator> animator;

    bool HasAmmunition() const override { return ammo > 0; }
    int GetAmmunitionCurrent() const override { return ammo; }
    int GetAmmunitionTotal() const override { return capacity; }
    bool IsFull() const override { return ammo == capacity; }
    bool IsAutomatic() const override { return automatic; }
    bool IsBoltAction() const override { return boltAction; }
    float GetRateOfFire() const override { return rpm; }
    float GetFieldOfViewMultiplierAim() const override { return fovAim; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return fovAimWeapon; }
    AnimatorControllerRef GetAnimatorController() const override { return graph; }
    engine::Ref<engine::Animator> GetAnimator() const override { return animator; }
    engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const override { return manager; }
    // The shooter and spread are kept from the latest shot only. A weapon with GravityGun set
    // spends no ammunition, so its shots do not empty it; for the others the count stops at zero.
    void Fire(const Shooter& shooter, float spreadMultiplier) override {
        ++shots;
        lastSpreadMultiplier = spreadMultiplier;
        lastShooter = shooter;
        if (!GravityGun) {
            ammo = std::max(0, ammo - 1);
        }
    }
    void OtherFireOver() override { ++releases; }
    // This starts a reload but adds no ammunition. The count changes only through FillAmmunition,
    // so a test decides when the magazine becomes full.
    void Reload() override {
        ++reloads;
        if (animator) {
            animator->SetBool("Reloading", true);
        }
    }
    void FillAmmunition(int amount) override {
        // An amount of 0 means a full magazine, not nothing. Other amounts are capped at the
        // capacity: 28 rounds plus 5 with a capacity of 30 gives 30.
        ammo = amount == 0 ? capacity : std::min(capacity, ammo + amount);
    }
};

// The defaults describe a plain button with no interaction. Movement and wheel input must pass
// Vector2, and a held jump must pass Hold, because the handlers under test are given the type and
// interaction along with the phase.
InputActionContext Phase(InputActionPhase phase, engine::Vec2 value = {},
                         engine::InputValueType type = engine::InputValueType::Float,
                         engine::InputInteraction::Kind interaction = engine::InputInteraction::Kind::None) {
    InputActionContext context;
    context.phase = phase;
    context.value = value;
    context.valueType = type;
    context.interaction.kind = interaction;
    return context;
}
// A full button press is Started followed by Performed, and a release is Canceled. A pressed
// button carries 1 in x, while the release carries zero.
const InputActionContext kStarted = Phase(InputActionPhase::Started, {1, 0});
const InputActionContext kPerformed = Phase(InputActionPhase::Performed, {1, 0});
const InputActionContext kCanceled = Phase(InputActionPhase::Canceled);

// The engine is declared first and holds the objects; the raw pointers only refer to components in
// it. The constructor builds the scene and SetUp runs the first frames, so each test starts with
// its own character and its own weapons.
struct Player : ::testing::Test {
    engine::Engine engine;
    Character* character = nullptr;
    Movement* movement = nullptr;
    Inventory* inventory = nullptr;
    engine::Camera* worldCamera = nullptr;
    engine::Camera* weaponCamera = nullptr;
    engine::Animator* arms = nullptr;
    CountingScope* scope = nullptr;
    std::vector<ScriptedWeapon*> weapons;

    Player() {
        Bootstraper::Initialize(engine);
        engine::GameObject& floor = engine.CreateObject("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. The capsule below is 2
        // high and centred at 1, so its bottom also rests at 0.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});

        // The batch lives to the end of the constructor, so the player, the weapons and the
        // references between them are all put in place within it.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& player = engine.CreateObject("Player");
        auto& capsule = player.AddComponent<engine::CharacterController>();
        capsule.SetHeight(2.0f);
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        worldCamera =
            &engine.CreateObject("World Camera", &player.GetTransform()).AddComponent<engine::Camera>();
        weaponCamera =
            &engine.CreateObject("Weapon Camera", &player.GetTransform()).AddComponent<engine::Camera>();
        engine::GameObject& armsObject = engine.CreateObject("Arms", &player.GetTransform());
        arms = &armsObject.AddComponent<engine::Animator>();
        engine::GameObject& holder = engine.CreateObject("Weapon Holder", &armsObject.GetTransform());
        // The scope has an object of its own with no weapon as parent, so it is not tied to the
        // active state of one weapon when the equipped slot changes.
        scope = &engine.CreateObject("Scope").AddComponent<CountingScope>();
        // Slots run from 0 to 18. Slot 18 is the one in hand at the start and the one an emptied
        // weapon falls back to.
        for (int slot = 0; slot < 19; ++slot) {
            engine::GameObject& object =
                engine.CreateObject("Weapon " + std::to_string(slot), &holder.GetTransform());
            auto& weapon = object.AddComponent<ScriptedWeapon>();
            auto& manager = object.AddComponent<ScopeOnlyManager>();
            manager.scope = scope;
            weapon.manager = &manager;
            // The position in this list must match the inventory's slot number, because Equipped
            // uses that number as an index here.
            weapons.push_back(&weapon);
        }
        inventory = &holder.AddComponent<Inventory>();
        movement = &player.AddComponent<Movement>();
        character = &player.AddComponent<Character>();
        character->inventory = inventory;
        character->cameraWorld = worldCamera;
        character->cameraDepth = weaponCamera;
        character->characterAnimator = arms;
    }
    // The constructor has returned by now, so the build batch has closed before the first frame
    // runs.
    void SetUp() override {
        for (ScriptedWeapon* weapon : weapons) {
            weapon->SetEnabled(true);
        }
        arms->SetController(ArmsGraph());
        Frames(2); // first frames: grounded, layers looked up
    }
    // The slot is looked up on each call. A reference taken before a weapon change goes on naming
    // the old weapon, so tests that follow a change ask again or index the list. The equipped
    // index must be from 0 to 18.
    ScriptedWeapon& Equipped() { return *weapons[static_cast<size_t>(inventory->GetEquippedIndex())]; }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    // Adding 0.5 before the cast rounds to the nearest frame. 9.9 seconds is 594 frames, and a
    // product that lands just below 594 would otherwise be cut to 593.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    void Move(engine::Vec2 input) {
        character->OnMove(Phase(InputActionPhase::Performed, input, engine::InputValueType::Vector2));
    }
    // Reports the end event that the 60 second holster clip would send, then runs two frames so
    // that the change of slot and the animator have settled before a test reads them.
    void FinishHolster() {
        character->AnimationEndedHolster();
        Frames(2);
    }
};

TEST_F(Player, StartsWithTheDefaultWeaponAndFullGrenades) {
    EXPECT_EQ(inventory->GetEquippedIndex(), 18);
    EXPECT_EQ(character->GetEquippedWeapon().Get(), weapons[18]);
    EXPECT_EQ(character->GetGrenadesCurrent(), 10);
    EXPECT_TRUE(character->IsCursorLocked());
    // Comparing pointers is enough, since ArmsGraph returns the same shared graph on each call.
    EXPECT_EQ(arms->GetController(), ArmsGraph());
}

TEST_F(Player, FlightLastsTenSecondsOfGameTimeThenEnds) {
    character->OnTryJump(kStarted);
    // The press alone starts a jump; the performed hold is what turns it into flight. Both flags
    // must follow, the character's and the one Movement acts on.
    character->OnTryJump(Phase(InputActionPhase::Performed, {1, 0}, engine::InputValueType::Float,
                               engine::InputInteraction::Kind::Hold));
    ASSERT_TRUE(character->Flying);
    ASSERT_TRUE(movement->Flying);
    Seconds(9.9f);
    EXPECT_TRUE(character->Flying);
    // The two waits add up to 10.1 seconds, so the end is pinned between 9.9 and 10.1 without
    // depending on the exact frame.
    Seconds(0.2f);
    EXPECT_FALSE(character->Flying);
    EXPECT_FALSE(movement->Flying);
    EXPECT_LE(character->FlyEnergy, 0.0f);
    // A full energy of 1 spent over ten seconds is about 0.0017 a frame, so the final step can
    // pass zero only slightly. A value below -0.01 would mean that energy is still being spent
    // after the flight has ended.
    EXPECT_GT(character->FlyEnergy, -0.01f) << "energy stays where it fell";
    // With no energy a new hold jumps but does not fly.
    Seconds(30.0f);
    character->OnTryJump(kStarted);
    character->OnTryJump(Phase(InputActionPhase::Performed, {1, 0}, engine::InputValueType::Float,
                               engine::InputInteraction::Kind::Hold));
    // The 30 second wait before this hold shows that energy does not come back with time.
    EXPECT_FALSE(character->Flying);
}

TEST_F(Player, AShortJumpPressOnlyJumpsAndAReleaseEndsFlight) {
    Seconds(0.5f); // settled on the floor
    ASSERT_TRUE(movement->IsGrounded());
    character->OnTryJump(kStarted);
    // The jump is visible straight after the press, with no frame in between.
    EXPECT_TRUE(movement->IsJumping());
    // The hold is cancelled before it was performed, so it must leave neither flag set.
    character->OnTryJump(Phase(InputActionPhase::Canceled, {}, engine::InputValueType::Float,
                               engine::InputInteraction::Kind::Hold));
    EXPECT_FALSE(character->Flying);
    EXPECT_FALSE(movement->Flying);
    // Leaves time to come down from the first jump, so the second press starts from a new
    // situation.
    Seconds(3.0f);
    character->OnTryJump(kStarted);
    character->OnTryJump(Phase(InputActionPhase::Performed, {1, 0}, engine::InputValueType::Float,
                               engine::InputInteraction::Kind::Hold));
    EXPECT_TRUE(movement->Flying);
    character->OnTryJump(Phase(InputActionPhase::Canceled, {}, engine::InputValueType::Float,
                               engine::InputInteraction::Kind::Hold));
    EXPECT_FALSE(character->Flying);
    EXPECT_FALSE(movement->Flying);
}

TEST_F(Player, FieldsOfViewFollowRunningAndAiming) {
    Move({0.0f, 1.0f});
    character->OnTryRun(kStarted);
    // The fields of view ease towards their targets, so the test waits before it reads them and
    // allows a small tolerance.
    Seconds(2.0f);
    ASSERT_TRUE(character->IsRunning());
    EXPECT_NEAR(worldCamera->fieldOfView, 105.0f, 0.1f);
    // Running widens the world view only; the weapon camera stays at 55, the value that the aiming
    // factor is applied to below.
    EXPECT_NEAR(weaponCamera->fieldOfView, 55.0f, 0.1f);

    // Running is ended first, because the test wants the aimed values alone and the two states
    // have different world angles.
    character->OnTryRun(kCanceled);
    Move({0.0f, 0.0f});
    character->OnTryAiming(kStarted);
    Seconds(4.0f);
    ASSERT_TRUE(character->IsAiming());
    // 80 is 0.8 of a 100 degree field. If the factors of the scope and the weapon were both
    // applied, the result would be 64.
    EXPECT_NEAR(worldCamera->fieldOfView, 80.0f, 0.2f);
    // 55 x 0.7 = 38.5 degrees.
    EXPECT_NEAR(weaponCamera->fieldOfView, 55.0f * 0.7f, 0.2f);
}

TEST_F(Player, RunGate) {
    struct Case {
        engine::Vec2 input;
        bool aim;
        bool fireHeld;
        bool runs;
    };
    // Full sideways input blocks running even with some forward input, while half sideways with
    // half forward allows it. Backward input blocks it. The last two cases move straight ahead, so
    // only aiming or the held trigger can be the cause.
    for (const Case c : {Case{{1.0f, 0.5f}, false, false, false}, Case{{0.5f, 0.5f}, false, false, true},
                         Case{{0.0f, -1.0f}, false, false, false}, Case{{0.0f, 1.0f}, false, false, true},
                         Case{{0.0f, 1.0f}, true, false, false}, Case{{0.0f, 1.0f}, false, true, false}}) {
        Move(c.input);
        // The run button is pressed in each case and not released between them, so the outcome
        // depends on the gate and not on a missing press.
        character->OnTryRun(kStarted);
        character->OnTryAiming(c.aim ? kStarted : kCanceled);
        if (c.fireHeld) {
            character->OnTryFire(kStarted);
        }
        // The running state is worked out in the frame step, so one frame must pass between the
        // input and the check.
        Frames(1);
        EXPECT_EQ(character->IsRunning(), c.runs) << c.input.x << "," << c.input.y << " aim " << c.aim;
        // Trigger and aim are let go and a frame is run, so that a case does not inherit the block
        // of the one before it.
        character->OnTryFire(kCanceled);
        character->OnTryAiming(kCanceled);
        Frames(1);
    }
}

TEST_F(Player, ScopeHearsEachAimChangeOnce) {
    character->OnTryAiming(kStarted);
    // Aiming lasts for several frames here, so a count of 1 shows that the scope is told on the
    // change and not on each frame.
    Frames(5);
    EXPECT_EQ(scope->aims, 1);
    character->OnTryHolster(kPerformed); // holstering blocks aiming while the button stays held
    Frames(5);
    EXPECT_EQ(scope->aimStops, 1);
    EXPECT_FALSE(character->IsAiming());
    EXPECT_EQ(scope->aims, 1);
}

TEST_F(Player, SemiAutomaticPressesAreRateLimitedAndDropped) {
    ScriptedWeapon& weapon = Equipped();
    weapon.rpm = 60.0f; // one shot a second
    // Longer than the one second interval, so the rate limit cannot hold back the first shot.
    Seconds(1.2f);
    character->OnTryFire(kStarted);
    character->OnTryFire(kPerformed);
    // No frame has run since the press: a semi-automatic shot is fired inside the input handler.
    EXPECT_EQ(weapon.shots, 1);
    Seconds(0.5f);
    character->OnTryFire(kPerformed);
    EXPECT_EQ(weapon.shots, 1) << "an early press is dropped";
    // 1.1 seconds have now passed since the shot. The weapon is ready again, but it fires only on
    // the new press below.
    Seconds(0.6f);
    EXPECT_EQ(weapon.shots, 1) << "and not queued";
    character->OnTryFire(kPerformed);
    EXPECT_EQ(weapon.shots, 2);
}

// The weapon is told who fires and from where: his body, and his world camera's eye and look.
TEST_F(Player, AShotLeavesFromHisEyeAlongHisLookAndIsHis) {
    // The offset, the pitch and the yaw are all different from zero, so taking the body's position
    // or rotation instead of the camera's would give other values and fail.
    worldCamera->GetTransform().SetLocalPosition({0.1f, 1.6f, 0.2f});
    worldCamera->GetTransform().SetLocalEulerAngles({-12.0f, 0.0f, 0.0f});
    character->GetTransform().SetEulerAngles({0.0f, 40.0f, 0.0f});
    ScriptedWeapon& weapon = Equipped();
    Seconds(1.0f);
    character->OnTryFire(kStarted);
    character->OnTryFire(kPerformed);
    ASSERT_EQ(weapon.shots, 1);
    const engine::Transform& eye = worldCamera->GetTransform();
    EXPECT_EQ(weapon.lastShooter.body.Get(), &character->GetGameObject());
    EXPECT_TRUE(weapon.lastShooter.hasEye);
    // Exact comparison works because no frame runs between the shot and this check, so the camera
    // has not moved since the weapon was told its position.
    EXPECT_EQ(weapon.lastShooter.eye, eye.GetPosition());
    EXPECT_EQ(weapon.lastShooter.aim, eye.GetRotation());

    // Without a world camera the trigger still reaches the weapon (the physics gun needs no
    // eye), but it has nowhere to fire a round from.
    character->cameraWorld = nullptr;
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    ASSERT_EQ(weapon.shots, 2);
    EXPECT_FALSE(weapon.lastShooter.hasEye);
    EXPECT_EQ(weapon.lastShooter.body.Get(), &character->GetGameObject());
}

TEST_F(Player, AutomaticFireComesFromTheFrameStepAtMostOncePerFrame) {
    ScriptedWeapon& weapon = Equipped();
    weapon.automatic = true;
    // Enough rounds for the whole test, so that the weapon does not run dry and start the swap
    // that an emptied weapon causes.
    weapon.ammo = weapon.capacity = 100;
    character->OnTryFire(kStarted);
    character->OnTryFire(kPerformed);
    EXPECT_EQ(weapon.shots, 0) << "the press itself does not fire";
    // Half a second would hold five intervals of 0.1 s. One shot in each of the three frames shows
    // that missed shots are not caught up.
    Frames(3, 0.5f); // frames far longer than the 0.1 s interval
    EXPECT_EQ(weapon.shots, 3);
    Seconds(1.0f);
    // 60 frames at one shot per 0.1 s give about ten. The margin of one covers where the interval
    // falls against the frame times.
    EXPECT_NEAR(weapon.shots, 3 + 10, 1);
    character->OnTryFire(kCanceled);
    const int before = weapon.shots;
    Seconds(0.5f);
    EXPECT_EQ(weapon.shots, before);
    // The count of shots in a burst goes back to zero once the trigger is released.
    EXPECT_EQ(character->GetShotsFired(), 0);
}

TEST_F(Player, EmptyClickFiresNothing) {
    ScriptedWeapon& weapon = Equipped();
    weapon.ammo = 0;
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    EXPECT_EQ(weapon.shots, 0);
    Frames(1);
    const int overlay = character->GetLayerOverlay();
    // After one frame the overlay may still be blending, so the state is accepted as the current
    // or as the next one.
    EXPECT_TRUE(arms->GetCurrentStateInfo(overlay).IsName("Fire Empty") ||
                arms->GetNextStateInfo(overlay).IsName("Fire Empty"));
}

TEST_F(Player, PhysicsGunFiresOnEveryPressAndReleasesOnCancel) {
    ScriptedWeapon& weapon = Equipped();
    weapon.GravityGun = true;
    // One shot a minute would reject the second press if the rate limit applied to this weapon.
    weapon.rpm = 1.0f;
    character->OnTryFire(kPerformed);
    character->OnTryFire(kPerformed);
    EXPECT_EQ(weapon.shots, 2);
    character->OnTryFire(kCanceled);
    // The release is passed on to the weapon through OtherFireOver, which lets it end what the
    // press began.
    EXPECT_EQ(weapon.releases, 1);
    EXPECT_FALSE(character->IsHolstering()) << "no swap for the physics gun";
}

TEST_F(Player, TheLastCartridgeSwapsToSlotEighteenWithAFullMagazine) {
    inventory->Equip(3);
    // Equip acts on the inventory directly, so the character must then be told to read the new
    // weapon; otherwise it would go on with the setup of the old one.
    character->RefreshWeaponSetup();
    ScriptedWeapon& rifle = *weapons[3];
    // One shot takes the count from 1 to 0 and so triggers the swap.
    rifle.ammo = 1;
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    EXPECT_EQ(rifle.ammo, 0);
    EXPECT_TRUE(character->IsHolstering());
    EXPECT_TRUE(character->IsHolstered());
    // The holster clip is far longer than ten frames, so the slot must not change before its end
    // is reported.
    Frames(10);
    EXPECT_EQ(inventory->GetEquippedIndex(), 3) << "waits for the holster animation";
    FinishHolster();
    EXPECT_EQ(inventory->GetEquippedIndex(), 18);
    EXPECT_FALSE(character->IsHolstered());
    // The refill comes from the swap itself; nothing in this test calls for a reload.
    EXPECT_TRUE(weapons[18]->IsFull());
    EXPECT_TRUE(arms->GetCurrentStateInfo(character->GetLayerHolster()).IsName("Unholster"));

    // Slot 18 running dry re-equips itself and refills.
    weapons[18]->ammo = 1;
    // Lets the firing interval pass and leaves time after the previous change, so the press is not
    // dropped.
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    FinishHolster();
    EXPECT_EQ(inventory->GetEquippedIndex(), 18);
    EXPECT_TRUE(weapons[18]->IsFull());
}

TEST_F(Player, BoltIsRaisedAfterEveryShotThatLeavesAmmunition) {
    ScriptedWeapon& weapon = Equipped();
    weapon.boltAction = true;
    // The first shot leaves one round and raises the bolt; the second leaves none and does not.
    weapon.ammo = 2;
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    EXPECT_TRUE(character->IsBolting());
    EXPECT_TRUE(arms->GetBool("Bolt Action"));
    EXPECT_FALSE(character->CanPlayAnimationFire());
    // Reports the end of the bolt action. Until then firing is blocked, as the check above shows.
    character->AnimationEndedBolt();
    EXPECT_FALSE(character->IsBolting());
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    EXPECT_FALSE(character->IsBolting()) << "the last shot raises no bolt";
}

TEST_F(Player, WheelAndButtonChangeOneSlot) {
    inventory->Equip(3);
    character->RefreshWeaponSetup();
    struct Case {
        engine::Vec2 value;
        engine::InputValueType type;
        int expected;
    };
    // The cases are chained, each starting from the slot the one before it reached: 3 to 2 with
    // the wheel, back to 3, then 4 with the button. The wheel gives its direction in y as a
    // Vector2, while a button press is a Float and steps forward.
    for (const Case c :
         {Case{{0, -1}, engine::InputValueType::Vector2, 2}, Case{{0, 1}, engine::InputValueType::Vector2, 3},
          Case{{1, 0}, engine::InputValueType::Float, 4}}) {
        character->OnTryInventoryNext(Phase(InputActionPhase::Performed, c.value, c.type));
        // The slot changes only after the holster end is reported, so each step has to be
        // completed before the next input.
        FinishHolster();
        EXPECT_EQ(inventory->GetEquippedIndex(), c.expected);
    }
    // Next from the last slot is slot 0, the flight refill: the weapon stays.
    inventory->Equip(18);
    character->RefreshWeaponSetup();
    // A partly used value, so that the refill to 1 can be told apart from no change.
    character->FlyEnergy = 0.3f;
    character->OnTryInventoryNext(kPerformed);
    // No holster end is reported here, since this choice starts no weapon change.
    Frames(2);
    EXPECT_EQ(inventory->GetEquippedIndex(), 18);
    EXPECT_FLOAT_EQ(character->FlyEnergy, 1.0f);
    EXPECT_FALSE(character->IsHolstering());
}

TEST_F(Player, ReloadStartsTheAnimationAndTheWeaponsReload) {
    ScriptedWeapon& weapon = Equipped();
    // Below the capacity, so there is something to reload and the Reloading flag is not cleared at
    // once by a full weapon.
    weapon.ammo = 10;
    character->OnTryPlayReload(kPerformed);
    EXPECT_TRUE(character->IsReloading());
    EXPECT_EQ(weapon.reloads, 1);
    EXPECT_TRUE(arms->GetBool("Reloading"));
    character->OnTryPlayReload(kPerformed);
    EXPECT_EQ(weapon.reloads, 1) << "one reload at a time";
    // Passes 0 to the weapon, which means fill to capacity. The arms flag then falls in the next
    // frame, without waiting for the reload's end event.
    character->FillAmmunition(0);
    Frames(1);
    EXPECT_FALSE(arms->GetBool("Reloading")) << "cleared once the weapon is full";
    // A full magazine clears the animator flag; this event ends the reload action itself.
    character->AnimationEndedReload();
    EXPECT_FALSE(character->IsReloading());
}

TEST_F(Player, AnUnlockedCursorIgnoresGameplayInput) {
    // The same input toggles the lock: it frees the cursor here and locks it again at the end of
    // the test.
    character->OnLockCursor(kPerformed);
    ASSERT_FALSE(character->IsCursorLocked());
    Move({0.0f, 1.0f});
    EXPECT_EQ(character->GetInputMovement(), engine::Vec2(0.0f));
    // Waits past the firing interval, so that a missing shot is due to the free cursor and not to
    // the rate limit.
    Seconds(1.0f);
    character->OnTryFire(kPerformed);
    character->OnTryPlayReload(kPerformed);
    character->OnTryAiming(kStarted);
    Frames(2);
    EXPECT_EQ(Equipped().shots, 0);
    EXPECT_FALSE(character->IsReloading());
    EXPECT_FALSE(character->IsAiming());
    // The tutorial key is not gameplay input and must still work while the cursor is free.
    character->OnUpdateTutorial(kStarted);
    EXPECT_TRUE(character->IsTutorialTextVisible());
    character->OnLockCursor(kPerformed);
    EXPECT_TRUE(character->IsCursorLocked());
}

TEST_F(Player, TwoRewardReportsMakeOneWeaponChange) {
    // A seed whose first draw is a real weapon (not the flight refill of slot 0).
    uint64_t seed = 1;
    // Looks for a usable seed by trying them in turn, so the test does not depend on what one
    // particular seed produces.
    for (;; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Range(0, 17) != 0) {
            break;
        }
    }
    // Each draw moves the generator on. It is seeded again before reading the expected slot and
    // once more before the character draws, so both get the first number of the same sequence.
    engine::Random::Seed(seed);
    const int expected = engine::Random::Range(0, 17);
    engine::Random::Seed(seed);
    character->AdsRanmanWeapon();
    // Asking for the reward registers a single callback, and the two reports that follow both meet
    // that one request.
    EXPECT_EQ(RewardCallBackScripts::MyRewardCallBack(engine).size(), 1u);
    ADManager::Instance(engine).RewardCallBack();
    ADManager::Instance(engine).RewardCallBack();
    EXPECT_TRUE(character->IsHolstering());
    FinishHolster();
    EXPECT_EQ(inventory->GetEquippedIndex(), expected);
    // A second change left over from the second report would show up as holstering within these
    // frames.
    Frames(5);
    EXPECT_FALSE(character->IsHolstering());
    EXPECT_FALSE(character->IsHolstered());
}

// An action ends on its animation's end event; when that event can no longer come (another
// family's graph came into hand and started every layer afresh, another state took the layer,
// the graph lacks the state), the action ends anyway and the gates open again.
struct StrandedCase {
    const char* name;
    // Plain function pointers: a lambda used here must capture nothing, so whatever it needs is
    // reached through the fixture.
    void (*start)(Player&);     // with slot 18 in hand
    void (*interrupt)(Player&); // slot 17 has the other family's graph unless `sameFamily`
    // A pointer to the query for the action under test, which lets one test body check reloading,
    // inspecting, grenades and the knife.
    bool (Character::*running)() const;
    // Whether the action must be over one frame after the interruption.
    bool ends;
    bool sameFamily = false;
    bool (Character::*stillRunning)() const = nullptr; // the action that took over, if any
};

// Takes the scene and its SetUp from Player and adds the parameter, so each case runs on a newly
// built character.
struct StrandedAction : Player, ::testing::WithParamInterface<StrandedCase> {};

// The weapon change that the wheel, the emptied-weapon swap and the rewarded weapon all start.
void ChangeToSlot17(Player& p) {
    // StartEquip is called directly with the slot, so the change begins without going through an
    // input handler.
    p.character->StartEquip(17);
    p.FinishHolster();
}

AnimatorControllerRef GraphWithoutActions() {
    // The action layer exists but holds no Reload state, so a reload can start on the character
    // while the animator has nothing to play. The Reloading flag is kept so that it can still be
    // set and read.
    static const auto graph = engine::AnimatorControllerBuilder("Bare Arms")
                                  .Bool("Reloading")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .Layer("Layer Actions")
                                  .State("Default")
                                  .Build();
    return graph;
}

TEST_P(StrandedAction, EndsWhenItsEndEventCanNoLongerCome) {
    const StrandedCase& c = GetParam();
    // Weapons start with the same graph. Giving slot 17 another one before the change begins is
    // what makes the change cross families.
    if (!c.sameFamily) {
        weapons[17]->graph = OtherArmsGraph();
    }
    Equipped().ammo = 10;
    c.start(*this);
    // Without this check, a case whose action never started would pass the later check that it is
    // not running.
    ASSERT_TRUE((character->*c.running)()) << "started";
    c.interrupt(*this);
    // The character notices a lost animation in the frame step, so it needs one frame after the
    // interruption.
    Frames(1);
    EXPECT_EQ((character->*c.running)(), !c.ends);
    // When another action took the layer, the gates are rightly still closed, so only that action
    // is checked. The gates are checked when nothing is left running.
    if (c.stillRunning) {
        EXPECT_TRUE((character->*c.stillRunning)()) << "the action that took the layer runs on";
    } else if (c.ends) {
        EXPECT_TRUE(character->CanPlayAnimationFire());
        EXPECT_TRUE(character->CanChangeWeapon());
    }
}

void ScrollBackThenReload(Player& p) {
    // One wheel step back from slot 18 starts the change to 17. The reload then begins while the
    // old weapon is still being put away, so it is in progress when the graph may be replaced.
    p.character->OnTryInventoryNext(
        Phase(InputActionPhase::Performed, {0, -1}, engine::InputValueType::Vector2));
    p.character->OnTryPlayReload(kPerformed);
}

// The names become part of the test names, so they must be unique and made of letters and digits
// only. Fields left out of a case keep their defaults: another family and no action taking over.
INSTANTIATE_TEST_SUITE_P(
    Player, StrandedAction,
    ::testing::Values(StrandedCase{.name = "ReloadDuringAChangeToAnotherFamily",
                                   .start = ScrollBackThenReload,
                                   .interrupt = [](Player& p) { p.FinishHolster(); },
                                   .running = &Character::IsReloading,
                                   .ends = true},
                      StrandedCase{.name = "ReloadDuringAChangeWithinTheFamilyGoesOn",
                                   .start = ScrollBackThenReload,
                                   .interrupt = [](Player& p) { p.FinishHolster(); },
                                   .running = &Character::IsReloading,
                                   .ends = false,
                                   .sameFamily = true},
                      StrandedCase{.name = "InspectThenTheRewardedWeapon",
                                   .start = [](Player& p) { p.character->OnTryInspect(kPerformed); },
                                   .interrupt = ChangeToSlot17,
                                   .running = &Character::IsInspecting,
                                   .ends = true},
                      StrandedCase{.name = "GrenadeThenTheRewardedWeapon",
                                   .start = [](Player& p) { p.character->OnTryThrowGrenade(kPerformed); },
                                   .interrupt = ChangeToSlot17,
                                   .running = &Character::IsThrowingGrenade,
                                   .ends = true},
                      StrandedCase{.name = "KnifeThenTheRewardedWeapon",
                                   .start = [](Player& p) { p.character->OnTryMelee(kPerformed); },
                                   .interrupt = ChangeToSlot17,
                                   .running = &Character::IsMeleeing,
                                   .ends = true},
                      StrandedCase{.name = "InspectTakenOverByThePaidReload",
                                   .start = [](Player& p) { p.character->OnTryInspect(kPerformed); },
                                   .interrupt =
                                       [](Player& p) {
                                           // Registers the reload as a reward, which the report on
                                           // the next line grants. It starts although the
                                           // inspection is still running and takes its layer; the
                                           // added frame lets the animator show that.
                                           p.character->AdsReload();
                                           ADManager::Instance(p.engine).RewardCallBack();
                                           p.Frames(1);
                                       },
                                   .running = &Character::IsInspecting,
                                   .ends = true,
                                   .sameFamily = true,
                                   .stillRunning = &Character::IsReloading},
                      StrandedCase{.name = "ReloadOnAGraphWithoutTheState",
                                   .start =
                                       [](Player& p) {
                                           // The graph is swapped under a character that is
                                           // already set up. The reload's own start is then enough
                                           // to strand it, so the interruption is empty.
                                           p.arms->SetController(GraphWithoutActions());
                                           p.character->OnTryPlayReload(kPerformed);
                                       },
                                   .interrupt = [](Player&) {},
                                   .running = &Character::IsReloading,
                                   .ends = true}),
    [](const ::testing::TestParamInfo<StrandedCase>& param) { return std::string(param.param.name); });

TEST_F(Player, AReloadCutShortPutsTheMagazineBackAndAKnifeAttackPutsTheKnifeAway) {
    ScriptedWeapon& pistol = Equipped();
    engine::GameObject& object = pistol.GetGameObject();
    auto& magazine = engine.CreateObject("Magazine", &object.GetTransform()).AddComponent<Magazine>();
    // The cast holds because the fixture gives each weapon a ScopeOnlyManager; the base type has
    // no field to set the magazine through.
    static_cast<ScopeOnlyManager*>(pistol.manager.Get())->magazine = &magazine;
    pistol.animator = &object.AddComponent<engine::Animator>();
    // The weapon's animator needs only the Reloading flag, so the graph without action states is
    // enough for it.
    pistol.animator->SetController(GraphWithoutActions());
    engine::GameObject& knife = engine.CreateObject("Knife");
    character->knife = &knife;
    // Called after the magazine, the animator and the knife are in place, so the character sets up
    // the weapon with them.
    character->RefreshWeaponSetup();
    weapons[17]->graph = OtherArmsGraph();
    // The weapon stays below capacity throughout, so the cleared flag on its animator cannot come
    // from a full magazine.
    pistol.ammo = 10;

    character->OnTryInventoryNext(
        Phase(InputActionPhase::Performed, {0, -1}, engine::InputValueType::Vector2));
    character->OnTryPlayReload(kPerformed);
    character->SetActiveMagazine(0); // the magazine leaves the hand
    ASSERT_FALSE(magazine.GetGameObject().IsActiveSelf());
    ASSERT_TRUE(pistol.animator->GetBool("Reloading"));
    FinishHolster();
    ASSERT_EQ(inventory->GetEquippedIndex(), 17);
    EXPECT_FALSE(character->IsReloading());
    // The clean-up must reach the weapon that was being reloaded, although another one is in hand
    // by now: its magazine is shown again and its own animator stops reloading.
    EXPECT_TRUE(magazine.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(pistol.animator->GetBool("Reloading"));
    EXPECT_FALSE(arms->GetBool("Reloading"));

    character->OnTryMelee(kPerformed);
    // Shows the knife as the attack's animation would. The event that hides it can no longer come
    // once the graph has changed, so the character has to hide it.
    character->SetActiveKnife(1);
    character->StartEquip(16); // back to the first graph

    FinishHolster();
    EXPECT_FALSE(character->IsMeleeing());
    EXPECT_FALSE(knife.IsActiveSelf());
}

TEST_F(Player, AReleaseEndsItsHoldAlsoWhileTheCursorIsFree) {
    const auto holdJump = Phase(InputActionPhase::Performed, {1, 0}, engine::InputValueType::Float,
                                engine::InputInteraction::Kind::Hold);
    const auto releaseJump = Phase(InputActionPhase::Canceled, {}, engine::InputValueType::Float,
                                   engine::InputInteraction::Kind::Hold);
    ScriptedWeapon& weapon = Equipped();
    weapon.automatic = true;
    // A large supply keeps the trigger test from ending in the empty-weapon swap, which would hide
    // shots fired after the release.
    weapon.ammo = weapon.capacity = 100;
    character->OnTryFire(kStarted);
    character->OnTryFire(kPerformed);
    character->OnTryAiming(kStarted);
    character->OnTryJump(kStarted);
    character->OnTryJump(holdJump);
    // Confirms below that fire, aim and flight are all running, so the later checks show them
    // being ended and not merely absent.
    Frames(5);
    ASSERT_GT(weapon.shots, 0);
    ASSERT_TRUE(character->IsAiming());
    ASSERT_TRUE(character->Flying);

    character->OnLockCursor(kPerformed); // the cursor is freed with every button still down
    // The releases arrive while the cursor is free. Presses are ignored in that state, but if
    // these were ignored too, the holds would stay set with no further release to end them.
    character->OnTryFire(kCanceled);
    character->OnTryAiming(kCanceled);
    character->OnTryJump(releaseJump);
    // Taken after the release, so that only shots fired without a held trigger would raise the
    // count.
    const int shots = weapon.shots;
    Seconds(1.0f);
    EXPECT_EQ(weapon.shots, shots) << "the magazine does not empty by itself";
    EXPECT_FALSE(character->IsHoldingButtonFire());
    EXPECT_FALSE(character->IsAiming());
    EXPECT_FALSE(character->Flying);
    EXPECT_FALSE(movement->Flying);

    // Locking the cursor again opens the gates once more, which is when a hold that was left set
    // would come back to life.
    character->OnLockCursor(kPerformed);
    Frames(2);
    EXPECT_EQ(weapon.shots, shots) << "nothing resumes with the cursor";
    EXPECT_FALSE(character->IsAiming());

    // The run hold likewise.
    Move({0.0f, 1.0f});
    character->OnTryRun(kStarted);
    Frames(1);
    ASSERT_TRUE(character->IsRunning());
    character->OnLockCursor(kPerformed);
    // The same order as above: the lock is lifted, the button is released, and the lock returns.
    character->OnTryRun(kCanceled);
    character->OnLockCursor(kPerformed);
    // Forward input is sent again, so the movement part of the gate is met and the missing run
    // hold is what keeps him from running.
    Move({0.0f, 1.0f});
    Frames(1);
    EXPECT_FALSE(character->IsRunning());
}

} // namespace
