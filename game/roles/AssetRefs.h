#pragma once

// How game code refers to engine assets. Assets built by content are shared by everything that
// uses them; clips are engine objects, so a reference to one also passes the alive test.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AnimatorController;
class Animator;
class Camera;
class Texture;
} // namespace engine

using AudioClipRef = engine::Ref<engine::AudioClip>;
using AudioClips = std::vector<AudioClipRef>;
using AnimatorControllerRef = std::shared_ptr<const engine::AnimatorController>;
using SpriteRef = std::shared_ptr<engine::Texture>; // a 2D picture
