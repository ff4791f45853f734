/*
 * Makes the spawnable human for a seed, the ragdoll it leaves behind and the shot effect shared
 * between seeds. HumanTemplate draws a seed's look once and stores two templates in one cached
 * entry; spawning from the human one then runs BuildHuman, which puts the physics body, agent,
 * animator, visible body and Humman component on the new root. The human is handed plain pointers
 * to the ragdoll and shot templates, so these have to outlive it, which the function-local statics
 * see to.
 */
#include "content/bots/HumanTemplate.h"

#include <map>
#include <memory>
#include <string>

#include "content/bots/HumanBody.h"
#include "content/bots/HumanRagdoll.h"
#include "content/kit/WeaponSounds.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PointLight.h"
#include "game/ai/Humman.h"
#include "game/world/LightFlash.h"
#include "game/world/ParticleBurst.h"
#include "game/world/RemoveAfter.h"

namespace content {

namespace {

// The human's graph: one looping stride state that the playback speed scales (the walk cycle
// reads the speed), and "Fire", played once by a shot.
std::shared_ptr<const engine::AnimatorController> HumanGraph() {
    // Built on the first call and shared by the animators of all humans, hence const. The only
    // transition leads from Fire back to Locomotion with a 0.1 s blend; nothing in the graph leads
    // into Fire, so it has to be started from outside.
    static const auto graph =
        engine::AnimatorControllerBuilder("Human")
            .Layer("Base Layer")
            .State("Locomotion", engine::AnimationClipBuilder("Human Stride").Length(1.0f).Loop().Build())
            .State("Fire", engine::AnimationClipBuilder("Human Fire").Length(0.3f).Build())
            .Transition("Fire", "Locomotion")
            .ExitTime(1.0f)
            .Duration(0.1f)
            .Build();
    return graph;
}

// The two templates of one seed, kept together because the human's build function holds a pointer
// to the ragdoll beside it. An entry must therefore stay at its address once that pointer has been
// taken.
struct HumanTemplates {
    engine::Template ragdoll;
    engine::Template human;
};

// Runs once for each human spawned. The address of `ragdoll` is stored in the component, so pass
// one that lives as long as the humans do, never a temporary.
void BuildHuman(engine::GameObject& root, const HumanLook& look, const engine::Template& ragdoll) {
    root.SetTag("Player"); // humans are spotted like the player
    // Kinematic, so gravity and collisions do not push it about and the agent below is left to
    // move it.
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(kHumanRadius);
    capsule.SetHeight(kHumanHeight);
    // The root is at the feet, so the centre goes up by half the height: at 0.9 m a 1.8 m capsule
    // spans 0 to 1.8 m.
    capsule.SetCenter({0.0f, kHumanHeight / 2.0f, 0.0f});

    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.speed = Humman::Tuning().walkSpeed;
    agent.acceleration = kHumanAcceleration;
    agent.angularSpeed = 360.0f;
    // 0.35 m against the capsule's 0.3 m, so paths planned for the agent leave the capsule 5 cm of
    // room at walls and corners.
    agent.radius = kHumanRadius + 0.05f;
    agent.height = kHumanHeight;

    root.AddComponent<engine::Animator>().SetController(HumanGraph());
    // The family must match the one whose report HumanShotTemplate plays, or the gun seen and the
    // gun heard would differ.
    const HumanBodyParts parts = BuildHumanBody(root, look, WeaponFamily::Rifle);

    // Comes after the body, since the weapon object it refers to is created by BuildHumanBody.
    auto& human = root.AddComponent<Humman>();
    human.Weapon = parts.weapon; // hidden at creation, shown by an armed pickup
    human.Ragdoll = &ragdoll;
    human.BoolObj = &HumanShotTemplate();
}

} // namespace

const engine::Template& HumanTemplate(uint32_t seed) {
    // Keyed by seed and never erased from, so the returned references and the pointers inside the
    // closures stay good for the process.
    static std::map<uint32_t, std::unique_ptr<HumanTemplates>> made;
    // For a new seed operator[] inserts a null pointer, and null is what marks the entry as still
    // to be built.
    auto& entry = made[seed];
    if (!entry) {
        const HumanLook look = HumanLookOf(seed);
        // The human is left empty at first: its closure needs the ragdoll's final address, which
        // exists only once the entry is on the heap.
        entry = std::make_unique<HumanTemplates>(HumanTemplates{MakeHumanRagdollTemplate(look), {}});
        const engine::Template* ragdoll = &entry->ragdoll;
        // The look is captured by value because the local one ends with this block; the ragdoll is
        // captured as a pointer into the heap entry, which does not move.
        entry->human =
            engine::Template{"Human " + std::to_string(seed),
                             [look, ragdoll](engine::GameObject& root) { BuildHuman(root, look, *ragdoll); }};
    }
    return entry->human;
}

// One template for all seeds, since nothing in the effect depends on a look. The light, particles
// and sound start together on spawning, and the root's timer ends them.
const engine::Template& HumanShotTemplate() {
    static const engine::Template shot{"Human Shot", [](engine::GameObject& root) {
                                           // Chest high over the spot it is spawned at (the feet of a
                                           // shooter, a metre over one that died).
                                           engine::GameObject& flash =
                                               root.GetEngine().CreateObject("Flash", &root.GetTransform());
                                           flash.GetTransform().SetLocalPosition({0.0f, 0.8f, 0.0f});
                                           // The shot lights the shooter and the walls near him.
                                           auto& light = flash.AddComponent<engine::PointLight>();
                                           light.color = {1.0f, 0.75f, 0.4f};
                                           light.range = 5.0f;
                                           auto& fade = flash.AddComponent<LightFlash>();
                                           // The brightness is given to LightFlash and not to the
                                           // light, together with the 0.1 s it lasts.
                                           fade.peak = 2.5f;
                                           fade.seconds = 0.1f;
                                           // One component carries both bursts. The sparks are
                                           // gone after 0.18 s at most while the smoke lasts 0.8
                                           // to 1.4 s, and the smoke's negative gravity is what
                                           // lifts it.
                                           auto& burst = flash.AddComponent<ParticleBurst>();
                                           // The flash: a few bright sparks about chest height.
                                           burst.Add({.count = 10,
                                                      .look = BurstSettings::Look::Soft,
                                                      .glow = true,
                                                      .speedMin = 2.0f,
                                                      .speedMax = 5.0f,
                                                      .cone = 180.0f,
                                                      .gravity = 0.0f,
                                                      .drag = 6.0f,
                                                      .lifeMin = 0.08f,
                                                      .lifeMax = 0.18f,
                                                      .sizeStart = 0.25f,
                                                      .sizeEnd = 0.05f,
                                                      .colourA = {1.0f, 0.9f, 0.5f, 1.0f},
                                                      .colourB = {1.0f, 0.6f, 0.2f, 1.0f}});
                                           // Then grey smoke that rises and spreads.
                                           burst.Add({.count = 8,
                                                      .look = BurstSettings::Look::Soft,
                                                      .speedMin = 0.3f,
                                                      .speedMax = 0.9f,
                                                      .cone = 180.0f,
                                                      .up = 0.5f,
                                                      .gravity = -0.3f,
                                                      .drag = 1.5f,
                                                      .lifeMin = 0.8f,
                                                      .lifeMax = 1.4f,
                                                      .sizeStart = 0.2f,
                                                      .sizeEnd = 0.7f,
                                                      .colourA = {0.55f, 0.55f, 0.55f, 0.6f},
                                                      .colourB = {0.75f, 0.75f, 0.72f, 0.5f}});
                                           auto& report = root.AddComponent<engine::AudioSource>();
                                           report.clip = SoundsOf(WeaponFamily::Rifle).fire;
                                           // Fully positional, so the shot is heard from where it
                                           // was fired and fades with distance.
                                           report.spatialBlend = 1.0f;
                                           report.playOnCreate = true;
                                           // Just over the longest smoke life of 1.4 s. Smoke made
                                           // to last longer than 1.5 s would vanish in mid-air
                                           // unless this grows with it.
                                           root.AddComponent<RemoveAfter>().seconds = 1.5f;
                                       }};
    return shot;
}

} // namespace content
