// The firearm: ammunition arithmetic, shots and their spread, reload states and sounds, the
// attachment selection and the scope's lens.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Bootstraper.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Scope.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAttachmentManager.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;

// These tests drive a real weapon through firing, refilling and reloading, then read the outcome
// from the round count, the animator and the objects left in the scene. The firearm fixture builds
// the player and camera, and its Make call assembles a weapon on which the tests then act, in most
// cases after one engine frame. Results are read straight after the action, without stepping the
// engine in between, so bullets are still where they were spawned. The attachment tests use a
// plainer fixture with no firing and check which magazine is shown and which material a lens
// carries.
std::shared_ptr<const engine::AnimatorController> WeaponGraph() {
    static const auto graph = engine::AnimatorControllerBuilder("Test Weapon")
                                  .Bool("Reloading")
                                  .Bool("Slide Back")
                                  .Layer("Base Layer")
                                  .State("Idle")
                                  .State("Fire")
                                  .State("Reload")
                                  .State("Reload Empty")
                                  .State("Reload Open")
                                  .State("Bolt Action")
                                  .Build();
    return graph;
}

// A shot that lives on: it tells whose it is.
const engine::Template& TrackedBullet() {
    // Named like the plain bullet, so Bullets() finds either kind. Being static, the template
    // outlives each weapon that holds its address in prefabProjectile.
    static const engine::Template bullet{"Bullet", [](engine::GameObject& root) {
                                             root.AddComponent<engine::SphereCollider>();
                                             root.AddComponent<engine::Rigidbody>().SetUseGravity(false);
                                             root.AddComponent<Projectile>().destroyAfter = 5.0f;
                                         }};
    return bullet;
}

// The default round: it carries no Projectile, so it suits tests that look only at count, place
// and velocity. A test that reads the shooter has to swap in the tracked template before firing.
const engine::Template& Bullet() {
    static const engine::Template bullet{"Bullet", [](engine::GameObject& root) {
                                             root.AddComponent<engine::SphereCollider>();
                                             root.AddComponent<engine::Rigidbody>().SetUseGravity(false);
                                         }};
    return bullet;
}

