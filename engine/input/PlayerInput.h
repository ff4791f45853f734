#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/InputActionContext.h"

namespace engine {

class InputActionAsset;

// Connects the actions of an action map to handlers on scene objects, by action name: the
// scene writes the connection table, and while the component is active every phase (started,
// performed, canceled) of each named action goes to its handlers in the order written. When
// it is deactivated, actions in progress are canceled (handlers see it) and it stops routing.
// Several may share one action map (the player's keys and the car's): the map stays enabled
// while any of them is active, and one switched off cancels only its own handlers.
class PlayerInput : public Component {
public:
    using Handler = std::function<void(const InputActionContext&)>;

    struct ActionEvent {
        std::string actionName;
        std::vector<Handler> handlers;
    };

    // Settings. Without `actions` the input system's default action map is used.
    std::shared_ptr<InputActionAsset> actions;
    std::string defaultActionMap = "Player";
    std::vector<ActionEvent> actionEvents;

    void AddHandler(const std::string& actionName, Handler handler);
    // A handler on a component: skipped once the component is destroyed.
    template <class T>
    void Connect(const std::string& actionName, T& target, void (T::*method)(const InputActionContext&)) {
        Ref<T> ref(target);
        AddHandler(actionName, [ref, method](const InputActionContext& context) {
            if (T* alive = ref.Get()) {
                (alive->*method)(context);
            }
        });
    }

    InputActionAsset* GetActions() const { return active_.get(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Route(size_t eventIndex, const InputActionContext& context);

    struct Subscription {
        class InputAction* action;
        size_t eventIndex; // into actionEvents
    };

    std::shared_ptr<InputActionAsset> active_;
    class InputActionMap* usedMap_ = nullptr; // the map counted as used, in active_
    std::vector<Subscription> subscribed_;
};

} // namespace engine
