#pragma once

// The world pieces a chase round can carry: the scene-level hookup that gives the player his
// interactor and binds "Interact" and the three time-speed actions, a portal to another scene
// with its loading screen, and a light switch to try interaction on.
//
// Object paths for scripted clicks (`ui click PATH`):
//   "Portal Loading Screen SCENE/Missing Scene/Menu", SCENE the portal's scene name (shown only
//   when that scene is missing).

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "game/interaction/Interactable.h"

namespace engine {
class Engine;
class GameObject;
class MeshRenderer;
class Transform;
} // namespace engine
class Level;
namespace Vantor::Tessark {
class Interactor;
class PortalTeleport;
class TimeHandler;
} // namespace Vantor::Tessark

namespace content {

// Interactables sit on this layer; the player's interactor looks for nothing else.
inline constexpr int kInteractableLayer = 9;
// The player's view probe: a switch counts as in view when his line of sight passes within this
// many metres of it (the probe's 1 m default would take in a whole wall).
inline constexpr float kPlayerProbeRadius = 0.2f;
inline constexpr std::string_view kPortalLoadingScreenName = "Portal Loading Screen"; // + " " + scene
inline constexpr std::string_view kMissingScenePanelName = "Missing Scene";
inline constexpr std::string_view kMissingSceneMenuButtonName = "Menu";

// On its first frame, finds the player (the game-mode service's character), adds an Interactor
// looking from his world camera and connects his PlayerInput's "Interact" to it and the three
// time-speed actions to this object's TimeHandler. While `level`'s round is over the speed keys
// do nothing: the frozen game-over screen stays frozen until its own buttons act. A round starts
// at the handler's speed (normal): a speed chosen, or a pause made, in the scene a portal left
// does not carry over into the next one, where the keys would no longer agree with it.
class WorldHookup final : public engine::Component {
public:
    engine::Ref<Level> level;
    engine::Ref<Vantor::Tessark::TimeHandler> timeHandler;
    engine::Ref<Vantor::Tessark::Interactor> interactor; // the one added to the player

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

// A switch on a post: a press tilts the lever over and flips the lamp on top (green on, red off).
class LightSwitch final : public Vantor::Tessark::Interactable {
public:
    bool on = false;
    engine::Ref<engine::GameObject> lever; // tilted about its local z: one way off, the other on
    engine::Ref<engine::MeshRenderer> lamp;

    // The prompts' interface texts: shown in the language of the moment.
    static constexpr std::string_view kTurnOnText = "light.turnOn";
    static constexpr std::string_view kTurnOffText = "light.turnOff";

    void Interact(engine::GameObject& actor) override;
    std::string GetInteractionText() const override;
    int GetPresses() const { return presses_; }

protected:
    void OnCreate() override;

private:
    void Show();
    int presses_ = 0;
};

struct PortalPlacement {
    engine::Vec3 position{0.0f}; // on the floor, the middle of the gate
    float yaw = 0.0f;            // degrees; the gate faces along its +Z and -Z
    std::string sceneToLoad;
    std::string displayName;
    float fadeDuration = 1.0f;
};

// Adds the scene-level hookup (with its TimeHandler) to the scene being built.
WorldHookup& AddWorldHookup(engine::Engine& engine, Level* level);
// A glowing gate 2 m wide with its trigger, and its loading screen (hidden until used).
Vantor::Tessark::PortalTeleport& AddPortal(engine::Engine& engine, const PortalPlacement& placement);
// A switch post at `position` (on the floor), facing along `yaw` degrees.
LightSwitch& AddLightSwitch(engine::Engine& engine, engine::Vec3 position, float yaw);

} // namespace content
