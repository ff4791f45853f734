/*
 * Drives a group of actions as one unit. Update brings the bindings up to date with the current
 * devices and binding mask, then updates the actions in order; while no action is enabled it does
 * neither. Users are counted on top of this, so components sharing the map can come and go
 * independently.
 */
#include "engine/input/InputActionMap.h"

#include "engine/input/InputActionAsset.h"

namespace engine {

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (const auto& action : actions) {
        if (action->name == nameOrId || (!action->id.empty() && action->id == nameOrId)) {
            return action.get();
        }
    }
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& action : actions) {
        action->Enable();
    }
}

void InputActionMap::Disable() {
    for (const auto& action : actions) {
        action->Disable();
    }
}

void InputActionMap::AddUser() {
    ++users_;
    Enable();
}

// Calls beyond the last user are ignored, so the count never drops below zero. With two users, the
// first call leaves 1 and only the second disables the map.
void InputActionMap::RemoveUser() {
    if (users_ > 0 && --users_ == 0) {
        Disable();
    }
}

bool InputActionMap::enabled() const {
    for (const auto& action : actions) {
        if (action->IsEnabled()) {
            return true;
        }
    }
    return false;
}

// Resolves again only when the device version or the mask version differs from the one last used.
// Without an asset the mask version is a constant 1, which differs from the initial 0, so the
// first call always resolves. A map that was disabled during a change catches up at its next
// active Update.
void InputActionMap::ResolveIfNeeded(const std::vector<InputDevice*>& devices, unsigned deviceVersion) {
    const unsigned maskVersion = asset_ ? asset_->maskVersion_ : 1;
    if (resolvedVersion_ == deviceVersion && resolvedMaskVersion_ == maskVersion) {
        return;
    }
    resolvedVersion_ = deviceVersion;
    resolvedMaskVersion_ = maskVersion;
    const std::string mask = asset_ && asset_->GetBindingMask() ? *asset_->GetBindingMask() : std::string{};
    for (const auto& action : actions) {
        action->Resolve(devices, mask);
    }
}

void InputActionMap::Update(double now, const std::vector<InputDevice*>& devices, unsigned deviceVersion) {
    if (!enabled()) {
        return;
    }
    ResolveIfNeeded(devices, deviceVersion);
    // Index loop: a handler may enable or disable actions, never add them.
    for (size_t i = 0; i < actions.size(); ++i) {
        actions[i]->Update(now);
    }
}

} // namespace engine
