// The weapon roster: slots and kinds, every weapon's attachments and graphs, the arms' animation
// contract and its clip events, and the thrown grenade's blast.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/weapons/WeaponRoster.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Bootstraper.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Scope.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAnimationEventHandler.h"
#include "game/weapons/WeaponAttachmentManager.h"

namespace {

using Vantor::Tessark::Weapon;
using Vantor::Tessark::WeaponAttachmentManager;
using Type = engine::AnimatorParameterType;

// Builds the whole roster afresh for each fixture test and checks it as data: slots, flags,
// attachments, sounds and animator graphs. The ArmsClips tests also play the arms graphs: Equip
// puts a weapon's controller on a bare object, a Journal on that object writes down the clip
// events, and the test compares the log after stepping frames. Events are matched by their exact
// text, so a renamed event must change here too. The last two tests need no roster and run the
// projectile and grenade templates through physics.
constexpr float kFrame = 1.0f / 60.0f;

// The Weapon pointers are borrowed from the engine and stay valid only while their objects live.
// Tests index the vector by slot number, which SlotsHoldTheRequiredKinds justifies by tying it to
// the holder's child order.
struct Roster : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* holder = nullptr;
    std::vector<Weapon*> weapons;

    Roster() {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        {
            engine::Engine::BuildBatch batch(engine);
            engine::GameObject& arms = engine.CreateObject("Arms");
            holder = &engine.CreateObject("Weapon Holder", &arms.GetTransform());
            content::BuildWeaponRoster(engine, *holder);
        }
        // The inner block has closed the batch by now, so this first frame runs on the finished
        // hierarchy, before any test reads ammunition or attachments.
        engine.RunFrame(kFrame);
        weapons = holder->GetComponentsInChildren<Weapon>(true);
    }
};

TEST_F(Roster, SlotsHoldTheRequiredKinds) {
    // Fatal on a mismatch, because the fixed slot constants below index the vector without a check
    // of their own.
    ASSERT_EQ(weapons.size(), static_cast<size_t>(content::kRosterSize));
    for (size_t slot = 0; slot < weapons.size(); ++slot) {
        // A weapon nested deeper would still be found by the search and shift all later indices,
        // so both the parent and the place among the children are checked.
        EXPECT_EQ(&weapons[slot]->GetGameObject().GetTransform().GetParent()->GetGameObject(), holder);
        EXPECT_EQ(holder->GetTransform().GetChildren()[slot], &weapons[slot]->GetGameObject().GetTransform())
            << "slot " << slot << " is not the holder's child in that place";
    }
    const Weapon& purchased = *weapons[content::kPurchasedWeaponSlot];
    EXPECT_TRUE(purchased.automatic);
    EXPECT_GE(purchased.GetAmmunitionTotal(), 30);
    const Weapon& standard = *weapons[content::kDefaultWeaponSlot];
    EXPECT_FALSE(standard.automatic);
    EXPECT_FALSE(standard.boltAction);
    EXPECT_EQ(standard.shotCount, 1);
    EXPECT_FALSE(standard.GravityGun);

    int physicsGuns = 0;
    bool shotgun = false;
    bool boltAction = false;
    bool automatic = false;
    bool semiAutomatic = false;
    for (size_t slot = 0; slot < weapons.size(); ++slot) {
        const Weapon& w = *weapons[slot];
        // A bool adds 0 or 1, so this counts the physics guns exactly, while the flags below only
        // record that a kind exists somewhere.
        physicsGuns += w.GravityGun;
        // Both properties must belong to the same weapon; eight pellets on one and a cycled reload
        // on another do not make a shotgun.
        shotgun |= w.shotCount == 8 && w.cycledReload;
        boltAction |= w.boltAction;
        automatic |= w.automatic;
        // The physics gun is excluded because, with neither of the other flags set, it could
        // satisfy this alone and hide a missing semi-automatic.
        semiAutomatic |= !w.automatic && !w.boltAction && !w.GravityGun;
    }
    EXPECT_EQ(physicsGuns, 1);
    EXPECT_TRUE(weapons[content::kPhysicsGunSlot]->GravityGun);
    EXPECT_TRUE(shotgun);
    EXPECT_TRUE(boltAction);
    EXPECT_TRUE(automatic);
    EXPECT_TRUE(semiAutomatic);
}

