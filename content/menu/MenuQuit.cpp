/*
 * Turns Esc and the menu's buttons into the quit question. OnFrame spots a fresh press by
 * comparing the key with escWasDown_, then closes the question if it is up, or opens it when
 * nothing in others is active.
 */
#include "content/menu/MenuQuit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/SettingsState.h"

namespace content {

namespace {

bool EscapeDown(engine::Engine& engine) {
    for (engine::InputDevice* device : engine::InputSystem::Get(engine).GetDevices()) {
        if (device->MatchesLayout("Keyboard")) {
            if (const engine::InputControl* esc = device->FindControl("escape");
                esc && esc->value.x >= 0.5f) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void MenuQuit::Ask() {
    if (question) {
        question->SetActive(true);
    }
}

void MenuQuit::Close() {
    if (question) {
        question->SetActive(false);
    }
}

void MenuQuit::Quit() {
    // Flushed before the engine is told to stop, so the settings go first.
    SettingsState::Get(GetEngine()).Flush();
    engine::EngineLog::Info("Quit from the menu");
    GetEngine().Quit();
}

void MenuQuit::OnFrame() {
    const bool down = EscapeDown(GetEngine());
    const bool pressed = down && !escWasDown_;
    // Stored before any early return: a press that another panel used, or that found something
    // open, is then spent, and holding the key on cannot count as a new press a frame later.
    escWasDown_ = down;
    // An Esc that closed a pop-up (the question among them) has done its work.
    if (!pressed || !question || engine::UiSystem::Get(GetEngine()).EscapeClosedPanelThisFrame()) {
        return;
    }
    if (question->IsActiveSelf()) {
        Close();
        return;
    }
    const bool otherOpen =
        std::any_of(others.begin(), others.end(),
                    [](const engine::Ref<engine::GameObject>& o) { return o && o->IsActiveInHierarchy(); });
    if (!otherOpen) {
        Ask();
    }
}

} // namespace content
