/*
 * Assembles the interactive pieces of a level: a hookup that joins the player's input to
 * interaction and time control, a portal gate with its own loading screen, and a light switch.
 * Each Add function creates the objects, wires the pointers between them and returns the main
 * component. None of them needs the player while building: the hookup looks for the character on
 * its first frame, and the portal's callback does so when it runs. The interactable layer ties the
 * parts together, since the probe given to the player searches that layer and the switch is placed
 * on it.
 */
#include "content/world/WorldPieces.h"

#include <memory>
#include <string>

#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/character/CursorLock.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/interaction/Interactor.h"
#include "game/interaction/PortalTeleport.h"
#include "game/modes/Level.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"
#include "game/world/TimeHandler.h"
#include "game/world/WorldTrace.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Vantor::Tessark::Interactor;
using Vantor::Tessark::PortalTeleport;
using Vantor::Tessark::TimeHandler;

// The renderer shares ownership of mesh and material. A material handed to several renderers stays
// one object, so editing it changes the look of them all.
engine::MeshRenderer& AddLook(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = std::move(material);
    return renderer;
}

std::shared_ptr<engine::Material> Glow(Vec4 colour) {
    auto material = engine::Material::Make(colour, false);
    material->fog = false;
    // Any alpha below 1 switches on blending and draws both faces, so a thin sheet is visible from
    // either side. The portal's veil at 0.55 takes this path, while the lamps at 1.0 stay opaque.
    if (colour.a < 1.0f) {
        material->alpha = engine::Material::Alpha::Blend;
        material->twoSided = true;
    }
    return material;
}

// One material serves every switch. Show exchanges the lamp's pointer between this and LampOff and
// leaves the colours alone, so a press affects just its own lamp.
const std::shared_ptr<engine::Material>& LampOn() {
    static const std::shared_ptr<engine::Material> material = Glow({0.3f, 1.0f, 0.35f, 1.0f});
    return material;
}

const std::shared_ptr<engine::Material>& LampOff() {
    static const std::shared_ptr<engine::Material> material = Glow({0.45f, 0.06f, 0.05f, 1.0f});
    return material;
}

// A solid box placed in `parent`'s own axes (the scene kit's boxes take world placements).
engine::GameObject& Part(engine::Engine& engine, const std::string& name, Vec3 localCentre, Vec3 size,
                         Vec3 rgb, engine::Transform& parent) {
    // The box is created with a zero placement, then given its real position and rotation in the
    // parent's axes. Without the two calls that follow, the parts of a turned gate would not line
    // up with it.
    engine::GameObject& box = AddStaticBox(engine, name, Vec3(0.0f), size, rgb, Vec3(0.0f), &parent);
    box.GetTransform().SetLocalPosition(localCentre);
    box.GetTransform().SetLocalRotation(engine::math::kIdentity);
    return box;
}

} // namespace

// Brings the engine's clock in line with the handler's starting state: 0 when paused, otherwise
// its current speed. With no handler the clock is left alone.
void WorldHookup::OnCreate() {
    if (const TimeHandler* time = timeHandler.Get()) {
        GetEngine().GetTime().SetTimeScale(time->paused ? 0.0f : time->current);
    }
}

