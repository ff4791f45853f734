#include "engine/anim/AnimationEventReceiver.h"

#include <algorithm>
#include <exception>

#include "engine/anim/AnimationHash.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"

namespace engine {

AnimationEventReceiver& AnimationEventReceiver::For(GameObject& object) {
    if (auto* receiver = object.GetComponent<AnimationEventReceiver>()) {
        return *receiver;
    }
    return object.AddComponent<AnimationEventReceiver>();
}

void AnimationEventReceiver::Add(Handler handler) {
    // Owners that died leave their entries behind; drop them here, unless Deliver is walking
    // the list by index (a handler that listens to more).
    if (delivering_ == 0) {
        std::erase_if(handlers_, [](const Handler& h) { return !h.owner; });
    }
    handlers_.push_back(std::move(handler));
}

void AnimationEventReceiver::Listen(Component& owner, std::string_view eventName,
                                    std::function<void()> handler) {
    if (handler) {
        Add({StringToHash(eventName),
             std::string(eventName),
             Ref<Component>(&owner),
             std::move(handler),
             {}});
    }
}

void AnimationEventReceiver::Listen(Component& owner, std::string_view eventName,
                                    std::function<void(int)> handler) {
    if (handler) {
        Add({StringToHash(eventName),
             std::string(eventName),
             Ref<Component>(&owner),
             {},
             std::move(handler)});
    }
}

void AnimationEventReceiver::StopListening(Component& owner) {
    const Ref<Component> target(&owner);
    for (Handler& handler : handlers_) {
        if (handler.owner == target) {
            handler.owner.Reset(); // pruned by the next Listen; Deliver skips it meanwhile
        }
    }
}

bool AnimationEventReceiver::HasListener(std::string_view eventName) const {
    const int32_t hash = StringToHash(eventName);
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const Handler& h) {
        return h.nameHash == hash && h.name == eventName && h.owner;
    });
}

void AnimationEventReceiver::LogFailure(const Ref<Component>& receiver, const Ref<Component>& owner,
                                        const AnimationEvent& event, const char* what) {
    const std::string type = owner ? SimpleTypeNameOf(*owner.Get()) : std::string("destroyed component");
    const std::string object =
        receiver ? receiver->GetGameObject().GetName() : std::string("destroyed object");
    EngineLog::Exception("{} (in {} animation event \"{}\" of \"{}\")", what, type, event.name, object);
}

bool AnimationEventReceiver::Deliver(const AnimationEvent& event) {
    bool delivered = false;
    const Ref<Component> self(this);
    // A handler may add handlers: walk by index over the count at the start.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
        if (handlers_[i].nameHash != event.nameHash || handlers_[i].name != event.name) {
            continue;
        }
        Component* owner = handlers_[i].owner.Get();
        if (!owner || !owner->IsActiveAndEnabled()) {
            continue;
        }
        // Copies: the handler may register others and move the list.
        const Ref<Component> handlerOwner = handlers_[i].owner;
        const std::function<void()> plain = handlers_[i].plain;
        const std::function<void(int)> withValue = handlers_[i].withValue;
        delivered = true;
        ++delivering_;
        try {
            if (withValue) {
                withValue(event.value);
            } else {
                plain();
            }
        } catch (const std::exception& error) {
            LogFailure(self, handlerOwner, event, error.what());
        } catch (...) {
            LogFailure(self, handlerOwner, event, "unknown exception");
        }
        if (!self) {
            break; // a handler destroyed the object
        }
        --delivering_;
    }
    return delivered;
}

} // namespace engine
