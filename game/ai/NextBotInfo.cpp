/*
 * Applies a skin's animations, picture and sound to whichever of the nextbot's parts are present.
 */
#include "game/ai/NextBotInfo.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/NextSkin.h"

void NextBotInfo::OnFirstFrame() {
    // Waiting for the first frame leaves the level time to set the skin after creation.
    Info();
}

void NextBotInfo::Info() {
    if (!nextSkin) {
        engine::EngineLog::Warning("Nextbot \"{}\" has no skin; it keeps the template's look",
                                   GetGameObject().GetName());
        return;
    }
    if (nextSkin->animator && animator) {
        animator->SetOverrideSet(nextSkin->animator);
    }
    if (spriteRenderer) {
        // On a repeated call the current material is already the skin's own and comes back
        // unchanged.
        spriteRenderer->material = nextSkin->MaterialFor(spriteRenderer->material);
    }
    if (audioSource) {
        audioSource->clip = nextSkin->audioClip;
        audioSource->Play();
    }
}
