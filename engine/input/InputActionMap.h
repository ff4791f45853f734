#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"

namespace engine {

class InputActionAsset;
class InputDevice;

// A named set of actions and their bindings (one map of an action map document).
class InputActionMap {
public:
    InputActionMap() = default;
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    std::string name;
    std::string id;
    std::vector<std::unique_ptr<InputAction>> actions;
    std::vector<InputBinding> bindings;

    InputActionAsset* GetAsset() const { return asset_; }
    // By name (exact) or by id; none when absent.
    InputAction* FindAction(std::string_view nameOrId) const;
    void Enable();
    void Disable();
    bool enabled() const; // any action enabled

    // Components that route this map's actions (PlayerInput) share it: each user enables it when
    // it comes on, and it is disabled only when the last user goes, so switching one off does
    // not silence another. Enable() and Disable() act at once, whoever uses the map.
    void AddUser();
    void RemoveUser();
    int Users() const { return users_; }

private:
    friend class InputActionAsset;
    friend class InputSystem;
    friend class InputAction;

    // Called by the input system once per frame.
    void Update(double now, const std::vector<InputDevice*>& devices, unsigned deviceVersion);
    void ResolveIfNeeded(const std::vector<InputDevice*>& devices, unsigned deviceVersion);

    InputActionAsset* asset_ = nullptr;
    unsigned resolvedVersion_ = 0; // 0: never resolved
    unsigned resolvedMaskVersion_ = 0;
    int users_ = 0;
};

} // namespace engine
