#pragma once

#include <memory>
#include <string>

#include "game/roles/AssetRefs.h"

namespace engine {
class AnimatorOverrideSet;
struct Material;
} // namespace engine

// One nextbot look: the face, the sound and, optionally, the body's own animations. Read-only
// while the game runs; the level hands each spawned nextbot one of these.
class NextSkin {
public:
    std::string name;
    SpriteRef spr;                                               // the face on the nextbot's picture
    AudioClipRef audioClip;                                      // its own looping sound
    std::shared_ptr<const engine::AnimatorOverrideSet> animator; // may be none

    // The material showing `spr` in the look of `base` (the template's sprite material). Made
    // once per skin and base and shared by every nextbot wearing the skin, so they draw in
    // one call.
    std::shared_ptr<engine::Material> MaterialFor(const std::shared_ptr<engine::Material>& base) const;

private:
    mutable std::shared_ptr<engine::Material> material_;
    mutable std::weak_ptr<engine::Material> materialBase_;
};
