/*
 * Gives a loot type its look in the world: a colour, a glowing ring, a turning model or symbol,
 * and a round badge floating above. LootSymbolOf and LootWeaponFamilyOf sort the type number, and
 * the colour, badge and model follow from their answers. Badges are painted pixel by pixel in
 * memory, cached by type and packed into one atlas, from which BuildLootLook makes a shared
 * material per type. Unknown types share one extra slot at the end of these caches, and the badge
 * cache, the atlas and the materials must number their slots alike.
 */
#include "content/bots/LootLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "game/modes/LootSpin.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using F = WeaponFamily;

// Known types run from 0 to kWings. A type numbered above it would be treated as unknown until
// this count covers it.
constexpr int kTypeCount = loot_type::kWings + 1;

// The roster's families by slot, 0..18, in the roster's order.
constexpr std::array<WeaponFamily, 19> kSlotFamilies{
    {F::Pistol, F::Pistol, F::MachinePistol, F::Submachine, F::Rifle, F::Rifle, F::Marksman, F::Marksman,
     F::Shotgun, F::Sniper, F::Sniper, F::MachineGun, F::Shotgun, F::PhysicsGun, F::Rifle, F::Submachine,
     F::Pistol, F::Sniper, F::Pistol}};

// One colour per family, so guns of a family look alike from afar in ring and badge.
Vec3 FamilyColour(WeaponFamily family) {
    switch (family) {
    case F::Pistol:
        return {0.3f, 0.85f, 0.3f};
    case F::MachinePistol:
        return {0.7f, 0.95f, 0.2f};
    case F::Submachine:
        return {0.1f, 0.75f, 0.65f};
    case F::Rifle:
        return {0.95f, 0.25f, 0.2f};
    case F::Marksman:
        return {0.6f, 0.35f, 0.95f};
    case F::Shotgun:
        return {0.85f, 0.5f, 0.2f};
    case F::Sniper:
        return {0.25f, 0.45f, 1.0f};
    case F::MachineGun:
        return {0.65f, 0.1f, 0.2f};
    case F::PhysicsGun:
        return {1.0f, 0.35f, 0.85f};
    }
    // Reached only by a value that is none of the families above; a light grey stands in for it.
    return Vec3(0.8f);
}

