// The display's elements against a player whose state the test sets: the crosshair's sizes and
// fades, the weapon picture's layers, the display's fade with the cursor, the ammunition count,
// the quality menu's clips, the tutorial and the interaction prompt.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Bootstraper.h"
#include "game/hud/CanvasAlpha.h"
#include "game/hud/CanvasGroupAlpha.h"
#include "game/hud/Crosshair.h"
#include "game/hud/ImageWeapon.h"
#include "game/hud/MenuQualitySettings.h"
#include "game/hud/TextAmmunitionCurrent.h"
#include "game/hud/TextInteraction.h"
#include "game/hud/TextTutorial.h"
#include "game/roles/GripBehaviour.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/MovementBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/weapons/Laser.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/Scope.h"
#include "tests/game/PlayerRig.h"
#include "tests/game/TestDoubles.h"

namespace {

using namespace Vantor::Tessark;
using namespace Vantor::Tessark::Interface;
using Player = playerrig::RigCharacter;
using Legs = playerrig::RigMovement;

// Exercises display elements frame by frame on a scripted player. The shared fixture builds the
// player, its movement, a gun and the gun's attachments as plain settable state, and an empty
// canvas for the elements. A test adds an element, wires its references by hand, changes that
// state, runs frames and reads what reached the images, texts and groups. Timing is part of the
// checks: eased values are compared after a known number of steps, and clips, rewrites and
// searches are counted. State set in one step of a test carries over into the next unless it is
// put back.
constexpr float kFrame = 1.0f / 60.0f;

// An attachment manager whose slots are public references. A test equips a part by assigning the
// field and removes it by assigning {}; the getters hand the field back unchanged, and a slot left
// alone is empty.
struct Parts : WeaponAttachmentManagerBehaviour {
    engine::Ref<ScopeBehaviour> scope, scopeDefault;
    engine::Ref<MagazineBehaviour> magazine;
    engine::Ref<MuzzleBehaviour> muzzle;
    engine::Ref<LaserBehaviour> laser;
    engine::Ref<GripBehaviour> grip;
    engine::Ref<ScopeBehaviour> GetEquippedScope() const override { return scope; }
    engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const override { return scopeDefault; }
    engine::Ref<MagazineBehaviour> GetEquippedMagazine() const override { return magazine; }
    engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const override { return muzzle; }
    engine::Ref<LaserBehaviour> GetEquippedLaser() const override { return laser; }
    engine::Ref<GripBehaviour> GetEquippedGrip() const override { return grip; }
};

// A weapon with a settable round count, picture and attachment manager. The total stays at 15
// whatever the current count is.
struct Gun : testdoubles::StubWeapon {
    int current = 15;
    SpriteRef body;
    engine::Ref<WeaponAttachmentManagerBehaviour> parts;
    int GetAmmunitionCurrent() const override { return current; }
    int GetAmmunitionTotal() const override { return 15; }
    SpriteRef GetSpriteBody() const override { return body; }
    engine::Ref<WeaponAttachmentManagerBehaviour> GetAttachmentManager() const override { return parts; }
};

// One opaque white pixel will do, since the tests compare which picture a layer holds and not how
// it looks.
SpriteRef Picture(const char* name) {
    return engine::Texture::FromPixels(1, 1, {255, 255, 255, 255}, name);
}

// The raw pointers are shortcuts into objects that live in the engine, so they are valid only
// while the engine is and until a test destroys what they point to.
struct Hud : ::testing::Test {
    engine::Engine engine;
    Player* player = nullptr;
    Legs* legs = nullptr;
    Gun* gun = nullptr;
    Parts* parts = nullptr;
    engine::GameObject* canvas = nullptr;

    Hud() {
        Bootstraper::Initialize(engine);
        // Starts from default-constructed settings, so sizes, opacity and colours in a test are
        // the defaults until it changes them.
        SettingsState::Get(engine).Use(GameSettings{});
        engine::Engine::BuildBatch batch(engine);
        // The rig is a local that ends with the constructor; its three pointers are copied out
        // because the tests keep using the objects.
        const playerrig::PlayerRig<Gun> rig(engine);
        legs = rig.movement;
        player = rig.character;
        gun = rig.weapon;
        // The manager sits on the gun's own object, but the elements reach it through the gun's
        // getter, so the reference must be set as well. Clearing gun->parts later gives a weapon
        // without a manager although the component still exists.
        parts = &gun->GetGameObject().AddComponent<Parts>();
        gun->parts = parts;
        canvas = &engine.CreateObject("Canvas");
    }

