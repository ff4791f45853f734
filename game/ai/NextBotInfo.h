#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Animator;
class AudioSource;
class SpriteRenderer;
} // namespace engine
class NextSkin;

// Dresses a nextbot in the skin the level gives it right after creating it: the face on the
// picture, the sound playing, the body's animations replaced when the skin has its own.
class NextBotInfo : public engine::Component {
public:
    std::shared_ptr<const NextSkin> nextSkin;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Animator> animator;

    // Applies `nextSkin`; a nextbot without a skin keeps the template's look and stays silent.
    void Info();

protected:
    void OnFirstFrame() override;
};
