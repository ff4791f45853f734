#include "content/settings/PauseMenuBuilder.h"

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
#include "game/modes/PauseMenu.h"
#include "game/settings/LocalizedTexts.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

// Works only on a button that has a "Label" child carrying a Text, as those from UiButton here do;
// neither lookup is checked, so any other button would dereference null.
engine::Text& Caption(engine::Button& button) {
    return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
}

} // namespace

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
    // Turns a PauseMenu method into a click listener. Each listener holds its own copy of the Ref
    // and looks the menu up at the moment of the click, so it keeps no bare pointer to the menu.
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
    // Five buttons 184 wide, 200 apart: the centres run -400, -200, 0, 200, 400, so the row spans
    // -492 to 492 within its 1000 units. Another entry would need a new start and step to stay
    // centred.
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
    // Yes and No hang from the full-screen question object, not from the box; both are centred on
    // the same point, so the offsets still land inside the box. At 220 wide and 130 either side of
    // the middle they leave 40 units between them.
    engine::Button& yes = UiButton(engine, "Yes", confirm.GetTransform(), {0.5f, 0.5f}, {-130.0f, -60.0f},
                                   {220.0f, 64.0f}, Vec4(0.7f, 0.25f, 0.2f, 0.95f), "", 28.0f);
    yes.AddListener(on(&PauseMenu::Quit));
    texts.Add(Caption(yes), "quit.yes");
    engine::Button& no = UiButton(engine, "No", confirm.GetTransform(), {0.5f, 0.5f}, {130.0f, -60.0f},
                                  {220.0f, 64.0f}, Vec4(0.22f, 0.42f, 0.72f, 0.95f), "", 28.0f);
    // Written out instead of using the helper above because it has a condition: the answer No
    // calls Open again only while the menu still counts as open.
    no.AddListener([owner] {
        if (PauseMenu* live = owner.Get(); live && live->IsOpen()) {
            live->Open(); // back to the menu
        }
    });
    texts.Add(Caption(no), "quit.no");

    // While the player is off: his pause button's stand-in, where his panel has it, and his Esc.
    engine::Button& pause = UiButton(engine, "Pause", root.GetTransform(), {0.0f, 1.0f}, {20.0f, -84.0f},
                                     {150.0f, 76.0f}, Vec4(0.15f, 0.15f, 0.2f, 0.8f), "", 26.0f);
    // The mirror of the No button's test: it acts only while the menu is closed, so a second click
    // on an open menu neither calls ShowPause nor opens it again.
    pause.AddListener([owner] {
        if (PauseMenu* live = owner.Get(); live && !live->IsOpen()) {
            ADManager::Instance(live->GetEngine()).ShowPause();
            live->Open();
        }
    });
    texts.Add(Caption(pause), "pause.button");
    // Starts hidden; PauseMenu gets the object below and is the one to show it.
    pause.GetGameObject().SetActive(false);
    menu.pauseButton = &pause.GetGameObject();
    // Without a key asset there is no "Keys While Off" object and menu.keysWhileOff is left as it
    // was, so its user has to allow for it being unset.
    if (std::shared_ptr<engine::InputActionAsset> keys = PauseMenu::LockCursorKeys(engine)) {
        engine::GameObject& keysObject = engine.CreateObject("Keys While Off", &root.GetTransform());
        // Switched off before PlayerInput is added, so the component has its actions and its
        // connection by the time the object is first turned on.
        keysObject.SetActive(false);
        auto& input = keysObject.AddComponent<engine::PlayerInput>();
        input.actions = std::move(keys);
        input.Connect("Lock Cursor", menu, &PauseMenu::OnLockCursorWhileOff);
        menu.keysWhileOff = &keysObject;
    }

    // The menu needs all three references before it can open, so they are set here, once the
    // settings screen exists too. The settings screen comes back already inactive; the other two
    // are hidden just below.
    menu.shade = &shade;
    menu.confirm = &confirm;
    menu.settingsScreen = &AddSettingsScreen(engine, root);
    shade.SetActive(false);
    confirm.SetActive(false);
    return root;
}

} // namespace content