// The weapon and animator pointers are null until Make runs, and each Make points them at the
// newest weapon. Helpers such as OnState therefore speak only for the latest one built.
struct Firearm : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* player = nullptr;
    engine::Camera* camera = nullptr;
    Weapon* weapon = nullptr;
    engine::Animator* animator = nullptr;
    // The fixture owns both clips and the weapon gets raw pointers to them. Their names matter:
    // the reload test finds the sound's object by "Audio Source -> " followed by the clip name.
    std::unique_ptr<engine::AudioClip> reloadClip = std::make_unique<engine::AudioClip>("reload");
    std::unique_ptr<engine::AudioClip> emptyClip = std::make_unique<engine::AudioClip>("reload empty");

    Firearm() {
        Bootstraper::Initialize(engine);
        engine::Engine::BuildBatch batch(engine);
        player = &engine.CreateObject("Player");
        // A place off the origin and a turn on two axes, so a bullet spawned at the origin or sent
        // along an unturned axis would fail the pellet checks.
        player->GetTransform().SetPosition({1.0f, 1.6f, 2.0f});
        player->GetTransform().SetEulerAngles({10.0f, 30.0f, 0.0f});
        camera = &engine.CreateObject("World Camera", &player->GetTransform()).AddComponent<engine::Camera>();
    }
    // The player firing from his camera, as the character passes it.
    WeaponBehaviour::Shooter Eye() const {
        // Built anew from the camera's current pose and returned by value, so a test can alter its
        // own shooter, as the one without an eye does, without touching later shots.
        return {player, true, camera->GetTransform().GetPosition(), camera->GetTransform().GetRotation()};
    }
    // A weapon with one 30-round magazine and a muzzle, as the roster builds them.
    Weapon& Make(int shotCount, float spread, bool cycled = false) {
        // The batch lasts until Make returns. Fields and attachment arrays are filled in after
        // their components are added, and the batch holds creation back until they are all set.
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject("Weapon");
        animator = &object.AddComponent<engine::Animator>();
        animator->SetController(WeaponGraph());
        engine::GameObject& muzzleObject = engine.CreateObject("Muzzle", &object.GetTransform());
        auto& muzzle = muzzleObject.AddComponent<Muzzle>();
        engine::GameObject& magazineObject = engine.CreateObject("Magazine", &object.GetTransform());
        auto& magazine = magazineObject.AddComponent<Magazine>();
        magazine.ammunitionTotal = 30;
        auto& manager = object.AddComponent<WeaponAttachmentManager>();
        manager.muzzleArray = {&muzzle};
        manager.magazineArray = {&magazine};
        weapon = &object.AddComponent<Weapon>();
        weapon->shotCount = shotCount;
        weapon->spread = spread;
        weapon->cycledReload = cycled;
        // Only the default choice; a test may point this at another template before it fires.
        weapon->prefabProjectile = &Bullet();
        weapon->audioClipReload = reloadClip.get();
        weapon->audioClipReloadEmpty = emptyClip.get();
        return *weapon;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // Searches by name through the loaded objects, so it returns what is in the scene now, not
    // what the last shot alone produced.
    std::vector<engine::GameObject*> Bullets() {
        std::vector<engine::GameObject*> found;
        engine.ForEachLoadedObject([&](engine::GameObject& o) {
            if (o.GetName() == "Bullet") {
                found.push_back(&o);
            }
        });
        return found;
    }
    // Accepts the next state as well as the current one, because a state just asked for may still
    // be blending in when no frame has run since.
    bool OnState(const char* name) const {
        return animator->GetCurrentStateInfo(0).IsName(name) || animator->GetNextStateInfo(0).IsName(name);
    }
};

TEST_F(Firearm, FillAmmunitionArithmetic) {
    Weapon& rifle = Make(1, 0.25f);
    Frames(1);
    ASSERT_EQ(rifle.GetAmmunitionCurrent(), 30) << "full before the first frame";
    struct Case {
        int before;
        int amount;
        int after;
    };
    // Zero means fill up, so 3 becomes 30. Other amounts are added and held between 0 and 30: 29 +
    // 5 would be 34 and stops at 30, 10 - 40 would be -30 and stops at 0, while 10 + 4 gives a
    // plain 14.
    for (const Case c :
         {Case{3, 0, 30}, Case{29, 1, 30}, Case{29, 5, 30}, Case{10, -40, 0}, Case{10, 4, 14}}) {
        // Each case starts from a full magazine and then takes rounds away: for a start of 3 the
        // next call adds 3 - 30 = -27. Without the fill, the leftover of the previous case would
        // shift the start.
        rifle.FillAmmunition(0);
        rifle.FillAmmunition(c.before - 30);
        ASSERT_EQ(rifle.GetAmmunitionCurrent(), c.before);
        rifle.FillAmmunition(c.amount);
        EXPECT_EQ(rifle.GetAmmunitionCurrent(), c.after) << c.before << " + " << c.amount;
    }
}

// A weapon taken out for the first time is refilled in the same frame, before its own first
// frame: the refill binds the magazine, and the first frame then keeps what the frame did.
TEST_F(Firearm, ARefillBeforeTheFirstFrameSeesTheMagazine) {
    Weapon& rifle = Make(1, 0.25f);
    // Switched off before any frame has run, so the weapon's first frame is still pending when it
    // is switched on again.
    rifle.GetGameObject().SetActive(false);
    Frames(1); // inactive: no first frame yet
    rifle.GetGameObject().SetActive(true);
    rifle.FillAmmunition(0);
    EXPECT_EQ(rifle.GetAmmunitionTotal(), 30);
    EXPECT_EQ(rifle.GetAmmunitionCurrent(), 30);
    EXPECT_TRUE(rifle.HasAmmunition());
    rifle.Fire(Eye(), 1.0f); // a click in the next frame's input, before the first frame runs
    // This is the weapon's first frame. If it filled the magazine, the 29 left by the shot would
    // be 30 again.
    Frames(1);
    EXPECT_EQ(rifle.GetAmmunitionCurrent(), 29) << "the first frame does not refill again";
}

