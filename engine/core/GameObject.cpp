/*
 * Applies changes to an object's layer, active flag, parent and components, and passes them on to
 * the Engine. The object's own fields are written before the engine is called, so the engine's
 * handlers see the new state. Messages are matched by operation name against the handler list, and
 * a standard exception from one handler is logged without stopping the rest.
 */
#include "engine/core/GameObject.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        EngineLog::Error("Layer {} of \"{}\" is outside 0..{}; kept {}", layer, name_, kLayerCount - 1,
                         layer_);
        return;
    }
    if (layer_ != layer) {
        layer_ = layer;
        engine_.OnLayerChanged(*this);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    engine_.OnActiveChanged(*this);
}

void GameObject::MarkPersistent() {
    if (transform_.GetParent()) {
        transform_.SetParent(nullptr, true);
    }
    engine_.MoveToScene(*this, engine_.GetScenes().GetPersistentScene());
}

bool GameObject::IsPersistent() const {
    return scene_ == &engine_.GetScenes().GetPersistentScene();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    // Taken before the move empties the pointer. It stays valid when the vector grows, because the
    // component itself lives on the heap.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.OnComponentAttached(ref);
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.GetParent();
    // Becoming a root keeps the current scene, and so does a parent that has no scene yet.
    if (parent && parent->GetGameObject().scene_ != scene_ && parent->GetGameObject().scene_) {
        engine_.MoveToScene(*this, *parent->GetGameObject().scene_);
    }
    // Needed even when the scene stays the same, since a new parent can change whether this object
    // is active in the hierarchy.
    engine_.OnActiveChanged(*this);
}

bool GameObject::HasMessageHandler(const std::string& operation) const {
    for (const MessageHandler& entry : messageHandlers_) {
        // Applies the same owner test as DeliverMessage, so a handler whose owner is gone does not
        // count.
        if (entry.operation == operation && entry.owner) {
            return true;
        }
    }
    return false;
}

bool GameObject::DeliverMessage(const std::string& operation, const std::string& text) {
    bool delivered = false;
    // A handler may register more handlers: walk by index over the count at the start.
    const size_t count = messageHandlers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (messageHandlers_[i].operation != operation) {
            continue;
        }
        Component* owner = messageHandlers_[i].owner.Get();
        if (!owner) {
            continue;
        }
        // Set before the call, so a handler that throws still counts as having received the
        // message.
        delivered = true;
        // A copy, because registering another handler can reallocate the list and destroy the
        // function while it is running.
        auto handler = messageHandlers_[i].handler;
        try {
            handler(text);
        } catch (const std::exception& error) {
            EngineLog::Exception("{} (in message {} of {} on \"{}\")", error.what(), operation,
                                 SimpleTypeNameOf(*owner), name_);
        }
    }
    return delivered;
}

} // namespace engine