    // An element on an object of its own under the canvas, created after the player.
    template <class T> T& Add(const char* name) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name, &canvas->GetTransform());
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<T>();
    }
    // A bare group with a rectangle. The rectangle is needed because the crosshair tests take the
    // ring's as the one to be sized.
    engine::CanvasGroup& Group(const char* name) {
        engine::GameObject& object = engine.CreateObject(name, &canvas->GetTransform());
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<engine::CanvasGroup>();
    }
    // At the default step, 60 frames are one second; 240 frames leave four seconds for fades and
    // springs to settle.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Crosshair

struct SizeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. Each gets the player
    // and movement to alter, starting from a cleared state.
    void (*set)(Player&, Legs&);
    float size;
    float ringVisibility;
    float ringScale;
    float dot;
};

// Sizes add up from a base of 50 and are held between 50 and 200. Full walking adds 25, crouching
// takes 20 and running adds 15, so crouching while walking is 50 + 25 - 20 = 55. Being airborne
// replaces the walking part: 50 when falling, less on a slow rise. Running while falling is then
// 50 + 15 + 50 = 115.
TEST_F(Hud, CrosshairSizesAndTargetsFollowTheStance) {
    auto& crosshair = Add<Crosshair>("Crosshair");
    // One key per shot: 0 at none, 20 a shot after.
    crosshair.spreadIncrease = engine::AnimationCurves::Linear({{0.0f, 0.0f}, {10.0f, 200.0f}});
    // The diagonal case pins how input is measured: {0.5, 0.5} gives 50 + 25 x 0.5 = 62.5, whereas
    // the vector's length of about 0.71 would give nearly 68. Aiming drops the running and
    // airborne parts but keeps the shots: two shots add 40, hence 90.
    const SizeCase cases[] = {
        {"still", [](Player&, Legs&) {}, 50.0f, 1.0f, 1.0f, 1.0f},
        {"walking",
         [](Player& p, Legs&) {
             p.move = {0.0f, 1.0f};
         },
         75.0f, 1.0f, 1.0f, 1.0f},
        {"walking diagonally at half input",
         [](Player& p, Legs&) {
             p.move = {0.5f, 0.5f};
         },
         62.5f, 1.0f, 1.0f, 1.0f},
        {"crouching and walking",
         [](Player& p, Legs&) {
             p.crouching = true;
             p.move = {1.0f, 0.0f};
         },
         55.0f, 1.0f, 1.0f, 1.0f},
        {"crouching still (30, clamped)", [](Player& p, Legs&) { p.crouching = true; }, 50.0f, 1.0f, 1.0f,
         1.0f},
        {"running", [](Player& p, Legs&) { p.running = true; }, 65.0f, 0.6f, 1.0f, 1.0f},
        {"running in the air, falling",
         [](Player& p, Legs& l) {
             p.running = true;
             l.grounded = false;
             l.velocity.y = -3.0f;
         },
         115.0f, 0.6f, 1.0f, 1.0f},
        {"airborne, rising at 0.5",
         [](Player&, Legs& l) {
             l.grounded = false;
             l.velocity.y = 0.5f;
         },
         75.0f, 1.0f, 1.0f, 1.0f},
        {"airborne, rising at 2",
         [](Player&, Legs& l) {
             l.grounded = false;
             l.velocity.y = 2.0f;
         },
         100.0f, 1.0f, 1.0f, 1.0f},
        {"airborne, falling, input ignored",
         [](Player& p, Legs& l) {
             l.grounded = false;
             l.velocity.y = -0.1f;
             p.move = {1.0f, 1.0f};
         },
         100.0f, 1.0f, 1.0f, 1.0f},
        {"shots past the top (250, clamped)", [](Player& p, Legs&) { p.shots = 10; }, 200.0f, 1.0f, 1.0f,
         1.0f},
        {"aiming while running in the air",
         [](Player& p, Legs& l) {
             p.aiming = p.running = true;
             l.grounded = false;
         },
         50.0f, 0.0f, 0.0f, 0.0f},
        {"aiming follows the shots", [](Player& p, Legs&) { p.aiming = true, p.shots = 2; }, 90.0f, 0.0f,
         0.0f, 0.0f},
        {"holstered", [](Player& p, Legs&) { p.holstered = true; }, 50.0f, 0.0f, 0.0f, 1.0f},
        {"holstered beats running", [](Player& p, Legs&) { p.holstered = p.running = true; }, 50.0f, 0.0f,
         0.0f, 1.0f},
        {"reloading", [](Player& p, Legs&) { p.reloading = true; }, 50.0f, 0.6f, 1.0f, 1.0f},
        {"inspecting", [](Player& p, Legs&) { p.inspecting = true; }, 50.0f, 0.6f, 1.0f, 1.0f},
        {"meleeing", [](Player& p, Legs&) { p.meleeing = true; }, 50.0f, 0.6f, 1.0f, 1.0f},
        {"throwing a grenade", [](Player& p, Legs&) { p.grenade = true; }, 50.0f, 0.6f, 1.0f, 1.0f},
        {"lowered", [](Player& p, Legs&) { p.lowered = true; }, 50.0f, 0.6f, 1.0f, 1.0f},
    };
    for (const SizeCase& c : cases) {
        Player& state = *player;
        // Every flag a case can set is cleared here, along with shots, input and movement below,
        // so a case neither depends on the one before it nor on its place in the table.
        state.aiming = state.crouching = state.holstered = state.running = state.inspecting =
            state.reloading = state.meleeing = state.grenade = state.lowered = false;
        state.shots = 0;
        state.move = engine::Vec2(0.0f);
        legs->grounded = true;
        legs->velocity = engine::Vec3(0.0f);
        c.set(state, *legs);
        // Asks for the targets directly without running a frame, so easing and spring play no part
        // and the values can be compared as exact floats.
        const Crosshair::Targets targets = crosshair.ComputeTargets(state, *legs);
        EXPECT_FLOAT_EQ(targets.size, c.size) << c.name;
        EXPECT_FLOAT_EQ(targets.ringVisibility, c.ringVisibility) << c.name;
        EXPECT_FLOAT_EQ(targets.ringScale, c.ringScale) << c.name;
        EXPECT_FLOAT_EQ(targets.dot, c.dot) << c.name;
    }
}

