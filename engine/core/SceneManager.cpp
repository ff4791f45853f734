/*
 * Keeps the build list and records requests to change scene. A direct load is held as an index and
 * a background load as a separate entry, so both can be pending together. Nothing here replaces
 * the active scene; these functions only check the request and store it.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Scene.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>(-1, "Persistent")) {}

SceneManager::~SceneManager() = default;

int SceneManager::AddToBuildList(std::string name, std::function<void(Engine&, Scene&)> build) {
    buildList_.push_back(SceneDefinition{std::move(name), std::move(build)});
    return static_cast<int>(buildList_.size()) - 1;
}

// With duplicate names the first one added wins, and the later ones can be reached only by index.
int SceneManager::GetBuildIndex(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into the build list's storage, so adding another scene may invalidate it.
const SceneDefinition* SceneManager::GetDefinition(int index) const {
    return index >= 0 && index < GetBuildCount() ? &buildList_[static_cast<size_t>(index)] : nullptr;
}

bool SceneManager::LoadScene(int index) {
    if (!GetDefinition(index)) {
        EngineLog::Error("Scene {} is not in the build list ({} scenes)", index, GetBuildCount());
        return false;
    }
    // A later request overwrites an earlier one, so the last valid call decides.
    pendingIndex_ = index;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    const int index = GetBuildIndex(name);
    if (index < 0) {
        EngineLog::Error("Scene \"{}\" is not in the build list", name);
        return false;
    }
    return LoadScene(index);
}

void SceneManager::ReloadActiveScene() {
    if (active_) {
        LoadScene(active_->GetBuildIndex());
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    if (!GetDefinition(index)) {
        EngineLog::Error("Scene {} is not in the build list ({} scenes)", index, GetBuildCount());
        return nullptr;
    }
    if (async_) {
        EngineLog::Warning("Background load of scene {} replaces the one of scene {}", index, async_->index);
    }
    // Dropping the old entry also destroys its staged scene, if any. A caller who still holds the
    // old operation keeps that object alive.
    async_.reset();
    async_.emplace(AsyncLoad{index, std::make_shared<AsyncOperation>(), nullptr, {}});
    return async_->operation;
}

} // namespace engine