TEST_F(Roster, EveryWeaponHasItsAttachmentsSoundsAndGraphs) {
    // The starting values make the final comparison fail if the slots are never matched: 1.0 < 1.0
    // * 0.5 is false.
    float sniperZoom = 1.0f;
    float rifleZoom = 1.0f;
    for (size_t slot = 0; slot < weapons.size(); ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        Weapon& w = *weapons[slot];
        auto* manager = w.GetComponent<WeaponAttachmentManager>();
        ASSERT_NE(manager, nullptr);
        auto scope = manager->GetEquippedScope();
        ASSERT_TRUE(scope);
        EXPECT_LE(scope->GetFieldOfViewMultiplierAim(), 1.0f);
        auto muzzle = manager->GetEquippedMuzzle();
        ASSERT_TRUE(muzzle);
        EXPECT_TRUE(muzzle->GetAudioClipFire());
        ASSERT_NE(muzzle->GetSocket(), nullptr);
        // As a direct child of the muzzle, the socket moves along with it.
        EXPECT_EQ(muzzle->GetSocket()->GetParent(), &muzzle->GetGameObject().GetTransform());
        ASSERT_TRUE(manager->GetEquippedMagazine());
        EXPECT_EQ(w.GetAmmunitionCurrent(), w.GetAmmunitionTotal());
        EXPECT_NE(w.GetComponent<Vantor::Tessark::WeaponAnimationEventHandler>(), nullptr);
        EXPECT_TRUE(w.GetSpriteBody());
        EXPECT_TRUE(scope->GetSprite());
        // Required of each weapon whatever its kind; the reload stages and the bolt sound below
        // are required only where the matching flag is set.
        for (AudioClipRef clip : {w.GetAudioClipHolster(), w.GetAudioClipUnholster(), w.GetAudioClipReload(),
                                  w.GetAudioClipReloadEmpty(), w.GetAudioClipFireEmpty()}) {
            EXPECT_TRUE(clip);
        }
        if (w.cycledReload) {
            EXPECT_TRUE(w.GetAudioClipReloadOpen() && w.GetAudioClipReloadInsert() &&
                        w.GetAudioClipReloadClose());
        }
        if (w.boltAction) {
            EXPECT_TRUE(w.GetAudioClipBoltAction());
        }
        EXPECT_NE(w.GetGameObject().GetTransform().Find("Slide"), nullptr);

        ASSERT_TRUE(w.GetAnimatorController());
        auto animator = w.GetAnimator();
        ASSERT_TRUE(animator);
        // This graph drives the weapon's own animator. GetAnimatorController returns the other
        // one, which the arms play and which ArmsClips tests.
        const auto& own = animator->GetController();
        ASSERT_TRUE(own);
        for (const char* state : {"Fire", "Reload", "Reload Empty", "Reload Open", "Bolt Action"}) {
            // FindState gives a negative index for an unknown state. All five must exist on layer
            // 0 even where the weapon's kind has no use for them.
            EXPECT_GE(own->FindState(0, engine::StringToHash(state)), 0) << state;
        }
        for (const char* parameter : {"Reloading", "Slide Back"}) {
            const int index = own->FindParameter(parameter);
            ASSERT_GE(index, 0) << parameter;
            EXPECT_EQ(own->Parameters()[static_cast<size_t>(index)].type, Type::Bool);
        }
        // The ArmsClips bolt case uses the same slot 9, so moving the sniper rifle means changing
        // both places.
        if (w.boltAction && slot == 9) {
            sniperZoom = w.GetFieldOfViewMultiplierAim();
        }
        if (slot == static_cast<size_t>(content::kPurchasedWeaponSlot)) {
            rifleZoom = w.GetFieldOfViewMultiplierAim();
        }
    }
    // A smaller multiplier means a narrower view and a stronger zoom: with the rifle at 0.8, the
    // sniper must be below 0.4.
    EXPECT_LT(sniperZoom, rifleZoom * 0.5f);
}