TEST_F(Hud, CrosshairGrowsInAndItsSpringSettlesOnTheSize) {
    auto& crosshair = Add<Crosshair>("Crosshair");
    crosshair.crosshairCanvasGroup = &Group("Ring");
    crosshair.dotCanvasGroup = &Group("Dot");
    // Size and scale are both read from the ring's own object, so this rectangle has to be the one
    // beside the ring's group.
    crosshair.mainRectTransform = crosshair.crosshairCanvasGroup->GetComponent<engine::RectTransform>();
    engine.RunFrame(kFrame); // created with the batch: this is its first frame
    // One frame from the start: ring full, scale 0 -> 7/60 of the way, dot 50/60 of the way.
    EXPECT_FLOAT_EQ(crosshair.crosshairVisibility, 1.0f);
    // The eased values start at 0 and cover rate x frame time of the remaining distance: 7 x 1/60
    // for the scale and 50 x 1/60 for the dot.
    EXPECT_NEAR(crosshair.crosshairLocalScale, 7.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(crosshair.dotVisibility, 50.0f / 60.0f, 1e-5f);

    player->move = {0.0f, 1.0f};
    // Four seconds for the spring to come to rest. The size gets a tolerance of half a unit, the
    // fades and the scale a much tighter one.
    Frames(240);
    const engine::RectTransform& rect = *crosshair.mainRectTransform;
    EXPECT_NEAR(rect.sizeDelta.x, 75.0f, 0.5f);
    EXPECT_NEAR(rect.sizeDelta.y, 75.0f, 0.5f);
    EXPECT_NEAR(rect.GetGameObject().GetTransform().GetLocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(crosshair.crosshairCanvasGroup->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(crosshair.dotCanvasGroup->alpha, 1.0f, 1e-3f);

    player->aiming = true;
    Frames(240);
    EXPECT_NEAR(crosshair.crosshairCanvasGroup->alpha, 0.0f, 1e-3f);
    EXPECT_NEAR(crosshair.dotCanvasGroup->alpha, 0.0f, 1e-3f);
    EXPECT_NEAR(rect.GetGameObject().GetTransform().GetLocalScale().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rect.sizeDelta.x, 50.0f, 0.5f) << "the size goes back to the base while aiming";

    // A frame of a second or more lands on the targets at once, never past them.
    player->aiming = false;
    // At the dot's rate of 50 a second this frame asks for 50 x 0.3 = 15 times the distance. The
    // step is capped at the whole distance, so the dot goes from about 0 to exactly 1.
    engine.RunFrame(0.3f);
    EXPECT_FLOAT_EQ(crosshair.dotVisibility, 1.0f);
}

TEST_F(Hud, ThePlayersCrosshairOptionsScaleTintAndFadeIt) {
    auto& crosshair = Add<Crosshair>("Crosshair");
    crosshair.crosshairCanvasGroup = &Group("Ring");
    crosshair.dotCanvasGroup = &Group("Dot");
    crosshair.mainRectTransform = crosshair.crosshairCanvasGroup->GetComponent<engine::RectTransform>();
    // The tint is applied to images, the fade to groups. Both sit on the same objects here, so the
    // colour and the alpha can be checked separately.
    auto& ring = crosshair.crosshairCanvasGroup->GetGameObject().AddComponent<engine::Image>();
    auto& dot = crosshair.dotCanvasGroup->GetGameObject().AddComponent<engine::Image>();
    crosshair.ringImage = &ring;
    crosshair.dotImage = &dot;
    // A known base for the dot, so its expected size is 8 times the option: 20 at 2.5 and 4 at
    // 0.5.
    crosshair.dotSize = {8.0f, 8.0f};
    const struct {
        const char* name;
        float size, opacity;
        CrosshairColour colour;
        HudPalette palette;
        engine::Vec4 shade; // what ring and dot are tinted
    } cases[] = {
        {"as drawn", 1.0f, 1.0f, CrosshairColour::White, HudPalette::Standard, engine::Vec4(1.0f)},
        {"large cyan at 60 %",
         2.5f,
         0.6f,
         CrosshairColour::Cyan,
         HudPalette::Standard,
         {0.0f, 1.0f, 1.0f, 1.0f}},
        {"small faint red",
         0.5f,
         0.1f,
         CrosshairColour::Red,
         HudPalette::Standard,
         {1.0f, 0.15f, 0.15f, 1.0f}},
        {"red in the colour-blind palette",
         1.0f,
         1.0f,
         CrosshairColour::Red,
         HudPalette::ColourBlind,
         {0.84f, 0.37f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Options change while the crosshair is alive, and the same element must pick up the new
        // values in the frames that follow.
        SettingsState::Get(engine).Change([&](GameSettings& s) {
            s.crosshairSize = c.size;
            s.crosshairOpacity = c.opacity;
            s.crosshairColour = c.colour;
            s.palette = c.palette;
        });
        Frames(240); // standing still: the ring settles on its 50 units, ring and dot fully shown
        // The option multiplies the finished size: at 0.5 the ring settles on 25, which is below
        // the floor of 50 that the stance sizes are held to.
        EXPECT_NEAR(crosshair.mainRectTransform->sizeDelta.x, 50.0f * c.size, 0.5f);
        EXPECT_NEAR(dot.GetComponent<engine::RectTransform>()->sizeDelta.x, 8.0f * c.size, 1e-4f);
        EXPECT_NEAR(crosshair.crosshairCanvasGroup->alpha, c.opacity, 1e-3f);
        EXPECT_NEAR(crosshair.dotCanvasGroup->alpha, c.opacity, 1e-3f);
        // The tint keeps an alpha of 1 in each case; the opacity goes to the groups instead. Red
        // also depends on the palette, so the same colour choice has two shades in the table.
        EXPECT_EQ(ring.color, c.shade);
        EXPECT_EQ(dot.color, c.shade);
        // The fades still run under the option: aiming takes the ring away whatever the opacity.
        player->aiming = true;
        Frames(240);
        EXPECT_NEAR(crosshair.crosshairCanvasGroup->alpha, 0.0f, 1e-3f);
        // Put back for the next case, whose 240 frames also have to bring the ring back from 0.
        player->aiming = false;
    }
}

TEST_F(Hud, CrosshairWithoutItsPartsLeavesTheDisplayAlone) {
    auto& crosshair = Add<Crosshair>("Crosshair");
    auto& ring = Group("Ring");
    // An alpha that is none of the crosshair's targets, so any write to the group would show up as
    // a change.
    ring.alpha = 0.3f;
    crosshair.crosshairCanvasGroup = &ring; // no dot, no rectangle
    Frames(5);
    EXPECT_FLOAT_EQ(ring.alpha, 0.3f);

    // A player without movement: reported, nothing drawn.
    crosshair.dotCanvasGroup = &Group("Dot");
    crosshair.mainRectTransform = ring.GetComponent<engine::RectTransform>();
    // By now ring, dot and rectangle are all assigned, so the missing movement is the one reason
    // left for the ring to stay at 0.3.
    engine.DestroyImmediate(legs);
    Frames(5);
    EXPECT_FLOAT_EQ(ring.alpha, 0.3f);
}

// ---------------------------------------------------------------------------------------------
// Weapon picture

struct WeaponPicture : Hud {
    ImageWeapon* picture = nullptr;
    // Index order used by Shown and the loops: 0 body, 1 default scope, 2 scope, 3 magazine, 4
    // laser, 5 grip, 6 muzzle. It must match both the names and the assignments in the
    // constructor.
    engine::Image* layers[7] = {};

    // Wires all seven layers before a frame has run, and gives the gun a body picture. Attachments
    // start empty, so a test that equips nothing should see the body layer alone.
    WeaponPicture() {
        picture = &Add<ImageWeapon>("Weapon Picture");
        const char* names[] = {"Body", "Scope Default", "Scope", "Magazine", "Laser", "Grip", "Muzzle"};
        engine::Engine::BuildBatch batch(engine);
        for (int i = 0; i < 7; ++i) {
            engine::GameObject& layer =
                engine.CreateObject(names[i], &picture->GetGameObject().GetTransform());
            layer.AddComponent<engine::RectTransform>();
            layers[i] = &layer.AddComponent<engine::Image>();
        }
        picture->imageWeaponBody = layers[0];
        picture->imageWeaponScopeDefault = layers[1];
        picture->imageWeaponScope = layers[2];
        picture->imageWeaponMagazine = layers[3];
        picture->imageWeaponLaser = layers[4];
        picture->imageWeaponGrip = layers[5];
        picture->imageWeaponMuzzle = layers[6];
        gun->body = Picture("body");
    }
    // Creates a part under the gun with a picture named after it. It is not equipped yet: the
    // picture shows it only once a test assigns it to a field of parts.
    template <class T> T& Attachment(const char* name) {
        engine::Engine::BuildBatch batch(engine);
        auto& part = engine.CreateObject(name, &gun->GetGameObject().GetTransform()).AddComponent<T>();
        part.sprite = Picture(name);
        return part;
    }
    // Reads the layer object's own active flag, which is what hiding a layer changes, and not the
    // state of its parents.
    bool Shown(int layer) const { return layers[layer]->GetGameObject().IsActiveSelf(); }
};

TEST_F(WeaponPicture, TheDefaultScopeShowsOnItsOwnLayerAndAnotherScopeOnTheScopeLayer) {
    auto& ironSights = Attachment<Scope>("Iron Sights");
    parts->scopeDefault = &ironSights;
    // The same object is both the default and the equipped scope. The scope layer stays hidden in
    // that case, so one scope is not drawn on two layers.
    parts->scope = &ironSights;
    Frames(2);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(layers[0]->sprite, gun->body);
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(layers[1]->sprite, ironSights.sprite);
    EXPECT_FALSE(Shown(2)) << "the only scope is the default one";
    for (int layer = 3; layer < 7; ++layer) {
        EXPECT_FALSE(Shown(layer)) << "absent attachment " << layer;
    }

    auto& tube = Attachment<Scope>("Tube");
    // A scope other than the default lights the second layer without switching off the first: both
    // are shown together.
    parts->scope = &tube;
    Frames(1);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(layers[2]->sprite, tube.sprite);

    // No default scope at all: its layer hides, the equipped scope still shows.
    parts->scopeDefault = {};
    Frames(1);
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2));
}

TEST_F(WeaponPicture, AnAttachmentTakenOffHidesItsLayerNextFrame) {
    auto& laser = Attachment<Laser>("Laser");
    auto& magazine = Attachment<Magazine>("Magazine");
    parts->laser = &laser;
    parts->magazine = &magazine;
    Frames(2);
    EXPECT_TRUE(Shown(3));
    EXPECT_TRUE(Shown(4));
    EXPECT_EQ(layers[4]->sprite, laser.sprite);

    // The magazine stays equipped while the laser goes, which shows that a layer is hidden for its
    // own slot and not because the set changed.
    parts->laser = {};
    Frames(1);
    EXPECT_FALSE(Shown(4));
    EXPECT_TRUE(Shown(3));

    // A destroyed attachment counts as absent.
    engine.DestroyImmediate(&magazine.GetGameObject());
    Frames(1);
    EXPECT_FALSE(Shown(3));
}

// Two degrees of emptiness. Without a manager the gun still has a body to show; with no weapon
// equipped all seven layers go, the body included.
TEST_F(WeaponPicture, EmptyHandsShowNoPictureInsteadOfFailing) {
    gun->parts = {};
    Frames(2);
    EXPECT_TRUE(Shown(0)) << "a weapon without attachment manager still shows its body";
    // The player holds its inventory through a base reference, so the cast is needed to reach the
    // rig's settable equipped field.
    static_cast<playerrig::RigInventory*>(player->inventory.Get())->equipped = {};
    Frames(1);
    for (int layer = 0; layer < 7; ++layer) {
        EXPECT_FALSE(Shown(layer)) << layer;
    }
}

// ---------------------------------------------------------------------------------------------
// The display's fade, the count

TEST_F(Hud, TheDisplayFadesTowardItsCursorAlpha) {
    auto& fade = Add<CanvasAlpha>("Fade");
    auto& group =
        *fade.GetGameObject().AddComponent<engine::CanvasGroup>().GetComponent<engine::CanvasGroup>();
    fade.canvasGroup = &group;
    engine.RunFrame(kFrame); // a first frame, locked: full alpha
    // Freeing the cursor moves the target from 1 to 0.6. A step covers 12 x frame time of what is
    // left, which is one fifth at 60 frames a second.
    player->locked = false;
    engine.RunFrame(kFrame);
    EXPECT_NEAR(group.alpha, 0.92f, 1e-5f) << "1 - 0.4 x 12/60";
    engine.RunFrame(1.0f / 12.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.6f) << "a frame of 1/12 s lands on the target";
    // 12 x 0.3 = 3.6 times the distance, capped at 1. Without the cap the alpha would overshoot
    // whenever it was away from its target.
    engine.RunFrame(0.3f);
    EXPECT_FLOAT_EQ(group.alpha, 0.6f) << "and never passes it";
    player->locked = true;
    // Each frame leaves four fifths of the gap, so after 120 frames nothing measurable remains of
    // the 0.4 to recover.
    Frames(120);
    EXPECT_NEAR(group.alpha, 1.0f, 1e-4f);

    // Its group gone: reported every frame, and nothing else happens.
    fade.canvasGroup = {};
    Frames(3);
}

// The count passes through a 32-bit float before it is written. Small counts are exact, but
// INT_MAX, 2147483647, has no float of its own and rounds up to 2147483648. Negative counts are
// written as they are.
TEST_F(Hud, TheCountIsTheMagazinesWholeNumber) {
    auto& count = Add<TextAmmunitionCurrent>("Ammo");
    auto& label = count.GetGameObject().AddComponent<engine::Text>();
    count.Text = &label;
    const struct {
        int rounds;
        const char* shown;
    } cases[] = {{30, "30"}, {0, "0"}, {-1, "-1"}, {INT_MAX, "2147483648"}}; // as a 32-bit float
    engine.RunFrame(kFrame);
    for (const auto& c : cases) {
        gun->current = c.rounds;
        engine.RunFrame(kFrame);
        EXPECT_EQ(label.text, c.shown) << c.rounds;
        EXPECT_EQ(label.color, engine::Vec4(1.0f)) << "no colour change at any count";
    }
    // The text turns empty because of this flag and not because of the count, which still holds
    // the last case's value.
    gun->GravityGun = true;
    engine.RunFrame(kFrame);
    EXPECT_EQ(label.text, "") << "the physics gun holds no rounds";
    gun->GravityGun = false;
    static_cast<playerrig::RigInventory*>(player->inventory.Get())->equipped = {};
    // A new count on the gun that is no longer equipped. Were it still read, the label would say
    // "7"; it keeps the empty text left by the step before.
    gun->current = 7;
    engine.RunFrame(kFrame);
    EXPECT_EQ(label.text, "") << "empty hands keep the last text, and nothing fails";
}

// ---------------------------------------------------------------------------------------------
// Quality menu

TEST_F(Hud, TheQualityMenuPlaysOneClipPerCursorChange) {
    engine::GameObject* menuCanvas = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        menuCanvas = &engine.CreateObject("Quality Menu", &canvas->GetTransform());
        menuCanvas->AddComponent<engine::RectTransform>();
        // Starts fully visible on purpose, so the 0 found after the first frames has to come from
        // the menu hiding it.
        menuCanvas->AddComponent<engine::CanvasGroup>().alpha = 1.0f;
        menuCanvas->AddComponent<CanvasGroupAlpha>();
        menuCanvas->AddComponent<engine::ClipPlayer>();
    }
    auto& menu = Add<MenuQualitySettings>("Quality");
    menu.animatedCanvas = menuCanvas;
    // Builds a clip that moves alpha in a straight line over 0.2 s. That is 12 frames at 60 a
    // second, so the 30-frame waits below let a clip finish.
    const auto fade = [](const char* name, float from, float to) {
        return engine::AnimationClipBuilder(name)
            .Length(0.2f)
            .Property("", "alpha", engine::AnimationCurves::Linear({{0.0f, from}, {0.2f, to}}))
            .Build();
    };
    menu.animationShow = fade("Show", 0.0f, 1.0f);
    menu.animationHide = fade("Hide", 1.0f, 0.0f);
    auto& group = *menuCanvas->GetComponent<engine::CanvasGroup>();

    // The cursor is locked from the start, so there has been no change yet: the menu hides its
    // canvas without playing the hide clip, and the count stays 0.
    Frames(10);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f) << "starts hidden, transparent";
    EXPECT_EQ(menu.ClipsPlayed(), 0);
    EXPECT_FALSE(group.interactable);

    // Freeing the cursor is the first change. The show clip brings alpha to 1, and the group
    // accepts input once the menu is open.
    player->locked = false;
    Frames(30);
    EXPECT_TRUE(menu.menuIsEnabled);
    EXPECT_EQ(menu.ClipsPlayed(), 1);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.interactable);

    player->locked = true;
    Frames(30);
    EXPECT_FALSE(menu.menuIsEnabled);
    EXPECT_EQ(menu.ClipsPlayed(), 2);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.interactable);

    // Toggled every frame: one clip each change, never more.
    for (int i = 0; i < 6; ++i) {
        // Each new clip cuts in on one that has run a single frame of its twelve. Six changes on
        // top of the two before give 8.
        player->locked = !player->locked;
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(menu.ClipsPlayed(), 8);
}

