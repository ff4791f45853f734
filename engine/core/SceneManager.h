#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Component;
class Engine;
class Scene;

struct SceneDefinition {
    std::string name;
    std::function<void(Engine&, Scene&)> build; // creates the scene's objects through the Engine
};

// The build list (index and name) and scene switching. One scene is active at a time; loading
// another replaces it (and every object not marked persistent) at the end of the frame.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    int AddToBuildList(std::string name, std::function<void(Engine&, Scene&)> build);
    // -1 when absent.
    int GetBuildIndex(std::string_view name) const;
    int GetBuildCount() const { return static_cast<int>(buildList_.size()); }
    const SceneDefinition* GetDefinition(int index) const;

    Scene* GetActiveScene() const { return active_.get(); }
    Scene& GetPersistentScene() const { return *persistent_; }

    // Takes effect at the end of the frame. An index or name not in the build list is logged
    // and ignored (false).
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    void ReloadActiveScene();
    // Builds the scene in the background, held until activation is allowed; none when the index
    // is not in the build list.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    bool HasPendingLoad() const { return pendingIndex_ >= 0 || async_.has_value(); }

private:
    friend class Engine;

    struct AsyncLoad {
        int index;
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> staged;
        std::vector<Ref<Component>> pendingAwake;
    };

    std::vector<SceneDefinition> buildList_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    int pendingIndex_ = -1;
    std::optional<AsyncLoad> async_;
};

} // namespace engine
