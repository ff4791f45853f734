// The stance helpers: leaning values and the cursor flag, the laser hidden and put back around
// aiming and running, and, on the real player, the stance keys reaching their components while
// crouch and lower weapon leave the stance, the capsule and the view as they were.

#include <gtest/gtest.h>

#include "content/player/PlayerTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/character/AHashes.h"
#include "game/character/Character.h"
#include "game/character/CrouchingInput.h"
#include "game/character/LaserToggleInput.h"
#include "game/character/LeaningInput.h"
#include "game/character/LowerWeapon.h"
#include "game/character/Movement.h"
#include "game/core/Bootstraper.h"
#include "game/input/IA_Player.h"
#include "game/roles/GripBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/MagazineBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/ScopeBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;

// Checks the stance components at two levels. The stub fixtures call the input handlers directly
// with hand-made contexts, then read the animator's parameters or a laser's call counts. The last
// fixture builds the player from its template and sends key lines through the script router, so
// the action map and the component wiring are covered too. Most tests follow one order: set flags
// or send input, run frames of 1/60 s, then assert, because values that reach the animator are
// read after a frame has passed.
constexpr float kFrame = 1.0f / 60.0f;

// Makes the argument an input handler would receive, with no input system involved. The number
// goes into the first component of the value with the second left at zero, and the type is marked
// as Float to match, so Context(P::Started, -1.0f) stands for a one-axis press with value -1.
engine::InputActionContext Context(engine::InputActionPhase phase, float value = 0.0f) {
    engine::InputActionContext context;
    context.phase = phase;
    context.value = {value, 0.0f};
    context.valueType = engine::InputValueType::Float;
    return context;
}

// The cursor answer is a plain field, so a test can flip it between two frames. It starts true,
// the state in which leaning input is accepted.
struct FlaggedCharacter : testdoubles::StubCharacter {
    bool cursor = true;
    bool IsCursorLocked() const override { return cursor; }
};

// Holds the four parameters these tests write or read back, and a single state without
// transitions, so nothing in the graph reacts to the values. The names have to match those behind
// the AHashes constants, or the reads would miss them.
std::shared_ptr<const engine::AnimatorController> ArmsParameters() {
    engine::AnimatorControllerBuilder b("Arms");
    b.Bool("Aim").Bool("Running").Bool("Leaning").Float("Leaning Input");
    b.Layer("Base Layer").State("Idle");
    return b.Build();
}

// Shared base with a bare player object. The engine owns the objects and components, so the raw
// pointers are valid for as long as this fixture's engine lives, and each test gets a fresh one.
struct Stance : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* player = nullptr;
    FlaggedCharacter* character = nullptr;
    engine::Animator* animator = nullptr;

    Stance() {
        // The batch stays open until the constructor returns, so the animator already has its
        // controller when the batch closes.
        engine::Engine::BuildBatch batch(engine);
        player = &engine.CreateObject("Player");
        character = &player->AddComponent<FlaggedCharacter>();
        animator = &player->AddComponent<engine::Animator>();
        animator->SetController(ArmsParameters());
    }
};

// One component goes through all the rows, one input and one frame per row, and then through a
// held lean that is interrupted by the cursor flag.
TEST_F(Stance, LeaningFollowsTheLastValueWhileTheCursorFlagIsSet) {
    auto& leaning = player->AddComponent<LeaningInput>();
    leaning.characterBehaviour = character;
    leaning.characterAnimator = animator;
    struct Case {
        bool cursor;
        engine::InputActionPhase phase;
        float value;
        float expected;
    };
    using P = engine::InputActionPhase;
    const Case cases[] = {
        {true, P::Started, -1.0f, -1.0f}, // q held
        {true, P::Canceled, 0.0f, 0.0f},  // released
        {true, P::Performed, 1.0f, 1.0f}, // e held
        {false, P::Started, -1.0f, 0.0f}, // q while gameplay input is off
        {true, P::Performed, 4.0f, 1.0f}, // never past a full lean
    };
    // Row order matters, since nothing is reset between rows. The fourth row follows a full lean
    // of 1, so its expected 0 shows that the old lean was dropped and that the new -1 was refused.
    for (const Case& c : cases) {
        character->cursor = c.cursor;
        leaning.Lean(Context(c.phase, c.value));
        engine.RunFrame(kFrame);
        // Exact comparison works because -1, 0 and 1 are exact floats, and it also requires the
        // value to arrive within one frame: a smoothed approach to the target would fail here.
        EXPECT_EQ(animator->GetFloat(AHashes::LeaningInput), c.expected) << c.value << " cursor " << c.cursor;
        EXPECT_EQ(animator->GetBool(AHashes::Leaning), c.expected != 0.0f)
            << c.value << " cursor " << c.cursor;
        EXPECT_EQ(leaning.IsLeaning(), c.expected != 0.0f);
    }
    // Held while the cursor is freed (Q opens the sandbox's spawn menu and leans left): it lets go.
    character->cursor = true;
    leaning.Lean(Context(P::Started, -1.0f));
    engine.RunFrame(kFrame);
    // Stops the test unless the lean really is on, since otherwise the zero expected below would
    // prove nothing.
    ASSERT_EQ(animator->GetFloat(AHashes::LeaningInput), -1.0f);
    // No new input follows this change, so the fall from -1 to 0 has to come from the per-frame
    // update reading the cursor flag again.
    character->cursor = false;
    engine.RunFrame(kFrame);
    EXPECT_EQ(animator->GetFloat(AHashes::LeaningInput), 0.0f);
    EXPECT_FALSE(leaning.IsLeaning());
}