TEST_F(Roster, ArmsGraphsCarryTheWholeAnimationContract) {
    struct Parameter {
        const char* name;
        Type type;
    };
    const Parameter parameters[] = {
        {"Aim", Type::Bool},
        {"Running", Type::Bool},
        {"Crouching", Type::Bool},
        {"Reloading", Type::Bool},
        {"Holstered", Type::Bool},
        {"Bolt Action", Type::Bool},
        {"Leaning", Type::Bool},
        {"Aiming", Type::Float},
        {"Movement", Type::Float},
        {"Leaning Forward", Type::Float},
        {"Aiming Speed Multiplier", Type::Float},
        {"Turning", Type::Float},
        {"Horizontal", Type::Float},
        {"Vertical", Type::Float},
        {"Play Rate Locomotion", Type::Float},
        {"Play Rate Locomotion Forward", Type::Float},
        {"Play Rate Locomotion Sideways", Type::Float},
        {"Play Rate Locomotion Backwards", Type::Float},
        {"Leaning Input", Type::Float},
        {"Alpha IK Hand Left", Type::Float},
        {"Alpha IK Hand Right", Type::Float},
    };
    struct State {
        const char* layer;
        const char* state;
    };
    const State states[] = {
        {"Layer Overlay", "Fire"},
        {"Layer Overlay", "Fire Empty"},
        {"Layer Actions", "Inspect"},
        {"Layer Actions", "Reload"},
        {"Layer Actions", "Reload Empty"},
        {"Layer Actions", "Reload Open"},
        {"Layer Actions", "Bolt Action"},
        {"Layer Actions Arm Left", "Grenade Throw"},
        {"Layer Actions Arm Right", "Grenade Throw"},
        {"Layer Actions Arm Left", "Knife Attack"},
        {"Layer Actions Arm Right", "Knife Attack"},
        {"Layer Holster", "Holster"},
        {"Layer Holster", "Unholster"},
    };
    // The set drops repeats, so a shared graph is checked once, and its size shows whether any
    // sharing happens. It holds plain pointers, which the weapons keep alive.
    std::set<const engine::AnimatorController*> graphs;
    for (Weapon* w : weapons) {
        graphs.insert(w->GetAnimatorController().get());
    }
    // Holds as soon as two weapons share a graph; it does not check which ones do.
    EXPECT_LT(graphs.size(), weapons.size()) << "weapons of a family share one graph";
    for (const engine::AnimatorController* graph : graphs) {
        SCOPED_TRACE(graph->GetName());
        for (const Parameter& p : parameters) {
            const int index = graph->FindParameter(p.name);
            // Fatal, because the index is used to address the parameter list on the next line and
            // a negative one would read far outside it.
            ASSERT_GE(index, 0) << p.name;
            EXPECT_EQ(graph->Parameters()[static_cast<size_t>(index)].type, p.type) << p.name;
        }
        for (const State& s : states) {
            const int layer = graph->FindLayer(s.layer);
            // The layer must exist before a state can be looked up in it, so a missing layer ends
            // the test while a missing state only records a failure.
            ASSERT_GE(layer, 0) << s.layer;
            EXPECT_GE(graph->FindState(layer, engine::StringToHash(s.state)), 0)
                << s.layer << " / " << s.state;
        }
    }
}

// Hears the arms' clip events as "name" or "name:value".
class Journal : public engine::Component {
public:
    // In order of arrival, which the order checks rely on; Equip empties it once the entry events
    // are over.
    std::vector<std::string> heard;

    // Compares whole lines, so an event with a value has to be asked for with it:
    // "OnAmmunitionFill:1" counts, plain "OnAmmunitionFill" would find nothing.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), line));
    }

