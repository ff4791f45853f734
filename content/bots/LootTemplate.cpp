/*
 * Hands out one lazily built template for each pair of loot type and advert flag. A template holds
 * only a name and a build function; that function later dresses a root object with the look, a
 * light, a trigger sphere and the Loot itself.
 */
#include "content/bots/LootTemplate.h"

#include <array>
#include <memory>
#include <string>

#include "content/bots/LootLooks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/PointLight.h"

namespace content {

namespace {

// Relies on Wings being the highest value: a type numbered above it would be treated as type 0.
constexpr int kTypeCount = static_cast<int>(Loot::Type::Wings) + 1;

void BuildLoot(engine::GameObject& root, Loot::Type type, bool adPickup) {
    BuildLootLook(root, static_cast<int>(type));
    // A soft glow on the ground round the pickup, so it is seen in a dark corner.
    engine::GameObject& glow = root.GetEngine().CreateObject("Glow", &root.GetTransform());
    glow.GetTransform().SetLocalPosition({0.0f, kLootZoneHeight, 0.0f});
    auto& light = glow.AddComponent<engine::PointLight>();
    light.color = {1.0f, 0.85f, 0.45f};
    light.intensity = 0.8f;
    light.range = 2.5f;
    // A static volume: the bodies of the characters and the player's capsule report it.
    auto& zone = root.AddComponent<engine::SphereCollider>();
    zone.SetRadius(kLootZoneRadius);
    zone.SetCenter({0.0f, kLootZoneHeight, 0.0f});
    zone.SetTrigger(true);
    auto& loot = root.AddComponent<Loot>();
    loot._type = type;
    loot._adPickup = adPickup;
}

} // namespace

const engine::Template& LootTemplate(Loot::Type type, bool adPickup) {
    static std::array<std::unique_ptr<engine::Template>, 2 * kTypeCount> made;
    const int value = static_cast<int>(type);
    // Two slots per type, the odd one for adverts: type 3 with an advert gives 7, and 7 / 2 gives
    // 3 back. Out-of-range types share type 0's slots.
    const int slot = (value >= 0 && value < kTypeCount ? value : 0) * 2 + (adPickup ? 1 : 0);
    auto& entry = made[static_cast<size_t>(slot)];
    if (!entry) {
        const Loot::Type kept = static_cast<Loot::Type>(slot / 2);
        // The lambda captures by value because it outlives this call.
        entry = std::make_unique<engine::Template>(
            engine::Template{"Loot " + std::to_string(slot / 2), [kept, adPickup](engine::GameObject& root) {
                                 BuildLoot(root, kept, adPickup);
                             }});
    }
    return *entry;
}

} // namespace content