// Counts calls in place of showing anything. The three actions change no other state, so a counter
// is exactly the number of calls since it was last cleared. The two flags are the weapon's answers
// on whether aiming or running turns the laser off.
struct CountingLaser : LaserBehaviour {
    bool offWhileAiming = true;
    bool offWhileRunning = true;
    int hides = 0;
    int reapplies = 0;
    int toggles = 0;
    SpriteRef GetSprite() const override { return {}; }
    bool GetTurnOffWhileRunning() const override { return offWhileRunning; }
    bool GetTurnOffWhileAiming() const override { return offWhileAiming; }
    void Toggle() override { ++toggles; }
    void Reapply() override { ++reapplies; }
    void Hide() override { ++hides; }
};

// Only the laser slot can be filled; the other slots give empty references. The field is public so
// that a test can take the laser away after the fixture is built.
struct Attachments : WeaponAttachmentManagerBehaviour {
    engine::Ref<LaserBehaviour> laser;
    engine::Ref<ScopeBehaviour> GetEquippedScope() const override { return {}; }
    engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const override { return {}; }
    engine::Ref<MagazineBehaviour> GetEquippedMagazine() const override { return {}; }
    engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const override { return {}; }
    engine::Ref<LaserBehaviour> GetEquippedLaser() const override { return laser; }
    engine::Ref<GripBehaviour> GetEquippedGrip() const override { return {}; }
};

// Supplies the link from a weapon to its attachment manager, which is the way from the inventory
// to the laser.
struct WeaponWithAttachments : testdoubles::StubWeapon {
    engine::Ref<WeaponAttachmentManagerBehaviour> attachments;
    engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const override {
        return attachments;
    }
};

// Holds one weapon at index 0. Equip ignores its argument and returns that same weapon, so no call
// can change what is in hand.
struct OneWeaponInventory : InventoryBehaviour {
    engine::Ref<WeaponBehaviour> weapon;
    int GetLastIndex() const override { return 0; }
    int GetNextIndex() const override { return 0; }
    engine::Ref<WeaponBehaviour> GetEquipped() const override { return weapon; }
    int GetEquippedIndex() const override { return 0; }
    void Init(int) override {}
    engine::Ref<WeaponBehaviour> Equip(int) override { return weapon; }
};

// Adds a weapon with a counting laser to the base fixture. The base constructor has already run,
// so player and animator exist when the toggle component is wired to them.
struct LaserStance : Stance {
    CountingLaser* laser = nullptr;
    Attachments* attachments = nullptr;
    LaserToggleInput* toggle = nullptr;

    LaserStance() {
        // The references below are assigned while this batch is open, so the whole chain from
        // toggle to laser is in place when it closes.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& weaponObject = engine.CreateObject("Weapon");
        auto& weapon = weaponObject.AddComponent<WeaponWithAttachments>();
        attachments = &weaponObject.AddComponent<Attachments>();
        laser = &weaponObject.AddComponent<CountingLaser>();
        // First link of the chain inventory, weapon, attachment manager, laser. With any link
        // empty, no laser could be reached from the inventory.
        attachments->laser = laser;
        weapon.attachments = attachments;
        auto& inventory = player->AddComponent<OneWeaponInventory>();
        inventory.weapon = &weapon;
        toggle = &player->AddComponent<LaserToggleInput>();
        toggle->animator = animator;
        toggle->inventoryBehaviour = &inventory;
    }
    // One frame per step: aiming and running as the character would write them.
    void Steps(std::initializer_list<std::pair<bool, bool>> aimRun) {
        // Both parameters are written before the frame runs, so the component sees the new pair in
        // that same frame.
        for (const auto& [aim, run] : aimRun) {
            animator->SetBool(AHashes::Aim, aim);
            animator->SetBool(AHashes::Running, run);
            engine.RunFrame(kFrame);
        }
    }
};

