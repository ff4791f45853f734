#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class GameObject;

// A loaded scene: the objects it owns, in no fixed order. The persistent scene holds the
// objects that survive scene changes; its build index is -1.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    int GetBuildIndex() const { return buildIndex_; }
    const std::string& GetName() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    size_t GetObjectCount() const { return objects_.size(); }
    // Root objects, in no fixed order.
    std::vector<GameObject*> GetRootObjects() const;
    template <class F> void ForEachObject(F&& visit) const {
        for (size_t i = 0; i < objects_.size(); ++i) {
            visit(*objects_[i]);
        }
    }

private:
    friend class Engine;
    friend class SceneManager;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace engine
