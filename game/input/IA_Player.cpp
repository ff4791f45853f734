/*
 * Turns a JSON input document into a set of player actions and routes their events to one callback
 * object. Build parses the document, resolves each action by name and only then attaches the asset
 * to the input system; the remaining accessors forward to that asset. SetCallbacks pairs actions
 * with interface methods purely by position. Apart from the instances, the static functions load
 * and check a player's own document and keep one default asset in the input system.
 */
#include "game/input/IA_Player.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFile.h"
#include "engine/input/InputSystem.h"

// CheckRequired demands each of these names, while Build looks up the same 27 through its own
// literals. An action added or renamed here has to change there too, and in Actions() and kMethods
// if it is to reach a callback.
const std::array<std::string_view, 27> IA_Player::kActionNames = {
    "Look",
    "Movement",
    "Fire",
    "Aim",
    "Reload",
    "Holster",
    "Lower Weapon",
    "Jump",
    "Grenade",
    "Melee",
    "Run",
    "Inspect",
    "Lock Cursor",
    "Inventory Next",
    "Inventory Next Wheel",
    "Time Speed Up",
    "Time Speed Down",
    "Time Speed Toggle",
    "Tutorial",
    "Crouch",
    "Leaning",
    "Toggle Laser",
    "Interact",
    "Throttle",
    "Right",
    "Light",
    "Break",
};

// CheckRequired does not test these names, so a player's document without "Spawn Menu" is still
// accepted.
const std::array<std::string_view, 1> IA_Player::kLaterActionNames = {
    "Spawn Menu", // the sandbox's spawn menu with a free cursor
};

// assets/input/IA_Player.inputactions, compiled in by the build (cmake/EmbedText.cmake).
extern const char kIA_PlayerDocument[];
// The text is handed on as a string_view made from this pointer, so its length is found by the
// terminating zero; the embedded document must end with one.
const char* const IA_Player::kJson = kIA_PlayerDocument;

IA_Player::IA_Player(engine::Engine& engine) {
    Build(engine, kJson, "built-in IA_Player");
}

IA_Player::IA_Player(engine::Engine& engine, std::string_view json, std::string source) {
    Build(engine, json, std::move(source));
}

IA_Player::~IA_Player() {
    Dispose();
}

void IA_Player::Build(engine::Engine& engine, std::string_view json, std::string source) {
    // The cached index belongs to the asset about to be replaced, so it goes back to "not looked
    // up".
    m_NewcontrolschemeSchemeIndex = -1;
    auto loaded = engine::InputActionAsset::FromJson(json, source);
    if (!loaded.asset) {
        throw std::runtime_error(loaded.error);
    }
    asset = std::move(loaded.asset);
    m_Player = asset->FindActionMap("Player");
    if (!m_Player) {
        throw std::runtime_error(
            fmt::format("{}: Cannot find action map 'Player' in '{}'", source, asset->name));
    }
    // Throws instead of returning null, so once Build has finished every action pointer can be
    // used without a test, as SetCallbacks does.
    const auto find = [&](std::string_view name) {
        engine::InputAction* action = m_Player->FindAction(name);
        if (!action) {
            throw std::runtime_error(
                fmt::format("{}: Cannot find action '{}' in map 'Player'", source, name));
        }
        return action;
    };
    m_Player_Look = find("Look");
    m_Player_Movement = find("Movement");
    m_Player_Fire = find("Fire");
    m_Player_Aim = find("Aim");
    m_Player_Reload = find("Reload");
    m_Player_Holster = find("Holster");
    m_Player_LowerWeapon = find("Lower Weapon");
    m_Player_Jump = find("Jump");
    m_Player_Grenade = find("Grenade");
    m_Player_Melee = find("Melee");
    m_Player_Run = find("Run");
    m_Player_Inspect = find("Inspect");
    m_Player_LockCursor = find("Lock Cursor");
    m_Player_InventoryNext = find("Inventory Next");
    m_Player_InventoryNextWheel = find("Inventory Next Wheel");
    m_Player_TimeSpeedUp = find("Time Speed Up");
    m_Player_TimeSpeedDown = find("Time Speed Down");
    m_Player_TimeSpeedToggle = find("Time Speed Toggle");
    m_Player_Tutorial = find("Tutorial");
    m_Player_Crouch = find("Crouch");
    m_Player_Leaning = find("Leaning");
    m_Player_ToggleLaser = find("Toggle Laser");
    m_Player_Interact = find("Interact");
    m_Player_Throttle = find("Throttle");
    m_Player_Right = find("Right");
    m_Player_Light = find("Light");
    m_Player_Break = find("Break");
    // Attached last: a document that lacks the map or an action has thrown by now and never
    // reaches the input system.
    asset->AttachTo(engine::InputSystem::Get(engine));
}

