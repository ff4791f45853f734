/*
 * Makes the object templates from which allies are spawned, one per screen style, each built on
 * first request and kept for the rest of the run. A template holds only a name and a callback.
 * When the callback runs on a root object, it adds the body, collider, navigation agent, animator
 * and look, and then the ally's behaviour, which is handed the animator. All allies share one
 * animator graph.
 */
#include "content/bots/AllyTemplate.h"

#include <array>
#include <memory>
#include <string>

#include "content/bots/AllyMonitor.h"
#include "content/bots/NextbotTemplate.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/Allies.h"
#include "game/ai/HitZoneTrigger.h"

namespace content {

namespace {

// Standing, moving and striking, as the parameters say; the legs' stride comes from the walk
// cycle, which steps while the ally actually moves.
std::shared_ptr<const engine::AnimatorController> AllyGraph() {
    // The clips are given only a length and a loop flag. A Move of exactly 0.5 passes neither
    // test, so the current state holds. Attack leads back to Move, and from there to Idle if Move
    // is below 0.5.
    static const auto graph =
        engine::AnimatorControllerBuilder("Ally")
            .Float("Move")
            .Bool("Attack")
            .Layer("Base Layer")
            .State("Idle", engine::AnimationClipBuilder("Ally Idle").Length(1.0f).Loop().Build())
            .State("Move", engine::AnimationClipBuilder("Ally Move").Length(1.0f).Loop().Build())
            .State("Attack", engine::AnimationClipBuilder("Ally Attack").Length(0.5f).Loop().Build())
            .Transition("Idle", "Move")
            .Greater("Move", 0.5f)
            .Duration(0.1f)
            .Transition("Move", "Idle")
            .Less("Move", 0.5f)
            .Duration(0.1f)
            .AnyState("Attack")
            .If("Attack")
            .Duration(0.05f)
            .Transition("Attack", "Move")
            .IfNot("Attack")
            .Duration(0.1f)
            .Build();
    return graph;
}

void BuildAlly(engine::GameObject& root, int index) {
    UseCrowdLayers(root.GetEngine());
    root.SetTag("HitZone");
    root.SetLayer(kCrowdLayer);
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({0.9f, 1.55f, 0.3f});
    // Half of 1.55 is 0.775, so the box runs from 0.005 to 1.555 above the root's origin, at the
    // feet.
    box.SetCenter({0.0f, 0.78f, 0.0f});

    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.speed = kAllySpeed;
    agent.acceleration = kAllyAcceleration;
    agent.angularSpeed = 360.0f;
    agent.radius = 0.5f;
    agent.height = 1.55f;

    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(AllyGraph());
    BuildAllyLook(root, index);

    auto& ally = root.AddComponent<Allies>();
    ally.animator = &animator;
    root.AddComponent<HitZoneTrigger>().aI = &ally;
}

} // namespace

const engine::Template& AllyTemplate(int index) {
    static std::array<std::unique_ptr<engine::Template>, kAllyScreenCount> made;
    // The second modulo brings negative indices into range: -1 gives 3, and 5 gives 1.
    const int wrapped = ((index % kAllyScreenCount) + kAllyScreenCount) % kAllyScreenCount;
    auto& entry = made[static_cast<size_t>(wrapped)];
    if (!entry) {
        // The callback outlives this call, so it captures the wrapped index by value.
        entry = std::make_unique<engine::Template>(
            engine::Template{"Ally " + std::to_string(wrapped),
                             [wrapped](engine::GameObject& root) { BuildAlly(root, wrapped); }});
    }
    return *entry;
}

} // namespace content
