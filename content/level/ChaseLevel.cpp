#include "content/level/ChaseLevel.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/bots/HumanTemplate.h"
#include "content/bots/NextbotSkins.h"
#include "content/bots/NextbotTemplate.h"
#include "content/kit/UiKit.h"
#include "content/player/PlayerTemplate.h"
#include "content/skins/PlayerSkins.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPanel.h"
#include "game/character/Character.h"
#include "game/character/CursorLock.h"
#include "game/modes/Level.h"
#include "game/modes/PauseMenu.h"
#include "game/modes/Player.h"
#include "game/modes/TimeGame.h"
#include "game/settings/LocalizedTexts.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};

// The countdown's box stands where the pause menu writes its title: while the menu is open the
// box steps aside (its group goes clear), so the two texts are never drawn one over the other.
class ClearWhilePaused final : public engine::Component {
protected:
    void OnAfterFrame() override {
        if (!menu_) {
            if (engine::GameObject* found = GetEngine().FindObject(PauseMenu::kObjectName)) {
                menu_ = found->GetComponent<PauseMenu>();
            }
        }
        const PauseMenu* menu = menu_.Get();
        if (auto* group = GetComponent<engine::CanvasGroup>()) {
            group->alpha = menu && menu->IsOpen() ? 0.0f : 1.0f;
        }
    }

private:
    engine::Ref<PauseMenu> menu_;
};

engine::GameObject& Panel(engine::Engine& engine, std::string_view name, engine::Transform& canvas,
                          Vec4 colour) {
    engine::GameObject& panel = engine.CreateObject(std::string(name), &canvas);
    panel.AddComponent<engine::RectTransform>().SetStretch();
    panel.AddComponent<engine::Image>().color = colour;
    panel.SetActive(false);
    return panel;
}

// Buttons call the level through a weak reference: a click queued for a level that has gone
// does nothing.
template <class Op> void Bind(engine::Button& button, Level& level, Op op) {
    const engine::Ref<Level> target(&level);
    button.AddListener([target, op] {
        if (Level* live = target.Get()) {
            (live->*op)();
        }
    });
}

// At game over the player stays switched on with the cursor locked for mouse look, so the
// panel's buttons could not be clicked: his cursor lock goes off once the round is over (its
// deactivation frees the cursor). While he is dead it is off with him anyway.
class GameOverCursor final : public engine::Component {
public:
    engine::Ref<Level> level;
    engine::Ref<CursorLock> lock;

protected:
    void OnAfterFrame() override {
        if (level && level->IsGamoverPanl && lock && lock->IsEnabled()) {
            lock->SetEnabled(false);
        }
    }
};

void BuildPanels(engine::Engine& engine, Level& level, int roundSeconds) {
    engine::GameObject& root = engine.CreateObject(std::string(kChasePanelsName));
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortOrder = 10; // over the gameplay panel, under the host's advert overlay
    engine::Transform& at = root.GetTransform();
    auto& texts = root.AddComponent<LocalizedTexts>();
    const auto caption = [](engine::Button& button) -> engine::Text& {
        return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
    };

    // The countdown: a big digit in the middle of the view.
    auto& start = UiElement<engine::Image>(engine, kStartTimerPanelName, at, {0.5f, 0.5f}, {0.0f, 40.0f},
                                           {320.0f, 300.0f});
    start.color = kShade;
    start.raycastTarget = false;
    start.GetGameObject().AddComponent<engine::CanvasGroup>();
    start.GetGameObject().AddComponent<ClearWhilePaused>();
    texts.Add(UiLabel(engine, "Caption", start.GetTransform(), {0.0f, 110.0f}, {320.0f, 50.0f}, "", 32.0f),
              "level.getReady");
    level.TimeTitle = &UiLabel(engine, "Digit", start.GetTransform(), {0.0f, -20.0f}, {320.0f, 210.0f},
                               std::to_string(Level::kCountdownFrom), 190.0f);
    start.GetGameObject().SetActive(false);
    level.StartTimerPanl = &start.GetGameObject();

    // The round clock, top centre.
    auto& clock = UiElement<engine::Image>(engine, kRoundTimerPanelName, at, {0.5f, 1.0f}, {0.0f, -16.0f},
                                           {230.0f, 80.0f});
    clock.color = kShade;
    clock.raycastTarget = false;
    level.RoundTimeTitle = &UiLabel(engine, "Clock", clock.GetTransform(), {0.0f, 0.0f}, {230.0f, 80.0f},
                                    Level::ClockText(roundSeconds), 58.0f);
    clock.GetGameObject().SetActive(false);
    level.RoundTimerPanl = &clock.GetGameObject();

    // The fly-energy gauge, top left: a bar that empties as he flies.
    level.FlyImage = &UiFlyGauge(engine, kFlyGaugeName, at);

    // Respawn after death, for a rewarded video.
    engine::GameObject& respawn = Panel(engine, kRespawnPanelName, at, Vec4(0.25f, 0.0f, 0.0f, 0.7f));
    texts.Add(UiLabel(engine, "Title", respawn.GetTransform(), {0.0f, 110.0f}, {1000.0f, 100.0f}, "", 80.0f),
              "level.died");
    texts.Add(UiLabel(engine, "Hint", respawn.GetTransform(), {0.0f, 30.0f}, {1000.0f, 50.0f}, "", 30.0f),
              "level.diedHint");
    engine::Button& respawnButton =
        UiButton(engine, kRespawnButtonName, respawn.GetTransform(), {0.5f, 0.5f}, {0.0f, -70.0f},
                 {360.0f, 90.0f}, Vec4(0.62f, 0.3f, 0.04f, 0.95f), "", 36.0f);
    texts.Add(caption(respawnButton), "level.respawn");
    Bind(respawnButton, level, &Level::PlayerSpawan);
    level.RespawnPanl = &respawn;

    // Game over: the tally, restart and menu.
    engine::GameObject& over = Panel(engine, kGameOverPanelName, at, Vec4(0.0f, 0.0f, 0.0f, 0.75f));
    // Modal: the touch controls under it take no finger meant for Restart or Menu.
    over.AddComponent<engine::UiPanel>().modal = true;
    texts.Add(UiLabel(engine, "Title", over.GetTransform(), {0.0f, 150.0f}, {1000.0f, 100.0f}, "", 84.0f),
              "level.timesUp");
    auto& tally = UiLabel(engine, "Tally", over.GetTransform(), {0.0f, 45.0f}, {1100.0f, 64.0f}, "", 46.0f);
    tally.color = Vec4(1.0f, 0.85f, 0.3f, 1.0f);
    level.NumNextBottxt = &tally;
    engine::Button& restart =
        UiButton(engine, kRestartButtonName, over.GetTransform(), {0.5f, 0.5f}, {-200.0f, -100.0f},
                 {340.0f, 90.0f}, Vec4(0.15f, 0.48f, 0.2f, 0.95f), "", 36.0f);
    texts.Add(caption(restart), "level.restart");
    Bind(restart, level, &Level::LoadScene);
    engine::Button& toMenu =
        UiButton(engine, kMenuButtonName, over.GetTransform(), {0.5f, 0.5f}, {200.0f, -100.0f},
                 {340.0f, 90.0f}, Vec4(0.2f, 0.4f, 0.75f, 0.95f), "", 36.0f);
    texts.Add(caption(toMenu), "level.menu");
    Bind(toMenu, level, &Level::MenuBtn);
    level.GameOver = &over;
}

