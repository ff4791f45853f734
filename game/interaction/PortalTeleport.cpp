/*
 * Loads another scene when the player's character walks into the portal's volume. Entering starts
 * a routine that shows the loading screen, fades it in, loads the scene and fades out again, then
 * deactivates the portal. If the scene can't be loaded, the routine ends early with a message, and
 * the portal stays active.
 */
#include "game/interaction/PortalTeleport.h"

#include <algorithm>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace Vantor::Tessark {

std::string PortalTeleport::MissingSceneText(const Language& language, const std::string& sceneName) {
    return UiText(language, "portal.missing", sceneName);
}

void PortalTeleport::OnFirstFrame() {
    // Fades start from the current alpha, so the first one needs a transparent screen.
    if (canvasGroup) {
        canvasGroup->alpha = 0.0f;
    }
}

void PortalTeleport::OnVolumeEnter(engine::Collider& other) {
    engine::GameObject& entering = other.GetGameObject();
    // The tag alone is not enough: the collider's own object must also carry the character
    // component.
    if (entering.GetTag() != "Player" || !entering.GetComponent<CharacterBehaviour>()) {
        return;
    }
    StartRoutine(LoadScene());
}

engine::Routine PortalTeleport::LoadScene() {
    ++runs_;
    if (loadingScreen) {
        loadingScreen->SetActive(true);
    }
    if (sceneText) {
        // A name of the interface texts is shown in the chosen language; a map's own, as written.
        sceneText->text = UiText(SettingsState::Get(GetEngine()).Current().language, displayName);
    }
    // The load is requested only once this fade has finished.
    co_await FadeLoadingScreen(1.0f, fadeDuration);

    engine::SceneManager& scenes = GetEngine().GetScenes();
    const int index = scenes.GetBuildIndex(sceneToLoad);
    // A name outside the build list (negative index) and a load that yields no operation both end
    // in the branch below.
    std::shared_ptr<engine::AsyncOperation> operation = index >= 0 ? scenes.LoadSceneAsync(index) : nullptr;
    if (!operation) {
        // The screen stays up; it says why and offers the way back to the menu.
        engine::EngineLog::Error("Portal \"{}\": no scene \"{}\" in the build list",
                                 GetGameObject().GetName(), sceneToLoad);
        missing_ = true;
        if (missingText) {
            missingText->text =
                MissingSceneText(SettingsState::Get(GetEngine()).Current().language, sceneToLoad);
        }
        if (missingPanel) {
            missingPanel->SetActive(true);
        }
        if (onMissingScene) {
            onMissingScene();
        }
        co_return;
    }
    ++loads_;
    co_await engine::WaitForOperation(operation);

    co_await FadeLoadingScreen(0.0f, fadeDuration);
    GetGameObject().SetActive(false);
}

// Moves alpha linearly from its present value: from 0 to 1 over 2 s, it is 0.25 after 0.5 s. A
// duration of 0 skips the loop, and so the division, and sets the target at once. Without a canvas
// group it still waits out the duration.
engine::Routine PortalTeleport::FadeLoadingScreen(float targetValue, float duration) {
    const float start = canvasGroup ? canvasGroup->alpha : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        if (canvasGroup) {
            canvasGroup->alpha = start + (targetValue - start) * std::clamp(elapsed / duration, 0.0f, 1.0f);
        }
        elapsed += GetEngine().GetTime().DeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends without writing the last step, so the exact target is set here.
    if (canvasGroup) {
        canvasGroup->alpha = targetValue;
    }
}

} // namespace Vantor::Tessark
