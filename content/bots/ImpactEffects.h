#pragma once

// What a bullet leaves where it strikes, one look per surface tag: blood spatters and mist,
// metal throws sparks, dirt kicks up clods and dust, concrete chips and a grey puff, and a
// nextbot's hit zone sheds paper scraps with a red flash. Each effect throws its particles
// along its own +Z (spawn it turned along the contact normal), fades, and removes itself within
// about 1.5 s.

#include <optional>
#include <string_view>

#include "engine/core/Template.h"

namespace engine {
class GameObject;
}

namespace content {

enum class ImpactSurface { Blood, Metal, Dirt, Concrete, HitZone };

// The surface of a struck object's tag ("Blood", "Metal", "Dirt", "Concrete", "HitZone"); none
// for any other tag.
std::optional<ImpactSurface> ImpactSurfaceOfTag(std::string_view tag);

void BuildImpactEffect(engine::GameObject& root, ImpactSurface surface);
// Templates of those effects, living for the process (the projectile's effect lists).
const engine::Template& ImpactTemplate(ImpactSurface surface);

} // namespace content