protected:
    // Registers two groups, because handlers that take the clip's int and handlers without an
    // argument have different signatures. Capturing name by value copies only a pointer, which
    // stays good because string literals live as long as the program.
    void OnCreate() override {
        auto& events = engine::AnimationEventReceiver::For(GetGameObject());
        for (const char* name :
             {"OnAmmunitionFill", "OnSetActiveMagazine", "OnSlideBack", "OnSetActiveKnife"}) {
            events.Listen(*this, name, [this, name](int value) {
                heard.push_back(std::string(name) + ":" + std::to_string(value));
            });
        }
        for (const char* name :
             {"OnAnimationEndedReload", "OnAnimationEndedHolster", "OnAnimationEndedInspect",
              "OnAnimationEndedMelee", "OnAnimationEndedGrenadeThrow", "OnGrenade", "OnAnimationEndedBolt"}) {
            events.Listen(*this, name, [this, name] { heard.push_back(name); });
        }
    }
};

struct ArmsClips : Roster {
    engine::Animator* arms = nullptr;
    Journal* journal = nullptr;

    // Makes a new object on each call and points arms and journal at it. Earlier objects stay in
    // the engine and go on running, but each journal listens to the receiver of its own object, so
    // their events do not mix.
    void Equip(const Weapon& weapon) {
        engine::GameObject& object = engine.CreateObject("Arms Under Test");
        engine.CreateObject("Weapon Holder", &object.GetTransform());
        arms = &object.AddComponent<engine::Animator>();
        arms->SetController(weapon.GetAnimatorController());
        journal = &object.AddComponent<Journal>();
        Run(1.0f); // the entry unholster plays out
        // Without this the events of the entry unholster would head the log and break the exact
        // comparisons in ActionsEndWithTheirEvents.
        journal->heard.clear();
    }
    // Steps whole frames until the summed time reaches the request, so it rounds up: 0.11 s takes
    // seven frames, not six and a half.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            engine.RunFrame(kFrame);
        }
    }
    std::string Current(const char* layer) const {
        return arms->GetCurrentStateName(arms->GetLayerIndex(layer));
    }
};

TEST_F(ArmsClips, MagazineReloadsSendTheMagazineFillAndEndEvents) {
    for (const char* state : {"Reload", "Reload Empty"}) {
        SCOPED_TRACE(state);
        // Equipping again inside the loop gives the second reload an empty journal and a graph
        // back in its default state.
        Equip(*weapons[content::kPurchasedWeaponSlot]);
        arms->Play(state, arms->GetLayerIndex("Layer Actions"), 0.0f);
        Run(4.0f);
        // The magazine goes away (0) and comes back (1) before the ammunition is filled, and the
        // end event closes the reload. The fill carries 0 here, while the cycled reload sends 1
        // for each round.
        const std::vector<std::string> order = {"OnSetActiveMagazine:0", "OnSetActiveMagazine:1",
                                                "OnAmmunitionFill:0", "OnAnimationEndedReload"};
        std::vector<std::string> seen;
        // Keeps just the four lines of interest, so other events such as the slide's may fall
        // anywhere between them. Repeats are kept, so an event sent twice still fails the
        // comparison.
        for (const std::string& line : journal->heard) {
            if (std::find(order.begin(), order.end(), line) != order.end()) {
                seen.push_back(line);
            }
        }
        EXPECT_EQ(seen, order);
        EXPECT_EQ(Current("Layer Actions"), "Default");
    }
}