TEST_F(Hud, QualityButtonsGoThroughTheSettings) {
    auto& menu = Add<MenuQualitySettings>("Quality");
    // One frame with the cursor locked, so that freeing it further down counts as a change.
    engine.RunFrame(kFrame);
    const struct {
        void (MenuQualitySettings::*set)();
        int level;
    } cases[] = {{&MenuQualitySettings::SetQualityVeryLow, 0},  {&MenuQualitySettings::SetQualityLow, 1},
                 {&MenuQualitySettings::SetQualityMedium, 2},   {&MenuQualitySettings::SetQualityHigh, 3},
                 {&MenuQualitySettings::SetQualityVeryHigh, 4}, {&MenuQualitySettings::SetQualityUltra, 5}};
    // Calls each setter through its member pointer and reads the setting at once, with no frame
    // between: the level must be stored by the call itself.
    for (const auto& c : cases) {
        (menu.*c.set)();
        EXPECT_EQ(SettingsState::Get(engine).Current().quality, c.level);
    }
    // A menu without its canvas or clips follows the cursor all the same, and shows nothing.
    player->locked = false;
    Frames(3);
    EXPECT_TRUE(menu.menuIsEnabled);
    // ClipsPlayed goes up with the change of state even though this menu has no clip to play.
    EXPECT_EQ(menu.ClipsPlayed(), 1);
}