// Turns a signed distance (negative inside) into coverage from 0 to 1 across one pixel, which
// smooths edges. On the edge it gives 0.5, half a pixel inside 1, half a pixel outside 0.
float Cover(float distance, float pixel) {
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

// Signed distance to a bar with round ends: p is projected on the line from a to b, the projection
// is held between the ends, and the radius is taken off. From (0,0) to (1,0) with radius 0.1, the
// point (2,0) projects to 2, is held at 1 and lies 0.9 away. The ends must differ, or the division
// is by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// Distance to the symbol's white glyph in badge units (-1..1, +y down).
float Glyph(LootSymbol symbol, Vec2 p) {
    // Each glyph is a union of bars: the smallest distance to any of them is the distance to the
    // whole. Since y points down, negative y is the top of the badge.
    switch (symbol) {
    case LootSymbol::FlightRefill: {
        const float shaft = Segment(p, {0.0f, 0.55f}, {0.0f, -0.1f}, 0.13f);
        const float head = std::min(Segment(p, {0.0f, -0.5f}, {-0.38f, -0.1f}, 0.12f),
                                    Segment(p, {0.0f, -0.5f}, {0.38f, -0.1f}, 0.12f));
        return std::min(shaft, head);
    }
    case LootSymbol::Speed:
        return std::min({Segment(p, {0.2f, -0.62f}, {-0.2f, 0.02f}, 0.1f),
                         Segment(p, {-0.2f, 0.02f}, {0.2f, -0.02f}, 0.1f),
                         Segment(p, {0.2f, -0.02f}, {-0.18f, 0.62f}, 0.1f)});
    case LootSymbol::Wings: {
        // Farther than any bar can be, so the first one replaces it.
        float d = 1e9f;
        for (const float side : {-1.0f, 1.0f}) {
            for (int feather = 0; feather < 3; ++feather) {
                const float f = static_cast<float>(feather);
                // Lower feathers are shorter and flatter: the first runs from (0.1, -0.05) to
                // (0.65, -0.45), the third from (0.1, 0.19) to (0.41, 0.05). `side` mirrors them.
                d = std::min(d, Segment(p, {side * 0.1f, -0.05f + f * 0.12f},
                                        {side * (0.65f - f * 0.12f), -0.45f + f * 0.25f}, 0.09f));
            }
        }
        return d;
    }
    case LootSymbol::Ammunition: {
        float d = 1e9f;
        for (const float x : {-0.35f, 0.0f, 0.35f}) {
            d = std::min(d, Segment(p, {x, -0.25f}, {x, 0.45f}, 0.11f));
            // The thinner bar above each case is the bullet; the two overlap, so no gap shows
            // between them.
            d = std::min(d, Segment(p, {x, -0.5f}, {x, -0.3f}, 0.06f));
        }
        return d;
    }
    // Weapons have no glyph, as MakeBadge uses the gun's own sprite for them.
    case LootSymbol::Weapon:
        break;
    }
    // So far away that Cover gives 0 and nothing white is drawn.
    return 1e9f;
}

// Paints a 64 by 64 RGBA badge: a disc, a darker rim, then the white gun or glyph on top. May
// return null when no texture could be made.
SpriteRef MakeBadge(int type) {
    constexpr int kSize = 64;
    // The badge is 2 units wide, so one pixel is 2 / 64 = 0.03125 units.
    const float pixel = 2.0f / kSize;
    const Vec3 colour = LootColourOf(type);
    const LootSymbol symbol = LootSymbolOf(type);
    const std::optional<WeaponFamily> family = LootWeaponFamilyOf(type);
    const engine::Texture* gun = family ? SpritesOf(*family).body.get() : nullptr;
    // Zero alpha everywhere to begin with, so the pixels skipped outside the disc stay
    // transparent.
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The added half samples the middle of a pixel, which keeps the badge symmetric:
            // column 0 is at -0.984 and column 63 at 0.984.
            const Vec2 p((x + 0.5f) * pixel - 1.0f, (y + 0.5f) * pixel - 1.0f);
            const float disc = glm::length(p) - 0.95f;
            const float alpha = Cover(disc, pixel);
            if (alpha <= 0.0f) {
                continue;
            }
            // A dark rim, the colour inside, a lighter top like a lit button.
            Vec3 c = colour * (1.05f - 0.25f * (p.y + 1.0f) * 0.5f);
            // The negated distance makes Cover give 1 outside radius 0.82, so the ring from there
            // to 0.95, about four pixels, blends to 35% of the colour.
            c = c + (colour * 0.35f - c) * Cover(-(glm::length(p) - 0.82f), pixel);
            float white = 0.0f;
            // A weapon whose sprite is absent or empty goes to the glyph branch, which has nothing
            // for it, and keeps a plain disc.
            if (gun && gun->width > 0) {
                // The weapon's side view as a white silhouette across the middle.
                const float u = (p.x + 0.8f) / 1.6f;
                // The sprite fills a window from -0.8 to 0.8 across and -0.3 to 0.3 down whatever
                // its proportions; pixels outside the window stay unwhitened.
                const float v = (p.y + 0.3f) / 0.6f;
                if (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) {
                    // Nearest texel, with the minimum guarding against u rounding up to the full
                    // width.
                    const int gx = std::min(static_cast<int>(u * gun->width), gun->width - 1);
                    const int gy = std::min(static_cast<int>(v * gun->height), gun->height - 1);
                    // Byte 3 of a texel is its alpha, so the gun's shape counts and its colours do
                    // not.
                    white = gun->pixels[static_cast<size_t>((gy * gun->width + gx) * 4 + 3)] / 255.0f;
                }
            } else {
                white = Cover(Glyph(symbol, p), pixel);
            }
            c = c + (Vec3(1.0f) - c) * white;
            uint8_t* px = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            // The clamp matters: near the top the shading factor passes 1, and a channel above 255
            // does not fit the byte it is cast to.
            px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
            px[3] = static_cast<uint8_t>(alpha * 255.0f);
        }
    }
    auto texture =
        engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "loot badge " + std::to_string(type));
    if (texture) {
        // Without this, filtering at the border could mix in texels from the opposite edge.
        texture->repeat = false;
    }
    return texture;
}