// The world pieces of the built-in maps, placed from the player's spawn: he starts in the open
// on both (the middle of the long corridor of the yellow rooms, the open ground of the yard).
void AddBuiltInWorldPieces(std::string_view sceneName, const engine::Transform& spawn,
                           ChaseLevelSetup& pieces) {
    engine::Vec3 forward = spawn.Forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Vec3 right{forward.z, 0.0f, -forward.x};
    const engine::Vec3 floor{spawn.GetPosition().x, 0.0f, spawn.GetPosition().z};
    const float facing = glm::degrees(std::atan2(forward.x, forward.z));
    if (pieces.portals.empty() && sceneName == "yellow_rooms") {
        pieces.portals.push_back({floor - 4.0f * forward, facing, "yard", "portal.yard"});
    }
    if (pieces.switches.empty() && (sceneName == "yellow_rooms" || sceneName == "yard")) {
        pieces.switches.push_back({floor + 2.5f * forward + 1.4f * right, facing + 180.0f});
    }
}

} // namespace

Level& AddChaseLevel(engine::Engine& engine, const ChaseLevelSetup& setup) {
    // The level first: the characters, the player's body too, find it at their creation.
    engine::GameObject& levelObject = engine.CreateObject("Level");
    auto& level = levelObject.AddComponent<Level>();
    level.MovePos = setup.walkPoints;
    level.NextBOtsNum = setup.nextbots;
    level.HummanNum = setup.humans;
    level.TimeLeft = setup.roundSeconds;
    level.NextbotPrefabs = &NextbotTemplate();
    level.Humman = &HumanTemplate(setup.humanLook);
    if (setup.skins.empty()) {
        for (int i = 0; i < kNextbotSkinCount; ++i) {
            level.nextSkins.push_back(NextbotSkin(i));
        }
    } else {
        for (int index : setup.skins) {
            level.nextSkins.push_back(NextbotSkin(index));
        }
    }
    // The player's own skins take some of the round's places (none without them).
    MixPlayerSkins(engine, level.nextSkins, setup.nextbots);
    BuildPanels(engine, level, setup.roundSeconds);

    engine::GameObject& player =
        setup.player ? *setup.player
                     : engine.Instantiate(PlayerTemplate(), setup.playerSpawn,
                                          engine::math::FromEuler({0.0f, setup.playerYaw, 0.0f}));
    level.player = player.GetComponent<Vantor::Tessark::Character>();
    if (auto* body = player.GetComponent<Player>()) {
        // His own panel (on "Player Afterlife") stays hidden: the level's is the one shown.
        if (body->RespawnPanl) {
            body->RespawnPanl->SetActive(false);
        }
        body->RespawnPanl = level.RespawnPanl;
    }
    auto& cursor = levelObject.AddComponent<GameOverCursor>();
    cursor.level = &level;
    cursor.lock = player.GetComponent<CursorLock>();

    ChaseLevelSetup pieces = setup;
    if (const engine::Scene* scene = levelObject.GetScene()) {
        AddBuiltInWorldPieces(scene->GetName(), player.GetTransform(), pieces);
    }
    AddWorldHookup(engine, &level);
    for (const PortalPlacement& portal : pieces.portals) {
        AddPortal(engine, portal);
    }
    for (const ChaseLevelSetup::SwitchPlacement& light : pieces.switches) {
        AddLightSwitch(engine, light.position, light.yaw);
    }

    engine::GameObject& adverts = engine.CreateObject("Time Game");
    adverts.AddComponent<TimeGame>().TargetTime = setup.advertSeconds;
    return level;
}

} // namespace content