// Needs the services, a player character and its PlayerInput. If one is missing it logs a warning
// and returns before anything is connected, so neither interaction nor the time keys work in that
// level.
void WorldHookup::OnFirstFrame() {
    Vantor::Tessark::ServiceLocator* services = Vantor::Tessark::ServiceLocator::Current(GetEngine());
    Vantor::Tessark::CharacterBehaviour* character =
        services ? services->Get<Vantor::Tessark::IGameModeService>().GetPlayerCharacter().Get() : nullptr;
    if (!character) {
        engine::EngineLog::Warning("WorldHookup: no player to give an interactor to");
        return;
    }
    engine::GameObject& player = character->GetGameObject();
    auto* input = player.GetComponent<engine::PlayerInput>();
    if (!input) {
        engine::EngineLog::Warning("WorldHookup: the player has no PlayerInput");
        return;
    }
    // An Interactor that is already on the player keeps its own mask, radius and origin; only one
    // added here is configured. Without a world camera its origin is not set.
    Interactor* probe = player.GetComponent<Interactor>();
    if (!probe) {
        probe = &player.AddComponent<Interactor>();
        probe->mask = 1u << kInteractableLayer;
        probe->radius = kPlayerProbeRadius;
        if (const engine::Camera* camera = character->GetCameraWorld().Get()) {
            probe->interactor = &camera->GetGameObject();
        }
    }
    interactor = probe;
    Vantor::Tessark::WorldTrace::Get(GetEngine()).Track(*probe);

    // The connection table is read when the input is switched on, so it goes off for the
    // additions (nothing is held yet at the first frame).
    const bool wasEnabled = input->IsEnabled();
    input->SetEnabled(false);
    input->Connect("Interact", *probe, &Interactor::TryInteract);
    // The handlers are stored in the player's input, which can outlive this object. They hold a
    // Ref and test it on each call, where a captured `this` could dangle.
    const engine::Ref<WorldHookup> self(this);
    using Handler = void (TimeHandler::*)(const engine::InputActionContext&);
    // Wraps a TimeHandler method in a callback that decides at press time whether to pass the
    // input on. Presses are dropped once the hookup is gone or while the level's IsGamoverPanl is
    // set; with no level that second test is skipped.
    const auto speed = [self](Handler handler) {
        return [self, handler](const engine::InputActionContext& context) {
            const WorldHookup* hookup = self.Get();
            if (!hookup || (hookup->level && hookup->level->IsGamoverPanl)) {
                return;
            }
            if (TimeHandler* time = hookup->timeHandler.Get()) {
                (time->*handler)(context);
            }
        };
    };
    input->AddHandler("Time Speed Up", speed(&TimeHandler::OnIncrease));
    input->AddHandler("Time Speed Down", speed(&TimeHandler::OnDecrease));
    input->AddHandler("Time Speed Toggle", speed(&TimeHandler::OnToggle));
    // Restores the earlier state and does not simply switch on, so an input that was disabled
    // before stays disabled.
    input->SetEnabled(wasEnabled);
}

// Makes the prompt, and the lamp and lever where they are set, agree with the starting value of
// `on` before the first press.
void LightSwitch::OnCreate() {
    Show();
}

// The state flips before Show runs, because the prompt, lamp and lever are all derived from `on`.
// Who pressed makes no difference.
void LightSwitch::Interact(engine::GameObject&) {
    on = !on;
    ++presses_;
    Show();
}

// Names what the next press will do, not the present state: a lit switch offers to turn off. The
// language is read on each call.
std::string LightSwitch::GetInteractionText() const {
    return std::string(
        UiText(SettingsState::Get(GetEngine()).Current().language, on ? kTurnOffText : kTurnOnText));
}

// The one place where `on` becomes visible, so code that changes `on` must call it afterwards. A
// missing lamp or lever is skipped.
void LightSwitch::Show() {
    interactionText = GetInteractionText();
    if (lamp) {
        lamp->material = on ? LampOn() : LampOff();
    }
    if (lever) {
        // The two positions are 35 degrees either side of upright, a swing of 70 degrees in all.
        lever->GetTransform().SetLocalRotation(engine::math::FromEuler({0.0f, 0.0f, on ? -35.0f : 35.0f}));
    }
}

// The level may be null; the time keys then work without the game-over test. The TimeHandler sits
// on the hookup's own object, so the two share a lifetime.
WorldHookup& AddWorldHookup(engine::Engine& engine, Level* level) {
    engine::GameObject& object = engine.CreateObject("World Hookup");
    auto& hookup = object.AddComponent<WorldHookup>();
    hookup.level = level;
    hookup.timeHandler = &object.AddComponent<TimeHandler>();
    Vantor::Tessark::WorldTrace::Get(engine).Track(*hookup.timeHandler);
    return hookup;
}