// Places the parts around the item's origin, which BuildLootLook holds 1 m above the ground.
void BuildSymbol(engine::GameObject& item, LootSymbol symbol, Vec3 colour) {
    switch (symbol) {
    case LootSymbol::FlightRefill:
        // An arrow pointing up, 0.6 m tall.
        AddModelPart(item, "Shaft", UnitBox(), {0.0f, -0.08f, 0.0f}, {0.12f, 0.42f, 0.12f}, colour,
                     Vec3(0.0f), true);
        AddModelPart(item, "Head L", UnitBox(), {-0.1f, 0.14f, 0.0f}, {0.1f, 0.32f, 0.12f}, colour,
                     {0.0f, 0.0f, -45.0f}, true);
        AddModelPart(item, "Head R", UnitBox(), {0.1f, 0.14f, 0.0f}, {0.1f, 0.32f, 0.12f}, colour,
                     {0.0f, 0.0f, 45.0f}, true);
        break;
    case LootSymbol::Speed:
        // A lightning bolt: three slanted bars in a zigzag, 0.7 m tall.
        AddModelPart(item, "Bolt Top", UnitBox(), {0.05f, 0.2f, 0.0f}, {0.1f, 0.34f, 0.08f}, colour,
                     {0.0f, 0.0f, -25.0f}, true);
        AddModelPart(item, "Bolt Middle", UnitBox(), {0.0f, 0.02f, 0.0f}, {0.26f, 0.08f, 0.08f}, colour,
                     Vec3(0.0f), true);
        AddModelPart(item, "Bolt Bottom", UnitBox(), {-0.05f, -0.18f, 0.0f}, {0.1f, 0.34f, 0.08f}, colour,
                     {0.0f, 0.0f, -25.0f}, true);
        break;
    case LootSymbol::Wings:
        // Two wings of three feathers each, 0.9 m across.
        for (const float side : {-1.0f, 1.0f}) {
            // From first to third feather the centre moves out from 0.2 to 0.36 m and down from
            // 0.08 to -0.1 m, the length drops from 0.42 to 0.26 m and the tilt from 30 to 6
            // degrees.
            for (int feather = 0; feather < 3; ++feather) {
                const float f = static_cast<float>(feather);
                AddModelPart(item, "Feather", UnitBox(), {side * (0.2f + 0.08f * f), 0.08f - 0.09f * f, 0.0f},
                             {0.42f - 0.08f * f, 0.07f, 0.04f}, Vec3(0.97f),
                             {0.0f, 0.0f, side * (30.0f - 12.0f * f)});
            }
        }
        AddModelPart(item, "Core", UnitSphere(), Vec3(0.0f), Vec3(0.14f), colour, Vec3(0.0f), true);
        break;
    case LootSymbol::Ammunition:
        // A 0.4 m ammunition box with three rounds standing on it.
        AddModelPart(item, "Box", UnitBox(), {0.0f, -0.1f, 0.0f}, {0.4f, 0.22f, 0.26f}, {0.35f, 0.4f, 0.2f});
        // A centimetre wider and deeper than the box, so its faces stand clear and do not flicker
        // against the box's.
        AddModelPart(item, "Band", UnitBox(), {0.0f, -0.1f, 0.0f}, {0.41f, 0.05f, 0.27f}, colour, Vec3(0.0f),
                     true);
        for (const float x : {-0.1f, 0.0f, 0.1f}) {
            AddModelPart(item, "Round", UnitCylinder(), {x, 0.08f, 0.0f}, {0.05f, 0.16f, 0.05f},
                         {0.85f, 0.65f, 0.2f});
            AddModelPart(item, "Tip", UnitSphere(), {x, 0.17f, 0.0f}, Vec3(0.05f), {0.7f, 0.4f, 0.2f});
        }
        break;
    // Nothing to do: BuildLootLook builds the held model for weapons and does not come here.
    case LootSymbol::Weapon:
        break;
    }
}

} // namespace

// The named types are settled before the weapon slots are looked at. Whatever is neither becomes
// Ammunition, negative and unknown numbers included.
LootSymbol LootSymbolOf(int type) {
    switch (type) {
    case loot_type::kJump:
        return LootSymbol::FlightRefill;
    case loot_type::kInfinitySpeed:
        return LootSymbol::Speed;
    case loot_type::kWings:
        return LootSymbol::Wings;
    default:
        return LootWeaponFamilyOf(type) ? LootSymbol::Weapon : LootSymbol::Ammunition;
    }
}

// The type is itself the index into the roster: 4 gives Rifle. Valid weapons are 1 to 18; 0 is
// turned away although the table has an entry for it.
std::optional<WeaponFamily> LootWeaponFamilyOf(int type) {
    if (type < 1 || type >= static_cast<int>(kSlotFamilies.size())) {
        return std::nullopt;
    }
    return kSlotFamilies[static_cast<size_t>(type)];
}

Vec3 LootColourOf(int type) {
    switch (LootSymbolOf(type)) {
    case LootSymbol::FlightRefill:
        return {0.2f, 0.85f, 1.0f};
    case LootSymbol::Speed:
        return {1.0f, 0.85f, 0.1f};
    case LootSymbol::Wings:
        return {1.0f, 0.55f, 0.8f};
    case LootSymbol::Ammunition:
        return {1.0f, 0.55f, 0.1f};
    case LootSymbol::Weapon:
        // The dereference holds because LootSymbolOf answers Weapon only when this same lookup
        // finds a family.
        return FamilyColour(*LootWeaponFamilyOf(type));
    }
    return Vec3(1.0f);
}

// Paints a badge on its first request. A badge that came out null is tried again on the next call,
// as null also means not made yet.
SpriteRef LootBadgeOf(int type) {
    static std::array<SpriteRef, kTypeCount + 1> badges; // the last one for unknown values
    const size_t slot = type >= 0 && type < kTypeCount ? static_cast<size_t>(type) : kTypeCount;
    if (!badges[slot]) {
        // Unknown types are painted as -1, so their shared badge does not depend on which of them
        // came first.
        badges[slot] = MakeBadge(slot == kTypeCount ? -1 : type);
    }
    return badges[slot];
}

