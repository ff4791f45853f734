#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/settings/GameSettings.h"

namespace engine {
class CanvasGroup;
class Collider;
class GameObject;
class Text;
} // namespace engine

namespace Vantor::Tessark {

// A trigger volume that takes the player to another scene: when he walks in, the loading
// screen fades in over `fadeDuration` seconds of game time with `displayName` on it, the scene
// named `sceneToLoad` loads in the background and replaces the running ones, and (should the
// portal outlive the change) the screen fades out and the portal switches itself off. Every
// entry starts a run of its own.
//
// Only the player counts: an object tagged "Player" that is a player character (the humans of a
// chase round carry the tag too, and one walking in must not take the player away).
//
// A scene that is not in the build leaves the loading screen up, as before, but says so on it
// (`missingText` gets the message and `missingPanel` is shown, which holds a way back to the
// menu) and logs an error; `onMissingScene` then runs, for the scene to free the cursor.
class PortalTeleport : public engine::Component {
public:
    std::string displayName;
    std::string sceneToLoad;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> sceneText;
    float fadeDuration = 1.0f; // seconds, each way
    engine::Ref<engine::GameObject> missingPanel;
    engine::Ref<engine::Text> missingText;
    std::function<void()> onMissingScene;

    // Runs started, and loads begun, since the scene began (the trace and the tests read them).
    int GetRuns() const { return runs_; }
    int GetLoads() const { return loads_; }
    bool IsMissingScene() const { return missing_; }

    static std::string MissingSceneText(const Language& language, const std::string& sceneName);

    engine::Routine LoadScene();
    engine::Routine FadeLoadingScreen(float targetValue, float duration);

protected:
    void OnFirstFrame() override;
    void OnVolumeEnter(engine::Collider& other) override;

private:
    int runs_ = 0;
    int loads_ = 0;
    bool missing_ = false;
};

} // namespace Vantor::Tessark
