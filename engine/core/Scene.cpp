/*
 * Owns the scene's objects in a vector and keeps each object's slot number in the object, so that
 * one can be released without a search.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->GetTransform().GetParent()) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    // The object must belong to this scene, as its slot is used unchecked. The last object fills
    // the gap: releasing slot 1 of 4 moves the object from slot 3 to slot 1 and updates its stored
    // slot.
    const size_t slot = object.sceneSlot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot_ = slot;
    }
    objects_.pop_back();
    owned->scene_ = nullptr;
    return owned;
}

} // namespace engine
