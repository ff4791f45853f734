#include "engine/input/PlayerInput.h"

#include <optional>
#include <utility>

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

void PlayerInput::Route(size_t eventIndex, const InputActionContext& context) {
    // A handler may destroy this component at once; stop before touching the table again.
    const Ref<PlayerInput> self(this);
    for (size_t h = 0; h < actionEvents[eventIndex].handlers.size(); ++h) {
        if (const Handler& handler = actionEvents[eventIndex].handlers[h]) {
            handler(context);
        }
        if (!self) {
            return;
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
        const auto route = [this, i](const InputActionContext& context) { Route(i, context); };
        action->started.Add(this, route);
        action->performed.Add(this, route);
        action->canceled.Add(this, route);
        subscribed_.push_back({action, i});
    }
    if (map) {
        usedMap_ = map;
        map->AddUser();
    } else {
        EngineLog::Error("PlayerInput on \"{}\": no action map \"{}\" in \"{}\"", GetGameObject().GetName(),
                         defaultActionMap, active_->name);
    }
}

void PlayerInput::OnDeactivate() {
    // Taken first: a handler called below may switch this component off again.
    std::shared_ptr<InputActionAsset> asset = std::move(active_);
    std::vector<Subscription> subscribed = std::move(subscribed_);
    subscribed_.clear();
    InputActionMap* map = std::exchange(usedMap_, nullptr);
    if (!asset) {
        return;
    }
    // Cancel while still connected, so that a held button does not stay held in its handler.
    // The last user disables the map, which cancels for everyone connected; one that leaves
    // others behind cancels for its own handlers only, and the map goes on.
    if (map && map->Users() > 1) {
        const Ref<PlayerInput> self(this);
        for (const Subscription& entry : subscribed) {
            if (const std::optional<InputActionContext> cancel = entry.action->CancelContext()) {
                Route(entry.eventIndex, *cancel);
                if (!self) {
                    break;
                }
            }
        }
    }
    if (map) {
        map->RemoveUser();
    }
    for (const Subscription& entry : subscribed) {
        entry.action->started.Remove(this);
        entry.action->performed.Remove(this);
        entry.action->canceled.Remove(this);
    }
    // This may run inside one of the asset's own notifications (a handler switched the player
    // off): the input system keeps it alive until that call has returned.
    InputSystem::Get(GetEngine()).KeepUntilNextFrame(std::move(asset));
}

} // namespace engine
