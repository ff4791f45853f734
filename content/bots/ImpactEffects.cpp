/*
 * Turns the tag of a struck object into a surface, and a surface into a template that throws
 * matching particles. A hit goes from ImpactSurfaceOfTag to ImpactTemplate, and spawning that
 * template runs BuildImpactEffect on the new root. The tag table and the ImpactSurface enum are
 * tied together by position alone, so their order has to stay the same.
 */
#include "content/bots/ImpactEffects.h"

#include <array>

#include "engine/core/GameObject.h"
#include "game/world/ParticleBurst.h"

namespace content {

namespace {

using engine::Vec4;
using Look = BurstSettings::Look;

// Listed in the order of ImpactSurface, because an index here is cast straight to the enum and
// back: "Dirt" at index 2 is ImpactSurface::Dirt. A new surface needs an enumerator, a tag at the
// same position, a larger array size and a case in BuildImpactEffect.
constexpr std::array<const char*, 5> kTags{"Blood", "Metal", "Dirt", "Concrete", "HitZone"};

} // namespace

// Compares whole tags with case, so "metal" or an empty tag finds nothing and the caller has to
// decide what an untagged surface does.
std::optional<ImpactSurface> ImpactSurfaceOfTag(std::string_view tag) {
    for (size_t i = 0; i < kTags.size(); ++i) {
        if (tag == kTags[i]) {
            return static_cast<ImpactSurface>(i);
        }
    }
    return std::nullopt;
}

// Adds one ParticleBurst with two bursts: a quick one of solid bits or sparks, and a softer one or
// a flash. A field that is not named keeps the default of BurstSettings, as gravity and drag do
// for the blood droplets, so changing a default changes these effects too.
void BuildImpactEffect(engine::GameObject& root, ImpactSurface surface) {
    auto& burst = root.AddComponent<ParticleBurst>();
    switch (surface) {
    case ImpactSurface::Blood:
        // Heavy droplets that arc and fall, and a red mist that hangs a moment.
        burst.Add({.count = 14,
                   .look = Look::Chip,
                   .speedMin = 1.5f,
                   .speedMax = 3.5f,
                   .cone = 50.0f,
                   .up = 0.5f,
                   .lifeMin = 0.4f,
                   .lifeMax = 0.8f,
                   .sizeStart = 0.06f,
                   .sizeEnd = 0.03f,
                   .colourA = {0.45f, 0.02f, 0.02f, 1.0f},
                   .colourB = {0.7f, 0.05f, 0.05f, 1.0f}});
        // The mist is slower than the droplets and swells from 0.15 to 0.45 as they shrink, so it
        // reads as a cloud and not as more drops.
        burst.Add({.count = 5,
                   .speedMin = 0.3f,
                   .speedMax = 0.8f,
                   .cone = 60.0f,
                   .gravity = 0.5f,
                   .drag = 2.0f,
                   .lifeMin = 0.5f,
                   .lifeMax = 0.9f,
                   .sizeStart = 0.15f,
                   .sizeEnd = 0.45f,
                   .colourA = {0.6f, 0.05f, 0.05f, 0.6f},
                   .colourB = {0.75f, 0.1f, 0.1f, 0.5f}});
        break;
    case ImpactSurface::Metal:
        // Fast bright sparks that die quickly, a wisp of smoke.
        burst.Add({.count = 18,
                   .look = Look::Chip,
                   .glow = true,
                   .speedMin = 3.0f,
                   .speedMax = 7.0f,
                   .cone = 70.0f,
                   .gravity = 6.0f,
                   .drag = 1.0f,
                   .lifeMin = 0.15f,
                   .lifeMax = 0.4f,
                   .sizeStart = 0.04f,
                   .sizeEnd = 0.015f,
                   .colourA = {1.0f, 0.95f, 0.6f, 1.0f},
                   .colourB = {1.0f, 0.6f, 0.2f, 1.0f}});
        // With no gravity the smoke just drifts on its small upward push. It lives at least 0.6 s,
        // so it is still there when the last spark dies at 0.4 s.
        burst.Add({.count = 3,
                   .speedMin = 0.2f,
                   .speedMax = 0.5f,
                   .cone = 40.0f,
                   .up = 0.3f,
                   .gravity = 0.0f,
                   .drag = 1.5f,
                   .lifeMin = 0.6f,
                   .lifeMax = 1.0f,
                   .sizeStart = 0.1f,
                   .sizeEnd = 0.35f,
                   .colourA = {0.5f, 0.5f, 0.52f, 0.5f},
                   .colourB = {0.6f, 0.6f, 0.6f, 0.4f}});
        break;
    case ImpactSurface::Dirt:
        // Clods thrown up and a brown dust cloud.
        burst.Add({.count = 12,
                   .look = Look::Chip,
                   .speedMin = 1.5f,
                   .speedMax = 3.5f,
                   .cone = 40.0f,
                   .up = 1.0f,
                   .lifeMin = 0.5f,
                   .lifeMax = 0.9f,
                   .sizeStart = 0.07f,
                   .sizeEnd = 0.05f,
                   .colourA = {0.3f, 0.2f, 0.12f, 1.0f},
                   .colourB = {0.45f, 0.33f, 0.2f, 1.0f}});
        // The dust spreads to 3.5 times its starting size and can last 1.4 s, well after the clods
        // are gone at 0.9 s.
        burst.Add({.count = 6,
                   .speedMin = 0.3f,
                   .speedMax = 1.0f,
                   .cone = 60.0f,
                   .up = 0.3f,
                   .gravity = 0.2f,
                   .drag = 1.5f,
                   .lifeMin = 0.8f,
                   .lifeMax = 1.4f,
                   .sizeStart = 0.2f,
                   .sizeEnd = 0.7f,
                   .colourA = {0.55f, 0.45f, 0.32f, 0.6f},
                   .colourB = {0.65f, 0.55f, 0.4f, 0.5f}});
        break;
    case ImpactSurface::Concrete:
        // Grey chips and a pale puff of powder.
        burst.Add({.count = 10,
                   .look = Look::Chip,
                   .speedMin = 2.0f,
                   .speedMax = 4.0f,
                   .cone = 45.0f,
                   .lifeMin = 0.4f,
                   .lifeMax = 0.8f,
                   .sizeStart = 0.05f,
                   .sizeEnd = 0.04f,
                   .colourA = {0.5f, 0.5f, 0.5f, 1.0f},
                   .colourB = {0.72f, 0.72f, 0.7f, 1.0f}});
        // Up to 1.5 s, the longest particle life among these surfaces, so this burst sets how long
        // an impact effect may need to exist.
        burst.Add({.count = 7,
                   .speedMin = 0.3f,
                   .speedMax = 1.0f,
                   .cone = 50.0f,
                   .up = 0.2f,
                   .gravity = 0.1f,
                   .drag = 1.5f,
                   .lifeMin = 0.9f,
                   .lifeMax = 1.5f,
                   .sizeStart = 0.2f,
                   .sizeEnd = 0.8f,
                   .colourA = {0.8f, 0.8f, 0.78f, 0.55f},
                   .colourB = {0.9f, 0.9f, 0.88f, 0.45f}});
        break;
    case ImpactSurface::HitZone:
        // The picture monster is paper: scraps of it flutter off, with a red flash of the hit.
        burst.Add({.count = 12,
                   .look = Look::Chip,
                   .speedMin = 2.0f,
                   .speedMax = 4.0f,
                   .cone = 80.0f,
                   .gravity = 3.0f,
                   .drag = 2.0f,
                   .lifeMin = 0.6f,
                   .lifeMax = 1.0f,
                   .sizeStart = 0.09f,
                   .sizeEnd = 0.07f,
                   .colourA = {0.97f, 0.96f, 0.92f, 1.0f},
                   .colourB = {1.0f, 0.35f, 0.3f, 1.0f}});
        // A single particle with no speed, so it stays at the point of impact and swells from 0.3
        // to 0.9. Its lowest and highest values are equal, which makes the flash the same on each
        // hit; it ends after 0.15 s, before any scrap does.
        burst.Add({.count = 1,
                   .glow = true,
                   .speedMin = 0.0f,
                   .speedMax = 0.0f,
                   .gravity = 0.0f,
                   .lifeMin = 0.15f,
                   .lifeMax = 0.15f,
                   .sizeStart = 0.3f,
                   .sizeEnd = 0.9f,
                   .colourA = {1.0f, 0.3f, 0.2f, 0.9f},
                   .colourB = {1.0f, 0.3f, 0.2f, 0.9f}});
        break;
    }
}

// `surface` has to be one of the named enumerators, as it indexes the array directly. The
// reference stays valid for the process, so callers may keep its address.
const engine::Template& ImpactTemplate(ImpactSurface surface) {
    // The first call builds the templates for all surfaces at once and later calls only index. The
    // array takes its size from kTags, so the two cannot differ in length.
    static const std::array<engine::Template, kTags.size()> templates = [] {
        std::array<engine::Template, kTags.size()> out;
        for (size_t i = 0; i < kTags.size(); ++i) {
            // A copy for the closure to hold by value: the build function runs long after this
            // loop and its counter are gone.
            const auto s = static_cast<ImpactSurface>(i);
            out[i] = {std::string(kTags[i]) + " Impact",
                      [s](engine::GameObject& root) { BuildImpactEffect(root, s); }};
        }
        return out;
    }();
    return templates[static_cast<size_t>(surface)];
}

} // namespace content