// Covers the two edges of each state: Hide on the way in, Reapply on the way out, and neither when
// the laser says it stays on in that state.
TEST_F(LaserStance, HiddenOnceWhenAimingOrRunningStartsAndPutBackOnceWhenItEnds) {
    struct Case {
        const char* name;
        bool offWhileAiming;
        bool offWhileRunning;
        bool byRunning; // else by aiming
        int hides;
        int reapplies;
    };
    const Case cases[] = {
        {"aiming", true, true, false, 1, 1},
        {"running", true, true, true, 1, 1},
        {"aiming, laser stays on while aiming", false, true, false, 0, 0},
        {"running, laser stays on while running", true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The same laser and toggle serve all rows, so the counts start again here. The component
        // itself needs no reset, because each row ends with two frames of neither aiming nor
        // running.
        laser->hides = laser->reapplies = 0;
        laser->offWhileAiming = c.offWhileAiming;
        laser->offWhileRunning = c.offWhileRunning;
        // Exactly one of the two states is used per row. In the third row aiming must not hide the
        // laser although offWhileRunning is true, so reading the wrong flag would give one hide
        // where zero is expected.
        const bool a = !c.byRunning;
        const bool r = c.byRunning;
        // The first frame sets a resting state to start from, then the state is held for three
        // frames. Hiding on each of them would count 3, while hiding on the change alone counts 1.
        Steps({{false, false}, {a, r}, {a, r}, {a, r}});
        EXPECT_EQ(laser->hides, c.hides) << c.name << ": while it lasts";
        EXPECT_EQ(laser->reapplies, 0) << c.name << ": while it lasts";
        // The second resting frame is there to catch a repeat: putting the laser back on each idle
        // frame would count 2 in the first two rows.
        Steps({{false, false}, {false, false}});
        EXPECT_EQ(laser->hides, c.hides) << c.name;
        EXPECT_EQ(laser->reapplies, c.reapplies) << c.name;
    }
}

TEST_F(LaserStance, TheActionTogglesTheLaserOnItsPerformedPhaseOnly) {
    engine.RunFrame(kFrame); // the laser in hand is found
    using P = engine::InputActionPhase;
    // Sends the three phases of one press with the same value, so the phase alone can decide.
    // Reacting to each of them would count 3 toggles.
    for (const P phase : {P::Started, P::Performed, P::Canceled}) {
        toggle->Input(Context(phase, 1.0f));
    }
    EXPECT_EQ(laser->toggles, 1);
}

TEST_F(LaserStance, WithoutALaserNothingHappens) {
    // Done before the first frame, so the component has had no chance to find the laser earlier.
    attachments->laser = nullptr;
    engine::LogCapture log;
    Steps({{false, false}, {true, true}});
    toggle->Input(Context(engine::InputActionPhase::Performed, 1.0f));
    // The counters can only go up, so a sum of zero means each one is zero.
    EXPECT_EQ(laser->toggles + laser->hides + laser->reapplies, 0);
    // A weapon without a laser is an ordinary state and logs nothing, unlike the missing animator
    // in the next test.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(LaserStance, AMissingGraphIsReportedEveryFrame) {
    toggle->animator = nullptr;
    engine::LogCapture log;
    // Steps writes through the fixture's own animator pointer, which is still valid; only the
    // component's reference was cleared. Two frames give two errors, so the report is repeated and
    // not limited to the first time.
    Steps({{true, false}, {true, false}});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Component LaserToggleInput on SceneObject Player has missing references"));
    // Aim was true in both frames, so a count of zero shows that the reference check comes before
    // any laser handling.
    EXPECT_EQ(laser->hides, 0);
}

// Only the character is assigned, which leaves the component incomplete. No frame is run, so the
// two errors come from the two input calls themselves.
TEST_F(Stance, CrouchFollowsTheButtonAndReportsMissingReferencesOnEachInput) {
    auto& crouch = player->AddComponent<CrouchingInput>();
    crouch.characterBehaviour = character;
    engine::LogCapture log;
    crouch.Crouch(Context(engine::InputActionPhase::Started, 1.0f));
    crouch.Crouch(Context(engine::InputActionPhase::Performed, 1.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    // The press was turned away along with the error: the holding flag stays false even after
    // Started.
    EXPECT_FALSE(crouch.IsHolding());
}

// The real player on a floor, driven by keys.
struct PlayerKeys : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* player = nullptr;
    engine::Animator* arms = nullptr;

    // The order matters: launch sequence, action map, scene with the player, then frames to
    // settle. Tests start from a player at rest on the floor.
    PlayerKeys() {
        // Comes first because there is no service registry for an engine until this has run.
        Bootstraper::Initialize(engine);
        IA_Player::PlayerAsset(engine)->Enable(); // the game's action map, as the executable loads it
        {
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& ground = engine.CreateObject("Ground");
            ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
            // Half of the 1 m height below zero puts the top of the floor at y = 0, and the player
            // starts 0.05 m above it.
            ground.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
            ground.AddComponent<engine::BoxCollider>();
            player =
                &engine.Instantiate(content::PlayerTemplate(), {0.0f, 0.05f, 0.0f}, engine::math::kIdentity);
        }
        arms = player->GetComponent<Character>()->characterAnimator.Get();
        // A constructor cannot use ASSERT_NE, which returns from the function on failure, so this
        // is a check that reports and carries on.
        EXPECT_NE(arms, nullptr);
        // Half a second for the short drop to the floor to end before a test presses keys or takes
        // baseline values.
        Frames(30);
    }
    // Turns "down q" into the one-line script "0 key down q" and dispatches its event at once; the
    // tests then run frames before looking at the result. A line that does not parse fails the
    // test, but the assertion returns from this helper only, so the calling test goes on.
    void Key(const std::string& line) {
        auto parsed = engine::ParseInputScript("0 key " + line);
        ASSERT_TRUE(parsed.Ok()) << line << ": " << parsed.error;
        engine.GetScriptRouter().Dispatch(parsed.events[0]);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    // T has to be on the player object itself, since the pointer is dereferenced without a check.
    template <class T> T& Get() { return *player->GetComponent<T>(); }
};

TEST_F(PlayerKeys, LeaningKeysReachTheArmsGraph) {
    Key("down q");
    Frames(2);
    EXPECT_EQ(arms->GetFloat(AHashes::LeaningInput), -1.0f);
    EXPECT_TRUE(arms->GetBool(AHashes::Leaning));
    // No frame runs between this release and the next press, so the graph goes straight from -1 to
    // 1. The release is sent first, which makes the value of e the last one.
    Key("up q");
    Key("down e");
    Frames(2);
    EXPECT_EQ(arms->GetFloat(AHashes::LeaningInput), 1.0f);
    Key("up e");
    Frames(2);
    EXPECT_EQ(arms->GetFloat(AHashes::LeaningInput), 0.0f);
    EXPECT_FALSE(arms->GetBool(AHashes::Leaning));
}

// Takes baselines from the settled player, presses the crouch and lower-weapon keys, and compares.
// Each key group is first shown to reach its component where that can be read, so an unchanged
// stance cannot be explained by lost input.
TEST_F(PlayerKeys, CrouchAndLowerWeaponLeaveTheStanceTheCapsuleAndTheViewAsTheyWere) {
    auto& capsule = Get<engine::CharacterController>();
    engine::Transform& holder = player->GetTransform().Find("Camera Holder")->GetGameObject().GetTransform();
    // Height, centre and eye position are later compared for exact equality, so even a small
    // leftover shift would fail.
    const float height = capsule.GetHeight();
    const engine::Vec3 center = capsule.GetCenter();
    const engine::Vec3 eye = holder.GetLocalPosition();
    engine::LogCapture log;

    Key("down c");
    Frames(2);
    EXPECT_TRUE(Get<CrouchingInput>().IsHolding()) << "the key reaches the crouch input";
    Key("up c");
    Key("down leftCtrl");
    Frames(2);
    Key("up leftCtrl");
    Key("down h"); // a tap: lower weapon (and holster, which shares the key)
    Frames(1);
    Key("up h");
    // About two thirds of a second, so that a change that builds up over several frames would show
    // before the comparison.
    Frames(40);
    EXPECT_TRUE(Get<LowerWeapon>().IsLoweredPressed()) << "the tap reaches the lower-weapon input";

    // Movement, character and arms graph each give their own answer about crouching, so all three
    // are asked.
    EXPECT_FALSE(Get<Movement>().IsCrouching());
    EXPECT_FALSE(Get<Character>().IsCrouching());
    EXPECT_FALSE(Get<Character>().IsLowered());
    EXPECT_FALSE(arms->GetBool(AHashes::Crouching));
    EXPECT_EQ(capsule.GetHeight(), height);
    EXPECT_EQ(capsule.GetCenter(), center);
    EXPECT_EQ(holder.GetLocalPosition(), eye);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(PlayerKeys, TheLaserKeyWithNoLaserOnTheWeaponDoesNothing) {
    engine::LogCapture log;
    // Three full presses, each with a frame while the key is down and one after its release, so a
    // fault on either edge or on a repeat would be logged.
    for (int i = 0; i < 3; ++i) {
        Key("down j");
        Frames(1);
        Key("up j");
        Frames(1);
    }
    EXPECT_FALSE(Get<LaserToggleInput>().GetLaser());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

} // namespace
