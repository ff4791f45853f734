#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

namespace engine {
class Engine;
}

// Receives the phases of every action of the map "Player" (see PlayerActions::SetCallbacks).
class IPlayerActions {
public:
    virtual ~IPlayerActions() = default;
    virtual void OnLook(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnMovement(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnFire(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnAim(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnReload(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnHolster(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnLowerWeapon(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnJump(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnGrenade(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnMelee(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnRun(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnInspect(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnLockCursor(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnInventoryNext(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnInventoryNextWheel(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnTimeSpeedUp(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnTimeSpeedDown(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnTimeSpeedToggle(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnTutorial(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnCrouch(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnLeaning(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnToggleLaser(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnInteract(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnThrottle(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnRight(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnLight(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnBreak(const engine::InputAction::CallbackContext& context) = 0;
};

// Typed access to the action map document "IA_Player" (its text is `kJson`: the bytes of
// assets/input/IA_Player.inputactions, compiled in by the build). The game binds handlers through the scene's
// player-input component instead; this wrapper is kept for code that wants the actions by
// field. Its asset is its own: enabling it here does not enable the player-input's copy.
class IA_Player {
public:
    // The action names, in document order: every one is required of a player's own map.
    static const std::array<std::string_view, 27> kActionNames;
    // Actions the built-in map gained later, after kActionNames in its document: a player's own
    // map written before them still loads, and what needs them does without (no field here).
    static const std::array<std::string_view, 1> kLaterActionNames;
    static const char* const kJson;

    // Builds `asset` from the embedded document; throws std::runtime_error if the map "Player"
    // or one of its actions is missing.
    explicit IA_Player(engine::Engine& engine);
    // The same from another document text (`source` names it in messages).
    IA_Player(engine::Engine& engine, std::string_view json, std::string source);
    ~IA_Player();
    IA_Player(const IA_Player&) = delete;
    IA_Player& operator=(const IA_Player&) = delete;

    void Dispose();

    std::optional<std::string> bindingMask() const;
    void bindingMask(std::optional<std::string> mask);
    std::optional<std::vector<std::string>> devices() const;
    void devices(std::optional<std::vector<std::string>> deviceNames);
    const std::vector<engine::InputControlScheme>& controlSchemes() const;
    std::vector<engine::InputBinding> bindings() const;
    bool Contains(const engine::InputAction* action) const;
    std::vector<engine::InputAction*> GetEnumerator() const;
    void Enable();
    void Disable();
    engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    // Index of the first binding of `action` that the mask lets through, or -1.
    int FindBinding(const std::string& bindingMaskGroup, const engine::InputAction& action) const;

    // Over the map "Player".
    class PlayerActions {
    public:
        explicit PlayerActions(IA_Player& wrapper) : m_Wrapper(&wrapper) {}
        engine::InputAction* Look() const { return m_Wrapper->m_Player_Look; }
        engine::InputAction* Movement() const { return m_Wrapper->m_Player_Movement; }
        engine::InputAction* Fire() const { return m_Wrapper->m_Player_Fire; }
        engine::InputAction* Aim() const { return m_Wrapper->m_Player_Aim; }
        engine::InputAction* Reload() const { return m_Wrapper->m_Player_Reload; }
        engine::InputAction* Holster() const { return m_Wrapper->m_Player_Holster; }
        engine::InputAction* LowerWeapon() const { return m_Wrapper->m_Player_LowerWeapon; }
        engine::InputAction* Jump() const { return m_Wrapper->m_Player_Jump; }
        engine::InputAction* Grenade() const { return m_Wrapper->m_Player_Grenade; }
        engine::InputAction* Melee() const { return m_Wrapper->m_Player_Melee; }
        engine::InputAction* Run() const { return m_Wrapper->m_Player_Run; }
        engine::InputAction* Inspect() const { return m_Wrapper->m_Player_Inspect; }
        engine::InputAction* LockCursor() const { return m_Wrapper->m_Player_LockCursor; }
        engine::InputAction* InventoryNext() const { return m_Wrapper->m_Player_InventoryNext; }
        engine::InputAction* InventoryNextWheel() const { return m_Wrapper->m_Player_InventoryNextWheel; }
        engine::InputAction* TimeSpeedUp() const { return m_Wrapper->m_Player_TimeSpeedUp; }
        engine::InputAction* TimeSpeedDown() const { return m_Wrapper->m_Player_TimeSpeedDown; }
        engine::InputAction* TimeSpeedToggle() const { return m_Wrapper->m_Player_TimeSpeedToggle; }
        engine::InputAction* Tutorial() const { return m_Wrapper->m_Player_Tutorial; }
        engine::InputAction* Crouch() const { return m_Wrapper->m_Player_Crouch; }
        engine::InputAction* Leaning() const { return m_Wrapper->m_Player_Leaning; }
        engine::InputAction* ToggleLaser() const { return m_Wrapper->m_Player_ToggleLaser; }
        engine::InputAction* Interact() const { return m_Wrapper->m_Player_Interact; }
        engine::InputAction* Throttle() const { return m_Wrapper->m_Player_Throttle; }
        engine::InputAction* Right() const { return m_Wrapper->m_Player_Right; }
        engine::InputAction* Light() const { return m_Wrapper->m_Player_Light; }
        engine::InputAction* Break() const { return m_Wrapper->m_Player_Break; }
        engine::InputActionMap* Get() const { return m_Wrapper->m_Player; }
        void Enable() { Get()->Enable(); }
        void Disable() { Get()->Disable(); }
        bool enabled() const { return Get()->enabled(); }
        operator engine::InputActionMap&() const { return *Get(); }
        // Detaches the receiver attached before from all 81 notifications, then attaches
        // `instance` (none: nothing) to the started, performed and canceled notifications of
        // every action, in document order.
        void SetCallbacks(IPlayerActions* instance);

        IA_Player* m_Wrapper;
    };
    PlayerActions Player() { return PlayerActions(*this); }
    const engine::InputControlScheme& NewcontrolschemeScheme();

    // The problem that keeps a document from serving as the player's map ("" if none).
    static std::string CheckRequired(const engine::InputActionAsset& document);
    // The player's action map: `file` when it is given, exists and is usable; otherwise the
    // embedded document (the file's fault is logged with its position).
    static std::unique_ptr<engine::InputActionAsset> LoadPlayerAsset(const std::filesystem::path& file);
    // The input system's default action map, set to the embedded document on first use.
    static std::shared_ptr<engine::InputActionAsset> PlayerAsset(engine::Engine& engine);

    std::unique_ptr<engine::InputActionAsset> asset;
    engine::InputActionMap* m_Player = nullptr;
    IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
    engine::InputAction* m_Player_Look = nullptr;
    engine::InputAction* m_Player_Movement = nullptr;
    engine::InputAction* m_Player_Fire = nullptr;
    engine::InputAction* m_Player_Aim = nullptr;
    engine::InputAction* m_Player_Reload = nullptr;
    engine::InputAction* m_Player_Holster = nullptr;
    engine::InputAction* m_Player_LowerWeapon = nullptr;
    engine::InputAction* m_Player_Jump = nullptr;
    engine::InputAction* m_Player_Grenade = nullptr;
    engine::InputAction* m_Player_Melee = nullptr;
    engine::InputAction* m_Player_Run = nullptr;
    engine::InputAction* m_Player_Inspect = nullptr;
    engine::InputAction* m_Player_LockCursor = nullptr;
    engine::InputAction* m_Player_InventoryNext = nullptr;
    engine::InputAction* m_Player_InventoryNextWheel = nullptr;
    engine::InputAction* m_Player_TimeSpeedUp = nullptr;
    engine::InputAction* m_Player_TimeSpeedDown = nullptr;
    engine::InputAction* m_Player_TimeSpeedToggle = nullptr;
    engine::InputAction* m_Player_Tutorial = nullptr;
    engine::InputAction* m_Player_Crouch = nullptr;
    engine::InputAction* m_Player_Leaning = nullptr;
    engine::InputAction* m_Player_ToggleLaser = nullptr;
    engine::InputAction* m_Player_Interact = nullptr;
    engine::InputAction* m_Player_Throttle = nullptr;
    engine::InputAction* m_Player_Right = nullptr;
    engine::InputAction* m_Player_Light = nullptr;
    engine::InputAction* m_Player_Break = nullptr;
    int32_t m_NewcontrolschemeSchemeIndex = -1;

private:
    void Build(engine::Engine& engine, std::string_view json, std::string source);
    std::array<engine::InputAction*, 27> Actions() const;
};