// Builds the gate, then the hidden loading screen, and adds the PortalTeleport last, when the
// objects it points at exist. The placement's position is the middle of the gate at ground level,
// and its yaw turns the posts, veil and trigger together.
PortalTeleport& AddPortal(engine::Engine& engine, const PortalPlacement& placement) {
    engine::GameObject& gate = engine.CreateObject("Portal");
    gate.GetTransform().SetPosition(placement.position);
    gate.GetTransform().SetEulerAngles({0.0f, placement.yaw, 0.0f});
    engine::Transform& at = gate.GetTransform();
    const Vec3 frame{0.35f, 0.3f, 0.5f};
    // The posts are 0.3 wide and centred at 1.2 either side, so their inner faces are at 1.05 and
    // leave an opening of 2.1, the width used for the veil and the trigger. They end at 2.8, where
    // the lintel begins (2.95 less half of 0.3). Change these numbers together.
    Part(engine, "Post Left", {-1.2f, 1.4f, 0.0f}, {0.3f, 2.8f, 0.4f}, frame, at);
    Part(engine, "Post Right", {1.2f, 1.4f, 0.0f}, {0.3f, 2.8f, 0.4f}, frame, at);
    Part(engine, "Lintel", {0.0f, 2.95f, 0.0f}, {2.7f, 0.3f, 0.4f}, frame, at);
    engine::GameObject& veil = engine.CreateObject("Veil", &at);
    veil.GetTransform().SetLocalPosition({0.0f, 1.4f, 0.0f});
    veil.GetTransform().SetLocalScale({2.1f, 2.8f, 0.06f});
    AddLook(veil, engine::Mesh::Box(), Glow({0.45f, 0.3f, 1.0f, 0.55f}));
    // The trigger, on the portal's own object (volumes report to their object): the gate's
    // opening, a little deep so that a run at it is caught in one step.
    auto& trigger = gate.AddComponent<engine::BoxCollider>();
    // Reaches from the ground to 2.6 and 0.5 to each side of the gate's plane.
    trigger.SetCenter({0.0f, 1.3f, 0.0f});
    trigger.SetSize({2.1f, 2.6f, 1.0f});
    trigger.SetTrigger(true);

    // The loading screen: a canvas of its own over the round's panels, faded by its group.
    engine::GameObject& screen =
        engine.CreateObject(std::string(kPortalLoadingScreenName) + " " + placement.sceneToLoad);
    auto& canvas = screen.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortOrder = 20; // over the round's panels, under the host's advert overlay
    auto& group = screen.AddComponent<engine::CanvasGroup>();
    engine::Transform& ui = screen.GetTransform();
    engine::GameObject& shade = engine.CreateObject("Shade", &ui);
    shade.AddComponent<engine::RectTransform>().SetStretch();
    shade.AddComponent<engine::Image>().color = Vec4(0.04f, 0.03f, 0.1f, 1.0f);
    Localize(UiLabel(engine, "Caption", ui, {0.0f, 70.0f}, {1000.0f, 50.0f}, "", 34.0f), "portal.goingTo");
    engine::Text& name = UiLabel(engine, "Scene Name", ui, {0.0f, 0.0f}, {1100.0f, 90.0f}, "", 72.0f);
    name.color = Vec4(0.75f, 0.65f, 1.0f, 1.0f);
    engine::GameObject& missing = engine.CreateObject(std::string(kMissingScenePanelName), &ui);
    missing.AddComponent<engine::RectTransform>().SetStretch();
    engine::Text& message =
        UiLabel(engine, "Message", missing.GetTransform(), {0.0f, -90.0f}, {1200.0f, 50.0f}, "", 32.0f);
    message.color = Vec4(1.0f, 0.55f, 0.45f, 1.0f);
    auto& menu =
        Localize(UiButton(engine, kMissingSceneMenuButtonName, missing.GetTransform(), {0.5f, 0.5f},
                          {0.0f, -180.0f}, {340.0f, 90.0f}, Vec4(0.2f, 0.4f, 0.75f, 0.95f), "", 36.0f),
                 "level.menu");
    // Both callbacks below keep this pointer, so the engine must outlive the button and the
    // portal.
    engine::Engine* owner = &engine;
    menu.AddListener([owner] {
        // The time keys may have left the clock slowed or stopped, so normal speed is set before
        // the scene is loaded.
        owner->GetTime().SetTimeScale(1.0f);
        owner->GetScenes().LoadScene(0);
    });
    // The panel and the screen are hidden separately: activating the screen for an ordinary trip
    // leaves the missing-scene message and its button out of sight.
    missing.SetActive(false);
    screen.SetActive(false);

    auto& portal = gate.AddComponent<PortalTeleport>();
    portal.displayName = placement.displayName;
    portal.sceneToLoad = placement.sceneToLoad;
    portal.fadeDuration = placement.fadeDuration;
    portal.loadingScreen = &screen;
    portal.canvasGroup = &group;
    portal.sceneText = &name;
    portal.missingPanel = &missing;
    portal.missingText = &message;
    // Stuck on the loading screen: the player's controls go quiet and the cursor comes free,
    // so that the menu button can be clicked (and a click does not fire behind the screen).
    portal.onMissingScene = [owner] {
        // The player is looked up when the callback runs, not when the portal is built. With no
        // services or no character it does nothing, and each of the two components is optional.
        Vantor::Tessark::ServiceLocator* services = Vantor::Tessark::ServiceLocator::Current(*owner);
        if (Vantor::Tessark::CharacterBehaviour* character =
                services ? services->Get<Vantor::Tessark::IGameModeService>().GetPlayerCharacter().Get()
                         : nullptr) {
            engine::GameObject& player = character->GetGameObject();
            if (auto* lock = player.GetComponent<CursorLock>()) {
                lock->SetEnabled(false);
            }
            if (auto* input = player.GetComponent<engine::PlayerInput>()) {
                input->SetEnabled(false);
            }
        }
    };
    Vantor::Tessark::WorldTrace::Get(engine).Track(portal);
    return portal;
}

