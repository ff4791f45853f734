#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class InputActionAsset;
class InputActionContext;
} // namespace engine

namespace Vantor::Tessark {
class Character;
}

namespace content {

// The pause menu of a level, a root object "Pause Menu" with its own canvas over the level's
// panels. It opens when the character's "Lock Cursor" (Esc, P, the gamepad's start) frees the
// cursor, from the gameplay panel's pause button, or when the host sends "Pause" to "Pause Menu"
// (the app went to the background). Open, it stops game time and remembers the time scale it
// found and silences the sounds; "Resume" (or Esc, or a click into the view around the menu) puts that scale
// back and takes the cursor again. "Restart" reloads the running scene and "Menu" loads build index 0, both
// at time scale 1; "Quit" asks first. Esc inside the settings screen or the question goes back to the menu.
// While the player is switched off (dead, or driving) his keys and his panel's pause button are
// off with him: the menu then hears "Lock Cursor" itself and shows its own "Pause" button.
// Paths: "Pause Menu/Shade/Buttons/{Resume,Settings,Restart,Menu,Quit}", "Pause Menu/Confirm/{Yes,No}",
// "Pause Menu/Pause" (while the player is switched off), "Pause Menu/Settings Screen/..." (see
// SettingsScreen.h).
class PauseMenu : public engine::Component {
public:
    static constexpr const char* kObjectName = "Pause Menu";

    // The player's "Lock Cursor" alone, as his keys are now: a map of its own, since switching the
    // player off switches his map off with him, and with no other action, so nothing else is heard
    // twice. None when the player's map cannot be copied.
    static std::shared_ptr<engine::InputActionAsset> LockCursorKeys(engine::Engine& engine);

    engine::Ref<Vantor::Tessark::Character> character;
    engine::Ref<engine::GameObject> shade, confirm, settingsScreen;
    // Shown while the player is switched off: the pause button and the object whose keys are on.
    engine::Ref<engine::GameObject> pauseButton, keysWhileOff;

    bool IsOpen() const { return open_; }
    float FoundTimeScale() const { return foundScale_; }

    // What the buttons do.
    void Open();
    void Resume();
    void Restart();
    void ToMenu();
    void AskQuit();
    void Quit();
    void ShowSettings();
    // "Lock Cursor" while the player is switched off (the keys of `keysWhileOff`).
    void OnLockCursorWhileOff(const engine::InputActionContext& context);

protected:
    void OnCreate() override;
    void OnAfterFrame() override;
    void OnDeactivate() override;

private:
    void FreeCursor();
    void Mute(bool muted);
    void ShowOnly(engine::GameObject* shown);
    void Leave();
    bool PlayerActive() const;

    bool open_ = false;
    bool leaving_ = false;         // a scene change or quit is under way: no more clicks count
    bool wasLocked_ = true;        // the character's cursor flag last frame
    bool escapedWhileOff_ = false; // "Lock Cursor" pressed this frame while the player was off
    float foundScale_ = 1.0f;
};

} // namespace content
