/*
 * Fills a scene with fixed exhibits and one repeating show of effects. BuildBotLooksScene lays the
 * floor and wall, places the nextbots, people, ally, bodies and pickups, and adds the camera last.
 * From then on the exhibits run on their own components, while EffectCarousel goes on spawning
 * impact, death and blast templates from its frame update. The nextbots' materials sit in a static
 * array that outlives the scene.
 */
#include "content/bots/BotLooksScene.h"

#include <array>
#include <string>

#include "content/bots/AllyMonitor.h"
#include "content/bots/DeathEffects.h"
#include "content/bots/HumanBody.h"
#include "content/bots/HumanRagdoll.h"
#include "content/bots/ImpactEffects.h"
#include "content/bots/LootLooks.h"
#include "content/bots/NextbotSkins.h"
#include "content/bots/PlayerDeathBody.h"
#include "content/kit/SceneKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/HumanWalkCycle.h"

namespace content {

namespace {

using engine::Vec3;

// Sets the effects off one after another along the front of the floor, one every 0.6 s, so the
// showroom always has one or two going.
class EffectCarousel : public engine::Component {
protected:
    // Counts wait_ down by the frame time and spawns one effect when it runs out. The wait
    // restarts at a full 0.6 s without carrying the overshoot over, so a long frame delays the
    // show but still sets off a single effect.
    void OnFrame() override {
        wait_ -= GetTime().DeltaTime();
        if (wait_ > 0.0f) {
            return;
        }
        wait_ = 0.6f;
        // Slots run 0 to 6, so a round takes about 4.2 s; slot 0 stands at x = -9, slot 3 at x = 0
        // and slot 6 at x = 9.
        const int slot = next_++ % 7;
        const Vec3 at{-9.0f + 3.0f * static_cast<float>(slot), 0.6f, 2.5f};
        // Impacts spray towards the camera, as off a wall the player shot.
        const engine::Quat towardsCamera = engine::math::LookRotation({0.0f, 0.3f, -1.0f});
        // Slots 0 to 4 are cast straight to ImpactSurface, so this bound and the 7 above must
        // change together with that enum. Slot 5 is the nextbot's death and slot 6 the blast, both
        // raised by 0.4 m to y = 1.
        if (slot < 5) {
            GetEngine().Instantiate(ImpactTemplate(static_cast<ImpactSurface>(slot)), at, towardsCamera);
        } else {
            GetEngine().Instantiate(slot == 5 ? NextbotDeathTemplate() : BlastTemplate(),
                                    at + Vec3(0.0f, 0.4f, 0.0f), engine::math::kIdentity);
        }
    }

private:
    float wait_ = 0.3f;
    int next_ = 0;
};

// `index` goes unchecked into the material array, so it must lie in 0 to kNextbotSkinCount - 1.
void AddNextbot(engine::Engine& engine, int index) {
    const NextbotSkinLook& skin = MakeNextbotSkin(index);
    engine::GameObject& bot = engine.CreateObject("Nextbot " + skin.name);
    bot.GetTransform().SetPosition(BotLooksFacePosition(index));
    static std::array<std::shared_ptr<engine::Material>, kNextbotSkinCount> materials;
    auto& material = materials[static_cast<size_t>(index)];
    // Made on first use and kept, so building the scene again reuses the same material.
    if (!material) {
        material = engine::Material::Make(engine::Vec4(1.0f), false);
        material->texture = skin.face;
        material->alpha = engine::Material::Alpha::Test;
    }
    auto& sprite = bot.AddComponent<engine::SpriteRenderer>();
    sprite.material = material;
    sprite.size = engine::Vec2(kNextbotSpriteSize);
    // Bottom centre, so an object at y = 0 has the picture's lower edge on the floor.
    sprite.pivot = engine::Vec2(0.5f, 0.0f);
    auto& voice = bot.AddComponent<engine::AudioSource>();
    voice.clip = skin.sound;
    voice.loop = true;
    voice.spatialBlend = 1.0f;
    voice.volume = 0.5f;
    voice.playOnCreate = true;
}

void AddHuman(engine::Engine& engine, const char* name, Vec3 position, uint32_t seed, bool armed) {
    engine::GameObject& human = engine.CreateObject(name);
    human.GetTransform().SetPosition(position);
    human.GetTransform().SetEulerAngles({0.0f, 160.0f, 0.0f}); // towards the camera, a little turned
    const HumanBodyParts parts = BuildHumanBody(human, HumanLookOf(seed), WeaponFamily::Rifle);
    // Standing on the spot, so stride whatever the motion: walking pace and running pace.
    parts.walk->followMotion = false;
    parts.walk->playbackSpeed = armed ? 1.0f : 0.5f;
    // BuildHumanBody leaves the weapon hidden; showing it also makes the walk cycle raise the
    // right arm.
    parts.weapon->SetActive(armed);
}

} // namespace

// Index 0 gives x = -11 and index 11 gives x = 11, a row centred on the camera and 2.8 m in front
// of the back wall's near side.
Vec3 BotLooksFacePosition(int index) {
    return {-11.0f + 2.0f * static_cast<float>(index), 0.0f, 16.0f};
}

Vec3 BotLooksLootPosition(int slot) {
    return {-8.0f + 2.0f * static_cast<float>(slot), 0.0f, -1.0f};
}

void BuildBotLooksScene(engine::Engine& engine, engine::Scene&) {
    AddSun(engine, {50.0f, -30.0f, 0.0f});
    // The box is 0.2 m thick and centred at y = -0.1, which puts its top at y = 0, where the
    // exhibits' feet are.
    AddStaticBox(engine, "Floor", {0.0f, -0.1f, 6.0f}, {40.0f, 0.2f, 40.0f}, {0.5f, 0.62f, 0.45f});
    AddStaticBox(engine, "Back Wall", {0.0f, 2.0f, 19.0f}, {40.0f, 4.0f, 0.4f}, {0.78f, 0.74f, 0.68f});

    for (int i = 0; i < kNextbotSkinCount; ++i) {
        AddNextbot(engine, i);
    }
    AddHuman(engine, "Human Walking", kBotLooksWalkerPosition, 3, false);
    AddHuman(engine, "Human Armed", kBotLooksRunnerPosition, 8, true);

    engine::GameObject& ally = engine.CreateObject("Ally");
    ally.GetTransform().SetPosition(kBotLooksAllyPosition);
    ally.GetTransform().SetEulerAngles({0.0f, 190.0f, 0.0f});
    BuildAllyLook(ally, 0);

    engine::GameObject& ragdoll = engine.CreateObject("Ragdoll");
    ragdoll.GetTransform().SetPosition({3.2f, 1.0f, 7.0f});
    BuildHumanRagdoll(ragdoll, HumanLookOf(5), 1e6f);
    engine::GameObject& fallen = engine.CreateObject("Player Body");
    fallen.GetTransform().SetPosition({5.5f, 0.6f, 7.0f});
    BuildPlayerDeathBody(fallen);

    for (int slot = 0; slot < static_cast<int>(std::size(kBotLooksLootTypes)); ++slot) {
        engine::GameObject& loot = engine.CreateObject("Loot " + std::to_string(kBotLooksLootTypes[slot]));
        loot.GetTransform().SetPosition(BotLooksLootPosition(slot));
        BuildLootLook(loot, kBotLooksLootTypes[slot]);
    }

    engine.CreateObject("Effects").AddComponent<EffectCarousel>();

    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.GetTransform().SetPosition(kBotLooksCameraPosition);
    camera.GetTransform().SetEulerAngles({8.0f, 0.0f, 0.0f});
    camera.AddComponent<engine::Camera>().fieldOfView = 60.0f;
}

} // namespace content