TEST_F(ArmsClips, CycledReloadInsertsUntilReloadingClearsThenCloses) {
    const Weapon* shotgun = nullptr;
    for (Weapon* w : weapons) {
        // Keeps the last weapon with a cycled reload, or null if there is none, which the
        // assertion catches before the pointer is used.
        shotgun = w->cycledReload ? w : shotgun;
    }
    ASSERT_NE(shotgun, nullptr);
    Equip(*shotgun);
    // Set before the state is played: the graph goes on inserting while this is true and closes
    // once it is cleared, so with false there would be no loop to observe.
    arms->SetBool("Reloading", true);
    arms->Play("Reload Open", arms->GetLayerIndex("Layer Actions"), 0.0f);
    Run(2.0f);
    EXPECT_EQ(Current("Layer Actions"), "Reload Insert");
    const int inserted = journal->Count("OnAmmunitionFill:1");
    // Two fills prove that the insert state repeats, since a single pass would send just one.
    EXPECT_GE(inserted, 2);
    EXPECT_EQ(journal->Count("OnAnimationEndedReload"), 0);

    arms->SetBool("Reloading", false);
    Run(1.5f);
    // The count taken before clearing the bool must not grow, so leaving the loop may not send one
    // more fill on the way out.
    EXPECT_EQ(journal->Count("OnAmmunitionFill:1"), inserted) << "no round after the magazine is full";
    // Zero before and one now: the end event belongs to the closing part, not to each inserted
    // round.
    EXPECT_EQ(journal->Count("OnAnimationEndedReload"), 1);
    EXPECT_EQ(Current("Layer Actions"), "Default");
}