TEST_F(Firearm, FiringSpendsARoundAndTheLastOneLocksTheSlide) {
    Weapon& rifle = Make(1, 0.25f);
    Frames(1);
    // Leaves 30 - 29 = 1 round, so the next shot is the last.
    rifle.FillAmmunition(-29);
    rifle.Fire(Eye(), 1.0f);
    EXPECT_EQ(rifle.GetAmmunitionCurrent(), 0);
    EXPECT_TRUE(animator->GetBool("Slide Back"));
    EXPECT_TRUE(OnState("Fire"));
    // Cleared by hand, so the final check proves that firing empty sets the flag itself and does
    // not merely find it left over from the last round.
    animator->SetBool("Slide Back", false);
    rifle.Fire(Eye(), 1.0f); // a caller firing an empty weapon anyway
    EXPECT_EQ(rifle.GetAmmunitionCurrent(), 0);
    EXPECT_TRUE(animator->GetBool("Slide Back"));
}

TEST_F(Firearm, ShotgunPelletsLeaveFromTheCameraWithinTheSpread) {
    Weapon& shotgun = Make(8, 0.25f);
    Frames(1);
    shotgun.Fire(Eye(), 1.0f);
    const auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 8u);
    // The spread is checked on each Euler axis separately, against the camera's own angles.
    const engine::Vec3 cameraEuler = camera->GetTransform().GetEulerAngles();
    for (engine::GameObject* bullet : bullets) {
        EXPECT_LT(glm::distance(bullet->GetTransform().GetPosition(), camera->GetTransform().GetPosition()),
                  1e-4f);
        const engine::Vec3 euler = bullet->GetTransform().GetEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            // DeltaAngle takes the short way round: a roll of 359.9 against 0 counts as 0.1
            // degrees, where plain subtraction would fail a good pellet. The extra 0.001 absorbs
            // rounding.
            EXPECT_LE(std::abs(engine::math::DeltaAngle(cameraEuler[axis], euler[axis])), 0.25f + 1e-3f);
        }
        const engine::Vec3 velocity = bullet->GetComponent<engine::Rigidbody>()->GetVelocity();
        // Make sets no speed, so a change to the weapon's default speed would show up here.
        EXPECT_NEAR(glm::length(velocity), 400.0f, 0.5f);
        // A coarse check that the pellet flies the way the camera looks: 0.999 is the cosine of
        // about 2.6 degrees, far wider than the spread, so it catches a wrong axis or sign, not a
        // loose pellet.
        EXPECT_GT(glm::dot(glm::normalize(velocity), camera->GetTransform().Forward()), 0.999f);
    }
}

TEST_F(Firearm, EachShotIsToldItsShooterAndNoEyeMeansNoShot) {
    Weapon& shotgun = Make(3, 0.25f);
    shotgun.prefabProjectile = &TrackedBullet();
    Frames(1);
    // The blind shot comes first, so the three bullets counted later can only come from the shot
    // with an eye.
    WeaponBehaviour::Shooter blind = Eye();
    blind.hasEye = false;
    shotgun.Fire(blind, 1.0f);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(shotgun.GetAmmunitionCurrent(), 30) << "nothing left, nothing spent";
    shotgun.Fire(Eye(), 1.0f);
    const auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    for (engine::GameObject* bullet : bullets) {
        EXPECT_EQ(bullet->GetComponent<Projectile>()->shooter.Get(), player);
    }
}