// The order is a contract with kMethods in SetCallbacks: entry i here is served by method i there.
// Swapping two entries in one list alone still compiles but sends each action to the other's
// handler.
std::array<engine::InputAction*, 27> IA_Player::Actions() const {
    return {m_Player_Look,        m_Player_Movement,      m_Player_Fire,
            m_Player_Aim,         m_Player_Reload,        m_Player_Holster,
            m_Player_LowerWeapon, m_Player_Jump,          m_Player_Grenade,
            m_Player_Melee,       m_Player_Run,           m_Player_Inspect,
            m_Player_LockCursor,  m_Player_InventoryNext, m_Player_InventoryNextWheel,
            m_Player_TimeSpeedUp, m_Player_TimeSpeedDown, m_Player_TimeSpeedToggle,
            m_Player_Tutorial,    m_Player_Crouch,        m_Player_Leaning,
            m_Player_ToggleLaser, m_Player_Interact,      m_Player_Throttle,
            m_Player_Right,       m_Player_Light,         m_Player_Break};
}

// Callbacks come off first, because removing them needs the actions while the asset is still held.
// A second call, such as the destructor's after an explicit Dispose, finds no asset and does
// nothing more. The other members use `asset` without a test, so they must not be called
// afterwards.
void IA_Player::Dispose() {
    if (asset && m_PlayerActionsCallbackInterface) {
        Player().SetCallbacks(nullptr);
    }
    asset.reset();
    m_Player = nullptr;
}

std::optional<std::string> IA_Player::bindingMask() const {
    return asset->GetBindingMask();
}
void IA_Player::bindingMask(std::optional<std::string> mask) {
    asset->SetBindingMask(std::move(mask));
}
std::optional<std::vector<std::string>> IA_Player::devices() const {
    return asset->GetDevices();
}
void IA_Player::devices(std::optional<std::vector<std::string>> deviceNames) {
    asset->SetDevices(std::move(deviceNames));
}
const std::vector<engine::InputControlScheme>& IA_Player::controlSchemes() const {
    return asset->controlSchemes;
}

// Gathers copies, map after map in the asset's order, so changing the returned bindings leaves the
// asset as it was.
std::vector<engine::InputBinding> IA_Player::bindings() const {
    std::vector<engine::InputBinding> all;
    for (const auto& map : asset->maps) {
        all.insert(all.end(), map->bindings.begin(), map->bindings.end());
    }
    return all;
}

bool IA_Player::Contains(const engine::InputAction* action) const {
    return asset->Contains(action);
}
std::vector<engine::InputAction*> IA_Player::GetEnumerator() const {
    return asset->AllActions();
}
void IA_Player::Enable() {
    asset->Enable();
}
void IA_Player::Disable() {
    asset->Disable();
}

engine::InputAction* IA_Player::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    return asset->FindAction(actionNameOrId, throwIfNotFound);
}

int IA_Player::FindBinding(const std::string& bindingMaskGroup, const engine::InputAction& action) const {
    return asset->FindBinding(bindingMaskGroup, action);
}

// Searches by name on first use and keeps the index: if the scheme is found at 0, later calls go
// straight to entry 0. A negative result throws. The reference points into the asset's own list
// and is valid only as long as that list is.
const engine::InputControlScheme& IA_Player::NewcontrolschemeScheme() {
    if (m_NewcontrolschemeSchemeIndex == -1) {
        m_NewcontrolschemeSchemeIndex = asset->FindControlSchemeIndex("New control scheme");
    }
    if (m_NewcontrolschemeSchemeIndex < 0) {
        throw std::out_of_range("Cannot find control scheme 'New control scheme'");
    }
    return asset->controlSchemes.at(static_cast<size_t>(m_NewcontrolschemeSchemeIndex));
}

