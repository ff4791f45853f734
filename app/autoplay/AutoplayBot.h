#pragma once

// A bot that plays the player the way a person at the keyboard would: each frame it looks at the
// world as the last frame left it and presses keys, mouse buttons and moves the look axes through
// the engine's script router, the same path a scripted input file takes. It never calls the
// character's operations. It wanders between walk points, turns to and shoots the nearest
// nextbot it can see (leading the shot a little), reloads when the magazine is empty, flies off
// when a dangerous nextbot is close behind, picks up loot it passes near and presses the respawn
// button when the player is dead. Every choice comes from the game's state and a generator
// seeded from the run's seed, so a headless run with the same seed plays the same game.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptRouter.h"

namespace engine {
class Component;
class Engine;
class GameObject;
} // namespace engine
namespace Vantor::Tessark {
class Character;
class PortalTeleport;
} // namespace Vantor::Tessark
class AI;
class Level;
class MenuManager;
class Loot;
class Player;

namespace autoplay {

class AutoplayBot {
public:
    AutoplayBot(engine::Engine& engine, uint64_t seed);

    // Called before each frame runs: decides and presses this frame's controls.
    void BeforeFrame();
    // False: the bot walks through gates to other maps as they come (soak runs); true (the
    // default): it keeps to the map it was started on.
    void SetAvoidPortals(bool avoid) { avoidPortals_ = avoid; }

private:
    bool avoidPortals_ = true;
    // The controls the bot holds; each is sent only when it changes.
    enum Control : int { Forward, Back, Left, Right, Run, Jump, Reload, NextWeapon, Fire, kControlCount };

    struct Tracked {
        engine::Ref<AI> ai;
        engine::Vec3 lastPos{0.0f};
        engine::Vec3 velocity{0.0f}; // m/s, smoothed
        bool seen = false;           // lastPos is valid
    };

    // What the rescan looks for, as bits.
    enum Kind : uint8_t {
        kCharacterKind = 1,
        kLevelKind = 2,
        kMenuKind = 4,
        kPortalKind = 8,
        kAIKind = 16,
        kLootKind = 32,
    };

    void Rescan();
    uint8_t KindsOf(const engine::Component& component);
    void DeriveWalkPoints(engine::Vec3 around);
    void TrackVelocities(float dt);
    void PlayDead();
    // Presses the way on where a scene waits for it: the menu's Start, the game-over Restart.
    // True when such a screen is up (the bot then does nothing else this frame).
    bool PressOnwards();
    // Watches an advert the desktop host put on screen as a person does: a rewarded video until
    // its reward is earned, then its Close; an advert with no end a few seconds, then Close.
    // True while one is up (the bot then does nothing else: clicks meant for the game would go
    // under the advert, and a respawn pressed again asks for another video).
    bool WatchAdvert();
    bool ClickButton(const char* name);
    void PlayAlive(Vantor::Tessark::Character& character, float dt);
    // The nearest live nextbot in sight of `eye` looking along `view`, or none; `threat` gets the nearest
    // dangerous one, seen or not, with its distance.
    Tracked* PickTarget(engine::Vec3 eye, engine::Vec3 view, const engine::GameObject& self, Tracked*& threat,
                        float& threatDistance);
    bool InSight(engine::Vec3 eye, engine::Vec3 point, const engine::GameObject* target,
                 const engine::GameObject& self) const;
    engine::Vec3 NextWalkPoint(engine::Vec3 from);
    const Loot* LootNear(engine::Vec3 eye, engine::Vec3 feet, const engine::GameObject& self) const;
    // Turns the view toward `direction` by at most `maxStep` degrees on each axis this frame;
    // returns the remaining error, degrees (yaw, pitch).
    engine::Vec2 TurnToward(engine::Vec3 direction, engine::Vec3 forward, float maxStep);

    void Hold(Control control, bool down);
    void SetAxis(int index, float value);
    void ReleaseAll();
    void Send(const char* device, std::initializer_list<std::string> args);
    float RandomUnit(); // 0..1

    engine::Engine& engine_;
    uint64_t rng_;
    engine::ScriptEvent event_; // reused for every event sent

    std::array<bool, kControlCount> held_{};
    std::array<float, 2> axes_{}; // "Mouse X", "Mouse Y" as last sent

    const void* scene_ = nullptr; // the scene the lists below were made for
    uint64_t nextRescanFrame_ = 0;
    engine::Ref<Vantor::Tessark::Character> character_;
    engine::Ref<Player> body_;
    engine::Ref<Level> level_;
    engine::Ref<MenuManager> menu_; // the menu scene's, looked up with the rest
    std::vector<Tracked> nextbots_;
    std::vector<engine::Ref<Loot>> loot_;
    std::vector<engine::Vec3> derivedPoints_;
    std::vector<engine::Vec3> portals_; // gates to other maps: the bot keeps playing this one
    std::vector<engine::Ref<Vantor::Tessark::PortalTeleport>> portalRefs_;
    bool scanned_ = false;              // the lists below come from a walk over this scene
    uint64_t scannedLookupVersion_ = 0; // the engine's lookup version at that walk
    std::unordered_map<const std::type_info*, uint8_t> kindsByType_;
    std::vector<AI*> scannedNextbots_; // the rescan's working lists, kept for their room
    std::vector<Tracked> kept_;

    engine::Ref<AI> target_;  // the nextbot being fought
    double acquiredAt_ = 0.0; // game time it came into sight
    bool hasGoal_ = false;
    engine::Vec3 goal_{0.0f};
    engine::Vec3 progressFrom_{0.0f}; // where the player was when progress was last checked
    double progressCheckAt_ = 0.0;    // game time
    double strafeUntil_ = 0.0;        // game time: sidestep after getting stuck
    bool strafeRight_ = false;
    double fleeUntil_ = 0.0;  // game time: flying off
    double fireNextAt_ = 0.0; // game time: the next press of the trigger
    double fireUpAt_ = 0.0;   // game time: release of the trigger
    double reloadUpAt_ = 0.0; // game time: release of the reload key
    double nextWeaponUpAt_ = 0.0;
    double dodgeSwitchAt_ = 0.0; // game time: change of strafe side while fighting
    bool dodgeRight_ = false;
    double respawnClickAt_ = 0.0;            // unscaled time: the next press of the respawn button
    double onwardsClickAt_ = 0.0;            // unscaled time: the next press of Start or Restart
    engine::Ref<engine::GameObject> advert_; // the desktop host's advert overlay, once it exists
    double advertSeenAt_ = 0.0;              // unscaled time the advert on screen was first seen
    double advertCloseAt_ = 0.0;             // unscaled time: the next press of its Close
};

} // namespace autoplay
