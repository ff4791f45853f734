/*
 * Ties a transform, a list of owned components and named message handlers into one object, and
 * offers typed searches over the object, its descendants and its ancestors. The searches use
 * dynamic_cast, so T can be a base class or an interface as well as a concrete component. Adding a
 * component goes through Attach, which stores it and then informs the Engine. Engine, Transform,
 * Component and Scene are friends because they share the private state.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Declared rather than included, because Engine.h itself includes this header.
class Engine;
class Scene;

// A scene object: name, tag, layer, active flag, transform hierarchy and components. Objects
// are created through the Engine (CreateObject, Instantiate) or a scene builder and owned by
// their scene; they are destroyed with Engine::Destroy or with their scene.
class GameObject : public Object {
public:
    static constexpr int kLayerCount = 32;

    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer); // 0..31; others are logged and ignored

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Engine& GetEngine() const { return engine_; }
    Scene* GetScene() const { return scene_; }
    // Survives scene changes (a root object only; a child is moved to the root first).
    void MarkPersistent();
    bool IsPersistent() const;
    bool IsDestroyRequested() const { return destroyRequested_; }

    // T's constructor runs before Attach sets gameObject_, so it can't reach this object or its
    // other components through that pointer. By the time the reference is returned, the engine has
    // been told of the component.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // First component of type T on this object (enabled or not), or none.
    template <class T> T* GetComponent() const {
        for (const auto& component : components_) {
            // A component marked destroyed can still be in the list; it is passed over as if it
            // were gone.
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) {
                return typed;
            }
        }
        return nullptr;
    }
    // Appends without clearing out; CollectInChildren relies on this to gather a whole tree into
    // one vector.
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) {
                out.push_back(typed);
            }
        }
    }
    // This object and its descendants, depth first.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    // Skips inactive objects by default, unlike the list version above. It gathers every match in
    // the subtree and returns the first, so a match on this object wins over one on a child, but
    // the whole walk is paid for either way.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // This object, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        // Nearest match first, with no check for active objects on the way up.
        for (const Transform* t = &transform_; t; t = t->GetParent()) {
            if (T* found = t->GetGameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // The raw list: unlike the typed searches, it does not filter out components marked destroyed.
    const std::vector<std::unique_ptr<Component>>& GetComponentList() const { return components_; }

    // Named message handlers (see Component::RegisterMessageHandler).
    bool DeliverMessage(const std::string& operation, const std::string& text);
    bool HasMessageHandler(const std::string& operation) const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Scene;

    // The owner decides whether the handler may still run: once the reference yields nothing, the
    // entry is skipped. Several entries may name the same operation, and each one with a live
    // owner is called.
    struct MessageHandler {
        std::string operation;
        Ref<Component> owner;
        std::function<void(const std::string&)> handler;
    };

    template <class T>
    static void CollectInChildren(const GameObject& object, bool includeInactive, std::vector<T*>& out) {
        // Ends the whole branch, not just this object, so nothing below an inactive object is
        // visited. The flag concerns objects only: disabled components on active objects are still
        // returned.
        if (!includeInactive && !object.activeInHierarchy_) {
            return;
        }
        object.GetComponents(out);
        for (const Transform* child : object.transform_.GetChildren()) {
            CollectInChildren(child->GetGameObject(), includeInactive, out);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // SetActive writes only activeSelf_ and leaves this flag to the Engine, which it calls through
    // OnActiveChanged.
    bool activeInHierarchy_ = true;
    bool awake_ = false;
    bool destroyRequested_ = false;
    bool destroying_ = false;
    // Declared before components_, so it is destroyed after them and a component's destructor
    // still finds a valid transform.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<MessageHandler> messageHandlers_;
    // Null until the object is placed in a scene; OnParentChanged allows for a parent in that
    // state.
    Scene* scene_ = nullptr;
    size_t sceneSlot_ = 0;
};

// Defined down here because it needs the complete GameObject. The component must already be
// attached, as gameObject_ is used without a check.
template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

} // namespace engine