// ---------------------------------------------------------------------------------------------
// Tutorial, interaction prompt

TEST_F(Hud, TheTutorialSwapsWithItsPromptAndIsRewrittenWhenItOpens) {
    auto& tutorial = Add<TextTutorial>("Tutorial");
    engine::Text* prompt = nullptr;
    engine::Text* list = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        prompt = &engine.CreateObject("Prompt", &tutorial.GetGameObject().GetTransform())
                      .AddComponent<engine::Text>();
        list = &engine.CreateObject("List", &tutorial.GetGameObject().GetTransform())
                    .AddComponent<engine::Text>();
    }
    tutorial.prompt = prompt;
    tutorial.tutorial = list;
    int writes = 0;
    // Replaces the writing of the key list with a counter. The number goes into the text it is
    // handed, and the prompt is ignored.
    tutorial.refresh = [&writes](engine::Text*, engine::Text* shown) {
        shown->text = std::to_string(++writes);
    };
    // With the tutorial closed the prompt is shown and the list hidden. The one write comes from
    // the start; the other two frames add none.
    Frames(3);
    EXPECT_TRUE(prompt->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(list->GetGameObject().IsActiveSelf());
    EXPECT_EQ(writes, 1);

    player->tutorial = true;
    Frames(3);
    EXPECT_FALSE(prompt->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(list->GetGameObject().IsActiveSelf());
    EXPECT_EQ(writes, 2) << "once as it opens, not every frame";

    // Closing the tutorial, freeing the cursor and locking it again add one write between them,
    // from 2 to 3.
    player->tutorial = false;
    player->locked = false;
    Frames(2);
    player->locked = true; // back from the pause menu, where keys may have been rebound
    Frames(2);
    EXPECT_EQ(writes, 3);
    EXPECT_TRUE(prompt->GetGameObject().IsActiveSelf());
}

// A minimal component for the prompt to find. The element handles it as a plain engine::Component;
// the functions set on its source are what know this type.
struct Interactor : engine::Component {
    bool can = true;
    std::string inView; // empty: nothing in view
};

TEST_F(Hud, TheInteractionPromptFollowsWhatIsInViewWhileTheInteractorCanInteract) {
    auto& element = Add<TextInteraction>("Interaction");
    auto& label = element.GetGameObject().AddComponent<engine::Text>();
    element.textToModify = &label;
    auto& animator = element.GetGameObject().AddComponent<engine::Animator>();
    // The controller has to declare "Visible", since that is the parameter the element sets and
    // the checks read. One idle state is enough because no animation is looked at.
    animator.SetController(
        engine::AnimatorControllerBuilder("Prompt").Bool("Visible").Layer("Base").State("Idle").Build());
    element.animator = &animator;
    int searches = 0;
    Interactor* interactor = nullptr;
    // Counts how often the element looks for an interactor, including the searches that return
    // null.
    element.source.find = [&](engine::GameObject& playerObject) -> engine::Component* {
        ++searches;
        return playerObject.GetComponentInChildren<Interactor>(true);
    };
    // The cast holds because find returns an Interactor or null. The next function uses the same
    // cast.
    element.source.canInteract = [](engine::Component& c) { return static_cast<Interactor&>(c).can; };
    // Returning false means nothing is in view, and the text is then empty. The element must go by
    // the result, or it would wipe the label.
    element.source.interactionText = [](engine::Component& c, std::string& text) {
        text = static_cast<Interactor&>(c).inView;
        return !text.empty();
    };
    Frames(3);
    EXPECT_EQ(searches, 1) << "searched at once, then only every 30 frames until the player has one";
    EXPECT_FALSE(animator.GetBool("Visible"));

    {
        engine::Engine::BuildBatch batch(engine);
        interactor = &player->GetGameObject().AddComponent<Interactor>();
    }
    // Mixed text on purpose: the Latin letters are put in capitals, while the Chinese characters
    // must come through unchanged.
    interactor->inView = "Open the door 开门";
    // Long enough to reach the next search, 30 frames after the first one, which found nothing.
    Frames(30);
    EXPECT_EQ(searches, 2) << "found at the next search";
    const int found = searches;
    EXPECT_TRUE(animator.GetBool("Visible"));
    EXPECT_EQ(label.text, "OPEN THE DOOR 开门");

    interactor->inView.clear();
    Frames(1);
    EXPECT_FALSE(animator.GetBool("Visible")) << "looking away hides it";
    EXPECT_EQ(label.text, "OPEN THE DOOR 开门") << "the text stays for the hide clip";

    // There is something in view again, but the interactor may not act. The prompt stays hidden,
    // as the step before left it.
    interactor->inView = "switch";
    interactor->can = false;
    Frames(2);
    EXPECT_FALSE(animator.GetBool("Visible")) << "an interactor that cannot interact changes nothing";
    EXPECT_EQ(searches, found) << "found once, kept";

    engine.DestroyImmediate(interactor);
    Frames(2);
    EXPECT_EQ(searches, found) << "a destroyed interactor is not searched for again";
}

} // namespace