LightSwitch& AddLightSwitch(engine::Engine& engine, Vec3 position, float yaw) {
    engine::GameObject& post = engine.CreateObject("Light Switch");
    post.GetTransform().SetPosition(position);
    post.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    // The layer is set on the post, stand and plate one by one, since the probe's mask holds this
    // layer alone. The lever and lamp are given renderers and no collider here, so they need no
    // layer.
    post.SetLayer(kInteractableLayer);
    engine::Transform& at = post.GetTransform();
    engine::GameObject& stand =
        Part(engine, "Stand", {0.0f, 0.6f, 0.0f}, {0.16f, 1.2f, 0.16f}, Vec3(0.3f, 0.32f, 0.36f), at);
    stand.SetLayer(kInteractableLayer);
    engine::GameObject& plate =
        Part(engine, "Plate", {0.0f, 1.45f, 0.0f}, {0.5f, 0.6f, 0.12f}, Vec3(0.85f, 0.82f, 0.72f), at);
    plate.SetLayer(kInteractableLayer);
    // The pivot lies just in front of the plate, whose face is at 0.06. The lever is 0.26 tall and
    // centred 0.12 above the pivot, so it reaches from -0.01 to 0.25 and swings about its lower
    // end when the pivot turns.
    engine::GameObject& pivot = engine.CreateObject("Lever Pivot", &at);
    pivot.GetTransform().SetLocalPosition({0.0f, 1.45f, 0.07f});
    engine::GameObject& lever = engine.CreateObject("Lever", &pivot.GetTransform());
    lever.GetTransform().SetLocalPosition({0.0f, 0.12f, 0.03f});
    lever.GetTransform().SetLocalScale({0.06f, 0.26f, 0.06f});
    AddLook(lever, engine::Mesh::Box(), SolidMaterial({0.15f, 0.15f, 0.17f}));
    engine::GameObject& lamp = engine.CreateObject("Lamp", &at);
    lamp.GetTransform().SetLocalPosition({0.0f, 1.9f, 0.0f});
    // With its centre at 1.9 and a radius of 0.13 the lamp's underside is at 1.77, just above the
    // plate's top edge at 1.75.
    auto& lampLook = AddLook(lamp, engine::Mesh::Sphere(0.13f), LampOff());

    auto& light = post.AddComponent<LightSwitch>();
    // The component receives the pivot, not the lever's box; rotating the box itself would spin it
    // about its own middle.
    light.lever = &pivot;
    light.lamp = &lampLook;
    return light;
}

} // namespace content
