#include "engine/input/PlayerInput.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace engine {

void PlayerInput::AddHandler(const std::string& actionName, Handler handler) {
    for (ActionEvent& event : actionEvents) {
        if (event.actionName == actionName) {
            event.handlers.push_back(std::move(handler));
            return;
        }
    }
    actionEvents.push_back(ActionEvent{actionName, {std::move(handler)}});
}

void PlayerInput::Route(const ActionEvent& event, const InputActionContext& context) {
    for (const Handler& handler : event.handlers) {
        if (handler) {
            handler(context);
        }
    }
}

void PlayerInput::OnActivate() {
    InputSystem& system = InputSystem::Get(GetEngine());
    active_ = actions ? actions : system.GetDefaultActions();
    if (!active_) {
        EngineLog::Error("PlayerInput on \"{}\": no action map to use", GetGameObject().GetName());
        return;
    }
    if (!active_->GetSystem()) {
        active_->AttachTo(system);
    }
    InputActionMap* map = active_->FindActionMap(defaultActionMap);
    for (size_t i = 0; i < actionEvents.size(); ++i) {
        const ActionEvent& event = actionEvents[i];
        InputAction* action = map ? map->FindAction(event.actionName) : nullptr;
        if (!action) {
            action = active_->FindAction(event.actionName);
        }
        if (!action) {
            EngineLog::Error("PlayerInput on \"{}\": no action \"{}\" in \"{}\"", GetGameObject().GetName(),
                             event.actionName, active_->name);
            continue;
        }
        // The table is not changed while active: the index stays valid.
        const auto route = [this, i](const InputActionContext& context) { Route(actionEvents[i], context); };
        action->started.Add(this, route);
        action->performed.Add(this, route);
        action->canceled.Add(this, route);
        subscribed_.push_back(action);
    }
    if (map) {
        map->Enable();
    } else {
        EngineLog::Error("PlayerInput on \"{}\": no action map \"{}\" in \"{}\"", GetGameObject().GetName(),
                         defaultActionMap, active_->name);
    }
}

void PlayerInput::OnDeactivate() {
    if (!active_) {
        return;
    }
    // Cancel first, so that a held button does not stay held in its handler.
    if (InputActionMap* map = active_->FindActionMap(defaultActionMap)) {
        map->Disable();
    }
    for (InputAction* action : subscribed_) {
        action->started.Remove(this);
        action->performed.Remove(this);
        action->canceled.Remove(this);
    }
    subscribed_.clear();
    active_.reset();
}

} // namespace engine
