#include "game/modes/PauseMenu.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPanel.h"
#include "game/character/Character.h"
#include "game/host/ADManager.h"
#include "game/input/IA_Player.h"
#include "game/settings/SettingsScreenBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

std::shared_ptr<engine::InputActionAsset> PauseMenu::LockCursorKeys(engine::Engine& engine) {
    nlohmann::ordered_json document = IA_Player::PlayerAsset(engine)->ToJsonValue();
    for (auto& map : document["maps"]) {
        const auto other = [](const nlohmann::ordered_json& entry) {
            return entry.value("name", "") != "Lock Cursor" && entry.value("action", "") != "Lock Cursor";
        };
        for (const char* list : {"actions", "bindings"}) {
            auto& entries = map[list];
            nlohmann::ordered_json kept = nlohmann::ordered_json::array();
            for (auto& entry : entries) {
                if (!other(entry)) {
                    kept.push_back(entry);
                }
            }
            entries = std::move(kept);
        }
    }
    auto loaded = engine::InputActionAsset::FromJson(document.dump(), "pause keys");
    return loaded.asset ? std::shared_ptr<engine::InputActionAsset>(std::move(loaded.asset)) : nullptr;
}

void PauseMenu::OnCreate() {
    // The host's own pause (the app sent to the background, a call coming in).
    RegisterMessageHandler("Pause", [this](const std::string&) { Open(); });
}

bool PauseMenu::PlayerActive() const {
    const Vantor::Tessark::Character* player = character.Get();
    return player && player->GetGameObject().IsActiveInHierarchy();
}

void PauseMenu::FreeCursor() {
    // The character's flag is its own; its "Lock Cursor" handler is the way to turn it. Switched
    // off, he holds no cursor (CursorLock let it go) and his flag waits for his return.
    if (Vantor::Tessark::Character* player = character.Get();
        player && PlayerActive() && player->IsCursorLocked()) {
        engine::InputActionContext toggle;
        toggle.phase = engine::InputActionPhase::Performed;
        player->OnLockCursor(toggle);
    }
    wasLocked_ = false;
}

void PauseMenu::ShowOnly(engine::GameObject* shown) {
    for (engine::GameObject* part : {shade.Get(), confirm.Get(), settingsScreen.Get()}) {
        if (part) {
            part->SetActive(part == shown);
        }
    }
}

// The round's sounds are silent while paused; the run's own audio system, if it has one.
void PauseMenu::Mute(bool muted) {
    if (auto* audio = GetEngine().GetSystem<engine::AudioSystem>()) {
        audio->SetMuted(muted);
    }
}

void PauseMenu::Open() {
    if (leaving_ || !character) {
        return; // between scenes
    }
    FreeCursor();
    if (open_) {
        ShowOnly(shade.Get());
        return;
    }
    open_ = true;
    engine::Time& time = GetEngine().GetTime();
    foundScale_ = time.TimeScale();
    time.SetTimeScale(0.0f);
    Mute(true);
    ShowOnly(shade.Get());
}

void PauseMenu::Resume() {
    if (!open_ || leaving_) {
        return;
    }
    open_ = false;
    ShowOnly(nullptr);
    GetEngine().GetTime().SetTimeScale(foundScale_);
    Mute(false);
    if (Vantor::Tessark::Character* player = character.Get()) {
        player->LockCursor();
    }
    wasLocked_ = true;
    SettingsState::Get(GetEngine()).Flush();
}

void PauseMenu::Leave() {
    leaving_ = true;
    open_ = false;
    GetEngine().GetTime().SetTimeScale(1.0f);
    Mute(false);
    SettingsState::Get(GetEngine()).Flush();
}

void PauseMenu::Restart() {
    if (!open_ || leaving_) {
        return;
    }
    Leave();
    GetEngine().GetScenes().ReloadActiveScene();
}

void PauseMenu::ToMenu() {
    if (!open_ || leaving_) {
        return;
    }
    Leave();
    GetEngine().GetScenes().LoadScene(0);
}

void PauseMenu::AskQuit() {
    if (open_ && !leaving_) {
        ShowOnly(confirm.Get());
    }
}

void PauseMenu::Quit() {
    if (!open_ || leaving_) {
        return;
    }
    Leave();
    engine::EngineLog::Info("Quit from the pause menu");
    GetEngine().Quit();
}

void PauseMenu::ShowSettings() {
    if (!open_ || leaving_ || !settingsScreen) {
        return;
    }
    ShowOnly(nullptr);
    if (auto* screen = settingsScreen->GetComponent<SettingsScreenBehaviour>()) {
        screen->ShowScreen();
    }
}

void PauseMenu::OnLockCursorWhileOff(const engine::InputActionContext& context) {
    if (context.phase == engine::InputActionPhase::Performed && !PlayerActive()) {
        escapedWhileOff_ = true;
    }
}

void PauseMenu::OnAfterFrame() {
    Vantor::Tessark::Character* player = character.Get();
    if (!player || leaving_) {
        return;
    }
    const bool active = PlayerActive();
    const bool escaped = std::exchange(escapedWhileOff_, false);
    // Switched on from here, so the keys are heard from the next frame: the player went off
    // during this one.
    if (keysWhileOff && keysWhileOff->IsActiveSelf() == active) {
        // His keys as they are now (the player may have rebound them since the last time).
        auto* input = keysWhileOff->GetComponent<engine::PlayerInput>();
        if (std::shared_ptr<engine::InputActionAsset> keys = active ? nullptr : LockCursorKeys(GetEngine());
            input && keys) {
            input->actions = std::move(keys);
        }
        keysWhileOff->SetActive(!active);
    }
    if (pauseButton && pauseButton->IsActiveSelf() != (!active && !open_)) {
        pauseButton->SetActive(!active && !open_);
    }
    // The character's flag turns only while he is on; off, the menu's own keys stand for it.
    const bool locked = active && player->IsCursorLocked();
    if (!open_) {
        // A cursor freed for a panel of the level is not a pause.
        if (active ? (wasLocked_ && !locked && !player->IsCursorFreedForPanel()) : escaped) {
            Open();
        }
        wasLocked_ = active ? locked : wasLocked_;
        return;
    }
    const bool inside =
        (settingsScreen && settingsScreen->IsActiveSelf()) || (confirm && confirm->IsActiveSelf());
    if (active ? locked : escaped) {
        // Esc again (or a click into the view around the menu): back out one level.
        const auto* screen =
            settingsScreen ? settingsScreen->GetComponent<SettingsScreenBehaviour>() : nullptr;
        if (inside && screen && screen->TookEscThisFrame()) {
            FreeCursor(); // the controls page went back a step by itself
        } else if (inside) {
            FreeCursor();
            ShowOnly(shade.Get());
        } else {
            Resume();
        }
        return;
    }
    // The settings screen's "Back" hides it: the menu comes back.
    if (!inside && shade && !shade->IsActiveSelf()) {
        ShowOnly(shade.Get());
    }
    wasLocked_ = locked;
}

void PauseMenu::OnDeactivate() {
    // The level goes away while paused (a level's own button, the player's death): the game must
    // not stay frozen, unless someone else has set the time scale since.
    if (open_ && !leaving_ && GetEngine().GetTime().TimeScale() == 0.0f) {
        GetEngine().GetTime().SetTimeScale(foundScale_);
    }
    if (open_) {
        Mute(false);
    }
    open_ = false;
}

} // namespace content
