#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/OcclusionBaker.h"

namespace engine {

class MeshRenderer;

// Puts baked ambient occlusion on a map's still surfaces while the quality level asks for it
// (QualityLevel::bakedOcclusion) and takes it off when it does not. The bake runs on a thread of
// its own, read from the render system's occlusion cache when it holds this geometry, stored
// there otherwise; the surfaces draw as they are until it is done. Headless runs (no GPU side)
// bake nothing. The renderers' meshes must not change once handed over.
class BakedOcclusion : public Component {
public:
    ~BakedOcclusion() override;

    // The renderers whose meshes are baked together (each occludes the others).
    void SetSurfaces(std::vector<MeshRenderer*> renderers);
    OcclusionBaker::Settings settings;

    // Whether the bake has been asked for (a GPU side and a quality level that shows it).
    bool HasStarted() const { return started_; }
    bool IsBaked() const { return !baked_.empty(); }
    bool IsShown() const { return shown_; }
    // Waits for a bake under way (tests and tools).
    void WaitForBake();

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    struct Result {
        std::vector<std::shared_ptr<Mesh>> meshes;
        std::vector<std::string> warnings; // logged on the frame thread (the log is its alone)
        std::atomic<bool> done{false};
    };
    void StartBake();
    void Stop();

    std::vector<Ref<MeshRenderer>> renderers_;
    std::vector<std::shared_ptr<Mesh>> originals_;
    std::vector<std::shared_ptr<Mesh>> baked_;
    std::shared_ptr<Result> result_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;
    bool started_ = false;
    bool shown_ = false;
};

} // namespace engine
