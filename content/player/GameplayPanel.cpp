#include "content/player/GameplayPanel.h"

#include "content/hud/HudCanvas.h"
#include "content/kit/UiKit.h"
#include "content/settings/PauseMenuBuilder.h"
#include "engine/core/Engine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/care/Palette.h"
#include "game/character/Character.h"
#include "game/character/PlayerSettings.h"
#include "game/host/ADManager.h"
#include "game/hud/CanvasSpawner.h"
#include "game/modes/PauseMenu.h"
#include "game/settings/LocalizedTexts.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

// The store's one notice that progress cannot be saved (a read-only or locked save file), shown
// across the top of the view for a while: the player must know before buying anything.
class SaveNotice final : public engine::Component {
public:
    static constexpr float kShownFor = 8.0f; // seconds of real time, paused or not
    engine::Ref<engine::Text> label;

protected:
    void OnAfterFrame() override {
        if (!label) {
            return;
        }
        if (shownFor_ > 0.0f) {
            shownFor_ -= GetEngine().GetTime().UnscaledDeltaTime();
            if (shownFor_ <= 0.0f) {
                label->GetGameObject().SetActive(false);
            }
            return;
        }
        engine::KeyValueStore& store = engine::PlatformServices::Get(GetEngine()).Store();
        if (store.CanSave()) {
            return; // the usual case: nothing to say, nothing allocated
        }
        std::string notice = store.TakeSaveNotice();
        if (notice.empty()) {
            return;
        }
        label->text =
            UiText(SettingsState::Get(GetEngine()).Current().language, "gameplay.saveNotice", notice);
        label->color = HudColour(GetEngine(), HudRole::Warning);
        label->GetGameObject().SetActive(true);
        shownFor_ = kShownFor;
    }

private:
    float shownFor_ = 0.0f;
};

// The paid buttons: 76 canvas units tall (a finger's 7 mm on a 6.5-inch phone at every scale
// this canvas takes), dark enough for white captions at 4.5:1.
constexpr Vec2 kPaidSize{230.0f, 76.0f};

engine::GameObject& PaidControl(engine::Engine& engine, engine::Transform& canvas, const char* name,
                                const char* caption, Vec2 position, std::function<void()> onClick) {
    engine::Button& button = Localize(UiButton(engine, name, canvas, {1.0f, 0.0f}, position, kPaidSize,
                                               Vec4(0.62f, 0.3f, 0.04f, 0.95f), "", 26.0f),
                                      caption);
    button.AddListener(std::move(onClick));
    return button.GetGameObject();
}

// The paid buttons sit at the lower right, over the weapon box, where a desktop player looks;
// that is where the touch controls' column is, so with the touch controls up they move to the
// upper left, under the pause button.
class PaidControlsPlace final : public engine::Component {
public:
    engine::Ref<engine::GameObject> touchControls;
    engine::Ref<engine::RectTransform> weapon, reload;

protected:
    void OnFrame() override {
        // The player's touch controls are made after this panel, beside it.
        const engine::Transform* player = GetTransform().GetParent();
        if (!touchControls && player) {
            if (const engine::Transform* found = player->Find("Touch Controls")) {
                touchControls = &found->GetGameObject();
            }
        }
        const engine::GameObject* touch = touchControls.Get();
        const bool touchShown = touch && touch->IsActiveInHierarchy();
        if (touchShown == placedForTouch_ || !weapon || !reload) {
            return;
        }
        placedForTouch_ = touchShown;
        if (touchShown) {
            weapon->SetAnchored({0.0f, 1.0f}, {20.0f, -184.0f}, kPaidSize);
            reload->SetAnchored({0.0f, 1.0f}, {20.0f, -272.0f}, kPaidSize);
        } else {
            weapon->SetAnchored({1.0f, 0.0f}, kWeaponAtLowerRight, kPaidSize);
            reload->SetAnchored({1.0f, 0.0f}, kReloadAtLowerRight, kPaidSize);
        }
    }

public:
    static constexpr Vec2 kWeaponAtLowerRight{-16.0f, 248.0f};
    static constexpr Vec2 kReloadAtLowerRight{-16.0f, 164.0f};

private:
    bool placedForTouch_ = false;
};

} // namespace

engine::GameObject& BuildGameplayPanel(engine::GameObject& player, Vantor::Tessark::Character& character) {
    engine::Engine& engine = player.GetEngine();
    engine::GameObject& root = engine.CreateObject("Gameplay Panel", &player.GetTransform());
    root.AddComponent<engine::Canvas>().referenceResolution = {1280.0f, 720.0f};
    engine::Transform& canvas = root.GetTransform();

    // The display over the view (crosshair, weapon and count, tutorial, quality menu), made when
    // the player is created; it goes dark with him.
    player.AddComponent<CanvasSpawner>().canvasPrefab = &HudCanvasTemplate();

    auto& notice = UiElement<engine::Text>(engine, "Save Notice", canvas, {0.5f, 1.0f}, {0.0f, -40.0f},
                                           {1200.0f, 40.0f});
    notice.fontSize = 26.0f;
    notice.alignment = engine::Text::Align::MiddleCenter;
    notice.color = Vec4(1.0f, 0.85f, 0.3f, 1.0f);
    notice.raycastTarget = false;
    notice.GetGameObject().SetActive(false);
    root.AddComponent<SaveNotice>().label = &notice;

    engine::Ref<Vantor::Tessark::Character> owner(&character);
    engine::GameObject& weapon = PaidControl(engine, canvas, "Ads", "gameplay.videoWeapon",
                                             PaidControlsPlace::kWeaponAtLowerRight, [owner] {
                                                 if (owner) {
                                                     owner->AdsRanmanWeapon();
                                                 }
                                             });
    engine::GameObject& reload = PaidControl(engine, canvas, "Hard", "gameplay.videoReload",
                                             PaidControlsPlace::kReloadAtLowerRight, [owner] {
                                                 if (owner) {
                                                     owner->AdsReload();
                                                 }
                                             });
    auto& place = root.AddComponent<PaidControlsPlace>();
    place.weapon = weapon.GetComponent<engine::RectTransform>();
    place.reload = reload.GetComponent<engine::RectTransform>();

    root.AddComponent<PlayerSettings>().character = &character;
    // The pause menu, and a button that opens it for a player without Esc (a phone): the host
    // hears of it too, as it shows its own pause page.
    engine::Ref<PauseMenu> menu = BuildPauseMenu(engine, character).GetComponent<PauseMenu>();
    // 76 canvas units tall: a finger's 7 mm on a 6.5-inch phone at every scale this canvas takes.
    engine::Button& pause = UiButton(engine, "Pause", canvas, {0.0f, 1.0f}, {20.0f, -84.0f}, {150.0f, 76.0f},
                                     Vec4(0.15f, 0.15f, 0.2f, 0.8f), "", 26.0f);
    pause.AddListener([menu] {
        if (PauseMenu* live = menu.Get(); live && !live->IsOpen()) {
            ADManager::Instance(live->GetEngine()).ShowPause();
            live->Open();
        }
    });
    Localize(pause, "pause.button");
    return root;
}

} // namespace content