TEST_F(Firearm, NoMuzzleMeansNoShot) {
    Weapon& rifle = Make(1, 0.25f);
    Frames(1);
    // Removed after the first frame, when the weapon has already been set up with a muzzle, so the
    // shot has to notice that it is gone. The round must stay in the magazine as well.
    engine.DestroyImmediate(&rifle.GetGameObject().GetTransform().Find("Muzzle")->GetGameObject());
    rifle.Fire(Eye(), 1.0f);
    EXPECT_EQ(rifle.GetAmmunitionCurrent(), 30);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(Firearm, ReloadPicksItsStateAndSound) {
    struct Case {
        bool cycled;
        int rounds;
        const char* state;
        const char* sound;
    };
    // The two choices are independent. A cycled weapon uses "Reload Open" whatever its count,
    // while others pick by whether rounds remain; the sound depends on the rounds alone, so a
    // cycled weapon at 0 pairs "Reload Open" with "reload empty".
    for (const Case c :
         {Case{false, 10, "Reload", "reload"}, Case{false, 0, "Reload Empty", "reload empty"},
          Case{true, 10, "Reload Open", "reload"}, Case{true, 0, "Reload Open", "reload empty"}}) {
        Weapon& weapon = Make(1, 0.25f, c.cycled);
        Frames(1);
        weapon.FillAmmunition(c.rounds - 30);
        weapon.Reload();
        EXPECT_TRUE(animator->GetBool("Reloading"));
        EXPECT_TRUE(OnState(c.state)) << c.state;
        EXPECT_NE(engine.FindObject(std::string("Audio Source -> ") + c.sound), nullptr) << c.sound;
        // Clears the scene for the next case. The fixture's weapon and animator pointers are stale
        // from here until the next Make replaces them.
        engine.DestroyImmediate(&weapon.GetGameObject());
    }
}

// Make gives the manager no scope. One is the neutral factor, so a field of view multiplied by it
// stays as it was.
TEST_F(Firearm, WithoutAScopeTheFieldOfViewMultipliersAreOne) {
    Weapon& rifle = Make(1, 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(rifle.GetFieldOfViewMultiplierAim(), 1.0f);
    EXPECT_FLOAT_EQ(rifle.GetFieldOfViewMultiplierAimWeapon(), 1.0f);
}

// The same call on an ordinary weapon spends a round, spawns a bullet and enters "Fire"; the flag
// alone has to stop all three.
TEST_F(Firearm, GravityGunFireSpendsAndPlaysNothing) {
    Weapon& gun = Make(1, 0.25f);
    gun.GravityGun = true;
    Frames(1);
    gun.Fire(Eye(), 1.0f);
    EXPECT_EQ(gun.GetAmmunitionCurrent(), 30);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_FALSE(OnState("Fire"));
}

// Needs neither the bootstrap nor a Weapon component: the object called weapon is just a parent
// for magazines, and the manager under test sits on a separate holder.
struct Attachments : ::testing::Test {
    engine::Engine engine;
    // Initialised from engine, so engine has to stay declared above it.
    engine::GameObject& weapon = engine.CreateObject("Weapon");

    Magazine& AddMagazine(int rounds) {
        engine::GameObject& object = engine.CreateObject("Magazine", &weapon.GetTransform());
        auto& magazine = object.AddComponent<Magazine>();
        magazine.ammunitionTotal = rounds;
        return magazine;
    }
};

TEST_F(Attachments, MagazineSelection) {
    struct Case {
        bool random;
        int index;
        int expectedRounds; // -1: none equipped
    };
    // Index 1 picks the second magazine, with 20 rounds. Index 5 is past the end of two and -1 is
    // before the start, so both equip none. In the random case the index and the expected rounds
    // play no part.
    for (const Case c : {Case{false, 1, 20}, Case{false, 5, -1}, Case{false, -1, -1}, Case{true, 0, 0}}) {
        // A fresh pair for each case. Magazines of earlier cases stay in the scene, so the count
        // below looks only at this pair.
        std::vector<Magazine*> magazines{&AddMagazine(10), &AddMagazine(20)};
        WeaponAttachmentManager* built = nullptr;
        {
            engine::Engine::BuildBatch batch(engine); // the settings below are in place at creation
            built = &engine.CreateObject("Holder").AddComponent<WeaponAttachmentManager>();
            built->magazineIndexRandom = c.random;
            built->magazineIndex = c.index;
            for (Magazine* magazine : magazines) {
                built->magazineArray.emplace_back(magazine);
            }
        }
        WeaponAttachmentManager& manager = *built;
        const auto equipped = manager.GetEquippedMagazine();
        int shown = 0;
        for (Magazine* magazine : magazines) {
            // Adds 1 for each magazine whose own active switch is on. Selection has to switch the
            // others off, not just return the right one.
            shown += magazine->GetGameObject().IsActiveSelf();
        }
        // Either magazine may come up, so the test asks only that one is equipped and exactly one
        // is shown.
        if (c.random) {
            ASSERT_TRUE(equipped);
            EXPECT_EQ(shown, 1);
        } else if (c.expectedRounds < 0) {
            EXPECT_FALSE(equipped) << c.index;
            EXPECT_EQ(shown, 0) << "every magazine switched off";
        } else {
            ASSERT_TRUE(equipped);
            EXPECT_EQ(equipped->GetAmmunitionTotal(), c.expectedRounds);
            EXPECT_EQ(shown, 1);
        }
        // No lasers or grips were given to the manager, so these slots report none even when a
        // magazine is equipped.
        EXPECT_FALSE(manager.GetEquippedLaser());
        EXPECT_FALSE(manager.GetEquippedGrip());
    }
}

// No batch is needed here, since nothing is set after creation. The manager has to cope with empty
// arrays as it is created.
TEST_F(Attachments, EmptyMagazineArrayEquipsNone) {
    auto& manager = engine.CreateObject("Holder").AddComponent<WeaponAttachmentManager>();
    EXPECT_FALSE(manager.GetEquippedMagazine());
    EXPECT_FALSE(manager.GetEquippedMuzzle());
}

TEST_F(Attachments, ScopeLensShowsItsMaterialOnlyWhileAiming) {
    auto lens = engine::Material::Make(engine::Vec4(0.2f, 0.4f, 1.0f, 1.0f));
    auto hidden = engine::Material::Make(engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    struct Case {
        int materialIndex;
        bool swaps;
    };
    // The lens has a single material, so index 0 names it and gets swapped. Index 3 names none,
    // and the lens must then keep its own material through all three checks.
    for (const Case c : {Case{0, true}, Case{3, false}}) {
        engine::MeshRenderer* lensRenderer = nullptr;
        Scope* built = nullptr;
        {
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& object = engine.CreateObject("Scope");
            // The scope is never handed this renderer; it has to find it below its own object, so
            // the lens is made a child.
            lensRenderer =
                &engine.CreateObject("Lens", &object.GetTransform()).AddComponent<engine::MeshRenderer>();
            lensRenderer->mesh = engine::Mesh::Box();
            lensRenderer->material = lens;
            built = &object.AddComponent<Scope>();
            built->materialIndex = c.materialIndex;
            built->materialHidden = hidden;
        }
        engine::MeshRenderer& renderer = *lensRenderer;
        Scope& scope = *built;
        engine.RunFrame(1.0f / 60.0f); // the first frame hides the lens
        EXPECT_EQ(renderer.material, c.swaps ? hidden : lens);
        scope.OnAim();
        EXPECT_EQ(renderer.material, lens);
        // Aiming is undone here, so the hidden material has to come back and not be lost after the
        // first swap.
        scope.OnAimStop();
        EXPECT_EQ(renderer.material, c.swaps ? hidden : lens);
    }
}

} // namespace