namespace {

// Every badge in one picture, so that the badges in view draw in one call whatever their kinds.
const engine::TextureAtlas* LootBadgeAtlas() {
    // Packed once, on first use, which paints all the badges that are not cached yet. The push
    // order is the slot order, and BuildLootLook relies on it when it asks for Rect(slot); the
    // last one is the badge for unknown types.
    static const std::shared_ptr<engine::TextureAtlas> atlas = [] {
        std::vector<std::shared_ptr<engine::Texture>> badges;
        for (int type = 0; type <= kTypeCount; ++type) {
            badges.push_back(LootBadgeOf(type < kTypeCount ? type : -1));
        }
        return engine::TextureAtlas::Pack(badges, "loot badges");
    }();
    return atlas.get();
}

} // namespace

// Adds the look's objects under `loot` and returns plain pointers to the item and the spin
// component, which own nothing and are good only while those exist.
LootLookParts BuildLootLook(engine::GameObject& loot, int type) {
    engine::Engine& engine = loot.GetEngine();
    const Vec3 colour = LootColourOf(type);
    const LootSymbol symbol = LootSymbolOf(type);
    LootLookParts parts;

    // A glowing ring 0.9 m across on the ground marks the spot.
    AddModelPart(loot, "Ring", UnitCylinder(), {0.0f, 0.015f, 0.0f}, {0.9f, 0.03f, 0.9f}, colour, Vec3(0.0f),
                 true);
    // Its top is at 0.035 m, just over the ring's 0.03 m, so it hides the middle and leaves a
    // bright rim 0.1 m wide.
    AddModelPart(loot, "Ring Centre", UnitCylinder(), {0.0f, 0.02f, 0.0f}, {0.7f, 0.03f, 0.7f},
                 colour * 0.35f);

    engine::GameObject& item = engine.CreateObject("Item", &loot.GetTransform());
    item.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    if (const std::optional<WeaponFamily> family = LootWeaponFamilyOf(type)) {
        // The held model at a size that reads at a distance: about 0.8 m long whatever the gun.
        const WeaponLook& look = LookOf(*family);
        const float length = look.stockLength + look.bodySize.z + look.barrelLength;
        // A gun 0.4 m long is doubled. One longer than 0.8 m keeps its size, and very short ones
        // stop at three times; the floor of 0.1 keeps the division from reaching zero.
        const float scale = std::clamp(0.8f / std::max(length, 0.1f), 1.0f, 3.0f);
        engine::GameObject& model = engine.CreateObject("Model", &item.GetTransform());
        model.GetTransform().SetLocalScale(Vec3(scale));
        // Turned side-on and centred on the body, so the whole profile shows as it turns.
        model.GetTransform().SetLocalPosition({0.0f, 0.0f, -(look.bodySize.z * 0.5f - 0.12f) * scale});
        BuildHeldModel(model, *family, false);
    } else {
        BuildSymbol(item, symbol, colour);
    }
    parts.item = &item;

    // The badge floats above, always facing the player.
    engine::GameObject& badge = engine.CreateObject("Badge", &loot.GetTransform());
    badge.GetTransform().SetLocalPosition({0.0f, 1.75f, 0.0f});
    auto& sprite = badge.AddComponent<engine::SpriteRenderer>();
    static std::array<std::shared_ptr<engine::Material>, kTypeCount + 1> materials;
    // Must follow the same rule as LootBadgeOf, or a material would show another type's badge.
    const size_t slot = type >= 0 && type < kTypeCount ? static_cast<size_t>(type) : kTypeCount;
    if (!materials[slot]) {
        materials[slot] = engine::Material::Make(engine::Vec4(1.0f), false);
        // With the atlas, materials share one texture and differ by rectangle; without it, each
        // falls back to its own badge.
        if (const engine::TextureAtlas* atlas = LootBadgeAtlas()) {
            materials[slot]->texture = atlas->GetTexture();
            materials[slot]->atlasRect = atlas->Rect(slot);
        } else {
            materials[slot]->texture = LootBadgeOf(type);
        }
        // Cuts away the transparent corners by testing alpha, so badges need no sorting by depth
        // as blended ones would.
        materials[slot]->alpha = engine::Material::Alpha::Test;
    }
    sprite.material = materials[slot];
    sprite.size = engine::Vec2(0.5f);

    auto& spin = loot.AddComponent<LootSpin>();
    // Points at the item alone, so the ring and badge are not what the spin is told to move.
    spin.item = engine::Ref<engine::GameObject>(&item);
    parts.spin = &spin;
    return parts;
}

} // namespace content
