#include "game/hud/MenuQualitySettings.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/settings/SettingsState.h"

namespace Vantor::Tessark::Interface {

void MenuQualitySettings::OnFirstFrame() {
    engine::GameObject* canvas = animatedCanvas.Get();
    if (!canvas) {
        return; // the menu's canvas is the scene's to give; without it the menu never shows
    }
    if (auto* group = canvas->GetComponent<engine::CanvasGroup>()) {
        group->alpha = 0.0f;
        group->interactable = group->blocksRaycasts = false;
    }
    animationComponent = canvas->GetComponent<engine::ClipPlayer>();
}

void MenuQualitySettings::Tick() {
    const CharacterBehaviour* character = characterBehaviour.Get();
    if (!character) {
        return;
    }
    // A panel's free cursor (the sandbox's spawn menu) is no pause: the menu stays away.
    const bool locked = character->IsCursorLocked() || character->IsCursorFreedForPanel();
    if (locked && menuIsEnabled) {
        menuIsEnabled = false;
        Play(animationHide);
    } else if (!locked && !menuIsEnabled) {
        menuIsEnabled = true;
        Play(animationShow);
    }
}

void MenuQualitySettings::Play(const std::shared_ptr<const engine::AnimationClip>& clip) {
    ++clipsPlayed_;
    // A missing clip or player leaves the menu as it is; the state still follows the cursor, so
    // nothing is tried again every frame.
    if (engine::ClipPlayer* player = animationComponent.Get(); player && clip) {
        player->Play(clip);
    }
}

void MenuQualitySettings::SetQuality(int level) {
    SettingsState::Get(GetEngine()).Change([level](GameSettings& settings) { settings.quality = level; });
}

void MenuQualitySettings::Restart() {
    SettingsState::Get(GetEngine()).Flush();
    // From its start: a round paused behind the menu starts running.
    GetEngine().GetTime().SetTimeScale(1.0f);
    GetEngine().GetScenes().ReloadActiveScene();
}

void MenuQualitySettings::Quit() {
    SettingsState::Get(GetEngine()).Flush();
    engine::EngineLog::Info("Quit from the quality menu");
    GetEngine().Quit();
}

} // namespace Vantor::Tessark::Interface
