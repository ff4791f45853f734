#include "content/settings/PauseMenu.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/kit/UiKit.h"
#include "content/settings/SettingsScreen.h"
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
#include "game/settings/LocalizedTexts.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

engine::Text& Caption(engine::Button& button) {
    return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
}

// The player's "Lock Cursor" alone, as his keys are now: a map of its own, since switching the
// player off switches his map off with him, and with no other action, so nothing else is heard
// twice.
std::shared_ptr<engine::InputActionAsset> LockCursorKeys(engine::Engine& engine) {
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

} // namespace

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
    ShowSettingsScreen(*settingsScreen);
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
        if (inside && settingsScreen && SettingsScreenTookEsc(*settingsScreen)) {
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

engine::GameObject& BuildPauseMenu(engine::Engine& engine, Vantor::Tessark::Character& character) {
    engine::GameObject& root = engine.CreateObject(PauseMenu::kObjectName);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortOrder = 50; // over the level's panels, under the host's advert overlay
    canvas.screenMatch = engine::Canvas::ScreenMatch::Expand; // all of 1280x720 on every shape
    auto& menu = root.AddComponent<PauseMenu>();
    menu.character = &character;
    auto& texts = root.AddComponent<LocalizedTexts>();
    engine::Ref<PauseMenu> owner(&menu);
    const auto on = [owner](void (PauseMenu::*action)()) {
        return [owner, action] {
            if (PauseMenu* live = owner.Get()) {
                (live->*action)();
            }
        };
    };

    // The view stays visible, shaded; the shade lets clicks through, so a click into the view
    // resumes as it always did (CursorLock), while the buttons catch theirs.
    engine::GameObject& shade = engine.CreateObject("Shade", &root.GetTransform());
    shade.AddComponent<engine::RectTransform>().SetStretch();
    auto& dim = shade.AddComponent<engine::Image>();
    dim.color = Vec4(0.0f, 0.0f, 0.0f, 0.45f);
    dim.raycastTarget = false;
    // Modal: the level's buttons under it (the paid "Weapon" under "Quit") take nothing.
    shade.AddComponent<engine::UiPanel>().modal = true;
    auto& title = UiElement<engine::Text>(engine, "Title", shade.GetTransform(), {0.5f, 0.5f}, {0.0f, 40.0f},
                                          {900.0f, 90.0f});
    title.fontSize = 80.0f;
    title.alignment = engine::Text::Align::MiddleCenter;
    texts.Add(title, "pause.title");
    auto& hint = UiElement<engine::Text>(engine, "Hint", shade.GetTransform(), {0.5f, 0.5f}, {0.0f, -40.0f},
                                         {900.0f, 44.0f});
    hint.fontSize = 30.0f;
    hint.alignment = engine::Text::Align::MiddleCenter;
    texts.Add(hint, "pause.hint");

    // A row of buttons in the lower part of the view, clear of the middle (the click that
    // resumes) and of the paid controls at the lower right.
    engine::GameObject& buttons = engine.CreateObject("Buttons", &shade.GetTransform());
    buttons.AddComponent<engine::RectTransform>().SetAnchored({0.5f, 0.0f}, {0.0f, 210.0f}, {1000.0f, 72.0f});
    struct Entry {
        const char* name;
        const char* text;
        Vec4 colour;
        void (PauseMenu::*action)();
    };
    const Entry entries[] = {
        {"Resume", "pause.resume", Vec4(0.15f, 0.48f, 0.22f, 0.95f), &PauseMenu::Resume},
        {"Settings", "pause.settings", Vec4(0.22f, 0.42f, 0.72f, 0.95f), &PauseMenu::ShowSettings},
        {"Restart", "pause.restart", Vec4(0.22f, 0.42f, 0.72f, 0.95f), &PauseMenu::Restart},
        {"Menu", "pause.menu", Vec4(0.22f, 0.42f, 0.72f, 0.95f), &PauseMenu::ToMenu},
        {"Quit", "pause.quit", Vec4(0.7f, 0.25f, 0.2f, 0.95f), &PauseMenu::AskQuit},
    };
    float x = -400.0f;
    for (const Entry& entry : entries) {
        engine::Button& button = UiButton(engine, entry.name, buttons.GetTransform(), {0.5f, 0.5f}, {x, 0.0f},
                                          {184.0f, 76.0f}, entry.colour, "", 28.0f);
        button.AddListener(on(entry.action));
        texts.Add(Caption(button), entry.text);
        x += 200.0f;
    }

    // The question before quitting; it catches every click while it is up.
    engine::GameObject& confirm = engine.CreateObject("Confirm", &root.GetTransform());
    confirm.AddComponent<engine::RectTransform>().SetStretch();
    confirm.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    confirm.AddComponent<engine::UiPanel>().modal = true;
    auto& box = UiElement<engine::Image>(engine, "Box", confirm.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                         {620.0f, 260.0f});
    box.color = Vec4(0.08f, 0.09f, 0.12f, 0.97f);
    auto& question = UiElement<engine::Text>(engine, "Question", box.GetTransform(), {0.5f, 1.0f},
                                             {0.0f, -30.0f}, {580.0f, 70.0f});
    question.fontSize = 38.0f;
    question.alignment = engine::Text::Align::MiddleCenter;
    texts.Add(question, "quit.question");
    engine::Button& yes = UiButton(engine, "Yes", confirm.GetTransform(), {0.5f, 0.5f}, {-130.0f, -60.0f},
                                   {220.0f, 64.0f}, Vec4(0.7f, 0.25f, 0.2f, 0.95f), "", 28.0f);
    yes.AddListener(on(&PauseMenu::Quit));
    texts.Add(Caption(yes), "quit.yes");
    engine::Button& no = UiButton(engine, "No", confirm.GetTransform(), {0.5f, 0.5f}, {130.0f, -60.0f},
                                  {220.0f, 64.0f}, Vec4(0.22f, 0.42f, 0.72f, 0.95f), "", 28.0f);
    no.AddListener([owner] {
        if (PauseMenu* live = owner.Get(); live && live->IsOpen()) {
            live->Open(); // back to the menu
        }
    });
    texts.Add(Caption(no), "quit.no");

    // While the player is off: his pause button's stand-in, where his panel has it, and his Esc.
    engine::Button& pause = UiButton(engine, "Pause", root.GetTransform(), {0.0f, 1.0f}, {20.0f, -84.0f},
                                     {150.0f, 76.0f}, Vec4(0.15f, 0.15f, 0.2f, 0.8f), "", 26.0f);
    pause.AddListener([owner] {
        if (PauseMenu* live = owner.Get(); live && !live->IsOpen()) {
            ADManager::Instance(live->GetEngine()).ShowPause();
            live->Open();
        }
    });
    texts.Add(Caption(pause), "pause.button");
    pause.GetGameObject().SetActive(false);
    menu.pauseButton = &pause.GetGameObject();
    if (std::shared_ptr<engine::InputActionAsset> keys = LockCursorKeys(engine)) {
        engine::GameObject& keysObject = engine.CreateObject("Keys While Off", &root.GetTransform());
        keysObject.SetActive(false);
        auto& input = keysObject.AddComponent<engine::PlayerInput>();
        input.actions = std::move(keys);
        input.Connect("Lock Cursor", menu, &PauseMenu::OnLockCursorWhileOff);
        menu.keysWhileOff = &keysObject;
    }

    menu.shade = &shade;
    menu.confirm = &confirm;
    menu.settingsScreen = &AddSettingsScreen(engine, root);
    shade.SetActive(false);
    confirm.SetActive(false);
    return root;
}

} // namespace content
