/*
 * Assembles the nextbot object and hands out the shared records that dress it. NextbotTemplate
 * wraps BuildNextbot, which sets the layer rules first, then adds body, agent, animator, face,
 * voice and spotting volume, and last the Nextbot, HitZoneTrigger and NextBotInfo, since those
 * three take pointers to what was made before them. The graph, face material, template and skin
 * records are function-local statics, made at first use and shared from then on.
 */
#include "content/bots/NextbotTemplate.h"

#include <array>
#include <utility>

#include "content/bots/DeathEffects.h"
#include "content/bots/NextbotSkins.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/HitZoneTrigger.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/NextSkin.h"
#include "game/ai/Nextbot.h"

namespace content {

namespace {

// The body's graph: it stands, and "Attack" (a sandbox strike) plays once and returns.
std::shared_ptr<const engine::AnimatorController> NextbotGraph() {
    // No transition leads into Attack, so it has to be started from outside the graph; from there
    // the 0.5 s clip runs to its end and blends back to Idle over 0.1 s.
    static const auto graph =
        engine::AnimatorControllerBuilder("Nextbot")
            .Layer("Base Layer")
            .State("Idle", engine::AnimationClipBuilder("Nextbot Idle").Length(1.0f).Loop().Build())
            .State("Attack", engine::AnimationClipBuilder("Nextbot Attack").Length(0.5f).Build())
            .Transition("Attack", "Idle")
            .ExitTime(1.0f)
            .Duration(0.1f)
            .Build();
    return graph;
}

// The face's material before a skin is applied: face 0, cut out by alpha test, unlit so the
// picture reads the same in sun and shade.
const std::shared_ptr<engine::Material>& FaceMaterial() {
    // Each nextbot's face starts with this one object, so changing it in place, rather than giving
    // a face another material, would show on every face still using it.
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = engine::Material::Make(engine::Vec4(1.0f), false);
        made->texture = MakeNextbotSkin(0).face;
        made->alpha = engine::Material::Alpha::Test;
        return made;
    }();
    return material;
}

void BuildNextbot(engine::GameObject& root) {
    engine::Engine& engine = root.GetEngine();
    UseCrowdLayers(engine);
    root.SetTag("HitZone");
    root.SetLayer(kCrowdLayer);
    root.AddComponent<engine::Rigidbody>().SetKinematic(true); // so its contacts are reported
    auto& zone = root.AddComponent<engine::BoxCollider>();
    // With a radius of 0.7 and a height of 2.0 the box is 1.4 by 2.0 by 1.4 m; raising its centre
    // by half the height puts its bottom at the root's origin, the feet.
    zone.SetSize({2.0f * kNextbotZoneRadius, kNextbotZoneHeight, 2.0f * kNextbotZoneRadius});
    zone.SetCenter({0.0f, kNextbotZoneHeight / 2.0f, 0.0f});

    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.speed = kNextbotChaseSpeed;
    agent.acceleration = kNextbotAcceleration;
    agent.angularSpeed = 360.0f;
    agent.radius = kNextbotZoneRadius;
    agent.height = kNextbotZoneHeight;

    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(NextbotGraph());

    engine::GameObject& face = engine.CreateObject("Face", &root.GetTransform());
    auto& sprite = face.AddComponent<engine::SpriteRenderer>();
    sprite.material = FaceMaterial();
    sprite.size = engine::Vec2(kNextbotSpriteSize);
    // The picture's bottom centre sits on the root's origin, so the 2 m face covers the same 0 to
    // 2 m of height as the hit box.
    sprite.pivot = engine::Vec2(0.5f, 0.0f);
    sprite.billboard = true;
    sprite.billboardUpright = true;

    auto& voice = root.AddComponent<engine::AudioSource>();
    voice.loop = true;
    voice.spatialBlend = 1.0f; // positional: louder as it comes closer
    voice.volume = 1.0f;

    engine::GameObject& spot = engine.CreateObject("Spot", &root.GetTransform());
    spot.SetLayer(kSpotLayer);
    auto& volume = spot.AddComponent<engine::SphereCollider>();
    volume.SetRadius(kNextbotSpotRadius);
    // Centred 1 m up, the 12 m sphere still reaches about 11.96 m along the ground.
    volume.SetCenter({0.0f, 1.0f, 0.0f});
    volume.SetTrigger(true);

    auto& bot = root.AddComponent<Nextbot>();
    bot.animator = &animator;
    bot.BoolObj = &NextbotDeathTemplate();
    root.AddComponent<HitZoneTrigger>().aI = &bot;

    auto& info = root.AddComponent<NextBotInfo>();
    info.spriteRenderer = &sprite;
    info.audioSource = &voice;
    info.animator = &animator;
}

} // namespace

void UseCrowdLayers(engine::Engine& engine) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(engine);
    // Changing the matrix re-files every object on the two layers: only when it is not set yet.
    for (const auto& [a, b] : {std::pair{kSpotLayer, kCrowdLayer}, std::pair{kCrowdLayer, kCrowdLayer}}) {
        // BuildNextbot comes through here for each nextbot, so once the pairs are set a further
        // spawn costs only two lookups.
        if (!world.GetIgnoreLayerCollision(a, b)) {
            world.IgnoreLayerCollision(a, b);
        }
    }
}

const engine::Template& NextbotTemplate() {
    static const engine::Template nextbot{"Nextbot", BuildNextbot};
    return nextbot;
}

std::shared_ptr<const NextSkin> NextbotSkin(int index) {
    static std::array<std::shared_ptr<const NextSkin>, kNextbotSkinCount> skins;
    const int wrapped = ((index % kNextbotSkinCount) + kNextbotSkinCount) % kNextbotSkinCount;
    auto& skin = skins[static_cast<size_t>(wrapped)];
    if (!skin) {
        const NextbotSkinLook& look = MakeNextbotSkin(wrapped);
        auto made = std::make_shared<NextSkin>();
        made->name = look.name;
        made->spr = look.face;
        made->audioClip = look.sound;
        // The slot holds a pointer to const, so the fields have to be filled in before this move.
        skin = std::move(made);
    }
    return skin;
}

} // namespace content
