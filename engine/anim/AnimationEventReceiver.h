#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Where the clip events of an object's Animator and ClipPlayer go. Components of the animated
// object listen by event name, usually in their OnCreate:
//
//   auto& events = engine::AnimationEventReceiver::For(GetGameObject());
//   events.Listen(*this, "OnAmmunitionFill", [this](int amount) { FillAmmunition(amount); });
//   events.Listen(*this, "OnGrenade", [this] { Grenade(); });
//
// A handler that takes an int gets the event's integer (0 when the event carries none); one that
// takes none ignores it. Every handler for the name runs, in the order they were added, while
// its owner is alive and enabled; handlers go with their owner when it is destroyed. An event
// nobody listens to is ignored. The receiver is an ordinary component that For() adds on first
// use.
class AnimationEventReceiver final : public Component {
public:
    static AnimationEventReceiver& For(GameObject& object);

    void Listen(Component& owner, std::string_view eventName, std::function<void()> handler);
    void Listen(Component& owner, std::string_view eventName, std::function<void(int)> handler);
    void StopListening(Component& owner);
    bool HasListener(std::string_view eventName) const;

    // Runs the event's handlers; false when none ran. An exception in one is logged and the
    // others still run.
    bool Deliver(const AnimationEvent& event);

private:
    struct Handler {
        int32_t nameHash = 0;
        std::string name;
        Ref<Component> owner;
        std::function<void()> plain;
        std::function<void(int)> withValue;
    };
    void Add(Handler handler);
    static void LogFailure(const Ref<Component>& receiver, const Ref<Component>& owner,
                           const AnimationEvent& event, const char* what);

    std::vector<Handler> handlers_;
    int delivering_ = 0;
};

} // namespace engine