TEST_F(ArmsClips, ActionsEndWithTheirEvents) {
    // `start` begins the action as the character does: by name, or through a bool.
    struct Case {
        const char* name;
        int slot;
        std::function<void(engine::Animator&)> start;
        // Compared with the whole journal, so an unlisted event that the journal hears also fails
        // the case.
        std::vector<std::string> expected; // in this order, each once
        const char* layer;
        const char* after; // the layer's state once the action is over
    };
    auto crossFade = [](const char* state, std::vector<const char*> layers) {
        // The returned function runs long after crossFade has returned, so it holds its own copies
        // of state and layers; references to the parameters would dangle.
        return [state, layers](engine::Animator& a) {
            for (const char* layer : layers) {
                // All listed layers start the state in the same call with the same short blend,
                // which keeps both arms in step.
                a.CrossFade(state, 0.05f, a.GetLayerIndex(layer));
            }
        };
    };
    const Case cases[] = {
        {"inspect",
         18,
         crossFade("Inspect", {"Layer Actions"}),
         {"OnAnimationEndedInspect"},
         "Layer Actions",
         "Default"},
        // Both arm layers play the throw and the knife; only one of them sends the events.
        {"grenade",
         18,
         crossFade("Grenade Throw", {"Layer Actions Arm Left", "Layer Actions Arm Right"}),
         {"OnGrenade", "OnAnimationEndedGrenadeThrow"},
         "Layer Actions Arm Right",
         "Default"},
        {"knife",
         18,
         crossFade("Knife Attack", {"Layer Actions Arm Left", "Layer Actions Arm Right"}),
         {"OnSetActiveKnife:1", "OnSetActiveKnife:0", "OnAnimationEndedMelee"},
         "Layer Actions Arm Left",
         "Default"},
        {"holster",
         18,
         [](engine::Animator& a) { a.SetBool("Holstered", true); },
         {"OnAnimationEndedHolster"},
         "Layer Holster",
         "Holstered"},
        // The character clears "Bolt Action" on the end event (below); the state runs once.
        {"bolt",
         9,
         [](engine::Animator& a) { a.SetBool("Bolt Action", true); },
         {"OnAnimationEndedBolt"},
         "Layer Actions",
         "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Equip(*weapons[static_cast<size_t>(c.slot)]);
        // Plays the character's part in the bolt case: if the bool stayed set, the state could
        // start again and log a second end event. For the other cases the handler changes nothing.
        // It is added after Equip because each call makes a new object with its own receiver.
        engine::AnimationEventReceiver::For(arms->GetGameObject())
            .Listen(*journal, "OnAnimationEndedBolt", [this] { arms->SetBool("Bolt Action", false); });
        c.start(*arms);
        // Has to outlast the longest of these actions, including the blend back, or the state
        // check below would read a layer still at work.
        Run(3.0f);
        EXPECT_EQ(journal->heard, c.expected);
        EXPECT_EQ(Current(c.layer), c.after);
    }
}

// A shotgun's pellets all start at the camera: they must fly through each other untouched.
TEST(Projectile, PelletsFiredFromOnePointDoNotTouchEachOther) {
    engine::Engine engine;
    Vantor::Tessark::Bootstraper::Initialize(engine);
    constexpr int kPellets = 12;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Vec3> fired;
    for (int i = 0; i < kPellets; ++i) {
        engine::GameObject& pellet =
            engine.Instantiate(content::ProjectileTemplate(), engine::Vec3(0.0f, 1.5f, 0.0f),
                               engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        auto* body = pellet.GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Fans the pellets out by 0.02 rad each: i = 0 gives -0.12, i = 6 gives 0 and i = 11 gives
        // 0.10.
        const float angle = 0.02f * static_cast<float>(i - kPellets / 2);
        // Sine and cosine give a unit direction in the XZ plane, so each pellet flies at the same
        // 80 m/s and differs only in heading.
        fired.push_back(engine::Vec3(std::sin(angle), 0.0f, std::cos(angle)) * 80.0f);
        body->SetVelocity(fired.back());
        bodies.push_back(body);
    }
    // Each 0.02 s step moves a pellet 1.6 m, where neighbours are only about 3 cm apart, so a
    // contact between pellets would show in these first steps.
    engine.RunFrame(0.02f);
    engine.RunFrame(0.02f);
    for (int i = 0; i < kPellets; ++i) {
        const engine::Vec3 now = bodies[static_cast<size_t>(i)]->GetVelocity();
        // Only x and z are compared, so a change in falling speed does not count as a touch.
        EXPECT_NEAR(now.x, fired[static_cast<size_t>(i)].x, 1e-3f) << "pellet " << i;
        EXPECT_NEAR(now.z, fired[static_cast<size_t>(i)].z, 1e-3f) << "pellet " << i;
    }
}

TEST(Grenade, ExplodesAfterItsFuseAndPushesBodiesInReach) {
    engine::Engine engine;
    // Has to exist before the frames run, since the absence of the explosion message is checked as
    // well as its presence.
    engine::LogCapture log;
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
    // Half a metre down puts the top of the one-metre-thick ground at y = 0, so boxes centred at
    // 0.5 start at rest on it.
    ground.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>();
    auto addBox = [&](const char* name, engine::Vec3 position) -> engine::Rigidbody& {
        engine::GameObject& box = engine.CreateObject(name);
        box.GetTransform().SetLocalPosition(position);
        box.AddComponent<engine::BoxCollider>();
        return box.AddComponent<engine::Rigidbody>();
    };
    engine::Rigidbody& near = addBox("Near Box", {2.5f, 0.5f, 0.0f});
    engine::Rigidbody& far = addBox("Far Box", {12.0f, 0.5f, 0.0f});
    // Thrown straight down, so it bounces where it was spawned.
    engine::GameObject& grenade = engine.Instantiate(content::GrenadeTemplate(), {0.0f, 0.6f, 0.0f},
                                                     engine::math::FromEuler({90.0f, 0.0f, 0.0f}));
    // Lets the test see the grenade's removal; the plain reference must not be used after the
    // explosion.
    engine::Ref<engine::GameObject> alive(&grenade);
    for (int frame = 0; frame < 60 * 2; ++frame) {
        engine.RunFrame(kFrame);
    }
    EXPECT_TRUE(alive) << "the fuse is longer than two seconds";
    EXPECT_FALSE(log.Contains("Grenade exploded at"));
    // The box must be at rest before the blast, or its speed afterwards would prove nothing.
    EXPECT_LT(std::abs(near.GetVelocity().x), 0.01f);
    // These 60 frames add a third second, so the fuse has to end between two and three seconds,
    // with the near box still moving when its speed is read.
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(alive);
    EXPECT_TRUE(log.Contains("Grenade exploded at ("));
    EXPECT_GT(near.GetVelocity().x, 1.0f) << "pushed away from the blast";
    EXPECT_LT(std::abs(far.GetVelocity().x), 0.01f) << "out of reach";
}

} // namespace