// Replaces the current receiver rather than adding a second one; null just disconnects. Passing
// the same instance twice removes its handlers before adding them again, so no event is delivered
// to it twice.
void IA_Player::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    const auto actions = m_Wrapper->Actions();
    // The old pointer is the key its handlers were added under, so they must be removed before the
    // field is overwritten below.
    if (IPlayerActions* previous = m_Wrapper->m_PlayerActionsCallbackInterface) {
        for (engine::InputAction* action : actions) {
            action->started.Remove(previous);
            action->performed.Remove(previous);
            action->canceled.Remove(previous);
        }
    }
    m_Wrapper->m_PlayerActionsCallbackInterface = instance;
    if (!instance) {
        return;
    }
    using Method = void (IPlayerActions::*)(const engine::InputAction::CallbackContext&);
    // Positions must follow Actions(); the shared size of 27 is no guard against a wrong order.
    static constexpr std::array<Method, 27> kMethods = {
        &IPlayerActions::OnLook,
        &IPlayerActions::OnMovement,
        &IPlayerActions::OnFire,
        &IPlayerActions::OnAim,
        &IPlayerActions::OnReload,
        &IPlayerActions::OnHolster,
        &IPlayerActions::OnLowerWeapon,
        &IPlayerActions::OnJump,
        &IPlayerActions::OnGrenade,
        &IPlayerActions::OnMelee,
        &IPlayerActions::OnRun,
        &IPlayerActions::OnInspect,
        &IPlayerActions::OnLockCursor,
        &IPlayerActions::OnInventoryNext,
        &IPlayerActions::OnInventoryNextWheel,
        &IPlayerActions::OnTimeSpeedUp,
        &IPlayerActions::OnTimeSpeedDown,
        &IPlayerActions::OnTimeSpeedToggle,
        &IPlayerActions::OnTutorial,
        &IPlayerActions::OnCrouch,
        &IPlayerActions::OnLeaning,
        &IPlayerActions::OnToggleLaser,
        &IPlayerActions::OnInteract,
        &IPlayerActions::OnThrottle,
        &IPlayerActions::OnRight,
        &IPlayerActions::OnLight,
        &IPlayerActions::OnBreak,
    };
    // For i = 2 the action is Fire and the method OnFire. The same method is added to started,
    // performed and canceled, so a handler has to expect all three phases.
    for (size_t i = 0; i < actions.size(); ++i) {
        const Method method = kMethods[i];
        // Holds the raw `instance` pointer without owning it: the receiver must stay alive until
        // SetCallbacks is given null or another object, or this wrapper is disposed.
        const auto call = [instance, method](const engine::InputAction::CallbackContext& context) {
            (instance->*method)(context);
        };
        actions[i]->started.Add(instance, call);
        actions[i]->performed.Add(instance, call);
        actions[i]->canceled.Add(instance, call);
    }
}

// Returns an empty string when the document is usable, otherwise the first thing missing. A map
// without "Jump" and "Run" is reported for "Jump" alone, as that comes first in kActionNames.
std::string IA_Player::CheckRequired(const engine::InputActionAsset& document) {
    const engine::InputActionMap* map = document.FindActionMap("Player");
    if (!map) {
        return "no action map \"Player\"";
    }
    for (std::string_view name : kActionNames) {
        if (!map->FindAction(name)) {
            return fmt::format("no action \"{}\" in the map \"Player\"", name);
        }
    }
    return {};
}

// Prefers the player's file and falls back to the built-in document. An empty path skips reading;
// a failed read, a parse error or a missing action is logged as an error before the fallback.
std::unique_ptr<engine::InputActionAsset> IA_Player::LoadPlayerAsset(const std::filesystem::path& file) {
    const engine::PlayerFileRead read =
        file.empty() ? engine::PlayerFileRead{} : engine::ReadPlayerFile(file);
    if (read.status == engine::PlayerFileRead::Status::Failed) {
        engine::EngineLog::Error("Input map {}; using the built-in map instead", read.error);
    } else if (read.status == engine::PlayerFileRead::Status::Read) {
        auto loaded = engine::InputActionAsset::FromJson(read.text, file.string());
        if (loaded.asset) {
            // A document that parses but lacks a required action is dropped whole, never merged
            // with the built-in one. Storing the reason in `loaded.error` lets the log line below
            // serve both kinds of failure.
            if (std::string missing = CheckRequired(*loaded.asset); !missing.empty()) {
                loaded.error = fmt::format("{}: {}", file.string(), missing);
                loaded.asset.reset();
            }
        }
        if (loaded.asset) {
            for (const std::string& warning : loaded.warnings) {
                engine::EngineLog::Warning("Input map {}", warning);
            }
            engine::EngineLog::Info("Input map: using {}", file.string());
            return std::move(loaded.asset);
        }
        engine::EngineLog::Error("Input map {}; using the built-in map instead", loaded.error);
    }
    auto builtIn = engine::InputActionAsset::FromJson(kJson, "built-in IA_Player");
    return std::move(builtIn.asset);
}

// Creates the shared asset on first request and returns the same one afterwards. Default actions
// already set in the input system are kept; otherwise the empty path means the built-in map is
// used, so a player's file has to be loaded and set before the first call.
std::shared_ptr<engine::InputActionAsset> IA_Player::PlayerAsset(engine::Engine& engine) {
    engine::InputSystem& system = engine::InputSystem::Get(engine);
    if (!system.GetDefaultActions()) {
        system.SetDefaultActions(LoadPlayerAsset({}));
    }
    return system.GetDefaultActions();
}
