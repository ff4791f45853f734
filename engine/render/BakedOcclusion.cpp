/*
 * Bakes ambient occlusion for a group of renderers on a worker thread and swaps their meshes
 * between original and baked. OnFrame drives it: it starts the bake on the first frame that wants
 * it, collects a finished result, and swaps meshes when the wanted state changes. Worker and frame
 * thread meet in Result, whose done flag is set last. Baked meshes stay in memory while hidden, so
 * showing them again needs no second bake.
 */
#include "engine/render/BakedOcclusion.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/EngineLog.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionCache.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Added to the bake thread's niceness (0 normal, 19 the least CPU): it gives way to the frame.
constexpr int kBakeNiceness = 10;

} // namespace

// A std::thread destroyed while still joinable terminates the program, so the worker is joined
// here too.
BakedOcclusion::~BakedOcclusion() {
    Stop();
}

// Skips null renderers and those without a mesh, so renderers_[i] and originals_[i] always belong
// together. Clearing started_ lets the next frame that wants occlusion bake the new set.
void BakedOcclusion::SetSurfaces(std::vector<MeshRenderer*> renderers) {
    Stop();
    renderers_.clear();
    originals_.clear();
    baked_.clear();
    started_ = shown_ = false;
    for (MeshRenderer* renderer : renderers) {
        if (renderer && renderer->mesh) {
            renderers_.emplace_back(renderer);
            originals_.push_back(renderer->mesh);
        }
    }
}

void BakedOcclusion::StartBake() {
    // Set even when there is nothing to bake, or OnFrame would call this again every frame.
    started_ = true;
    if (originals_.empty()) {
        return;
    }
    result_ = std::make_shared<Result>();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<OcclusionCache> cache = RenderSystem::Get(GetEngine()).GetOcclusionCache();
    // The thread holds its own shares of all it reads and writes, so that it never reaches into
    // this component (which may be gone before it ends).
    worker_ = std::thread([meshes = originals_, settings = settings, cache = std::move(cache),
                           result = result_, cancel = cancel_] {
        // Below the frame thread: the bake may take the time it needs, a frame may not. Its
        // helpers inherit this.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBakeNiceness);
        std::vector<const Mesh*> sources;
        for (const auto& mesh : meshes) {
            sources.push_back(mesh.get());
        }
        const uint64_t key = OcclusionBaker::KeyOf(sources, settings);
        if (cache) {
            OcclusionCache::Loaded loaded = cache->Load(key, sources.size());
            if (!loaded.problem.empty()) {
                result->warnings.push_back(fmt::format("Baked occlusion entry {} {}; baking it anew",
                                                       cache->PathOf(key).string(), loaded.problem));
            }
            // A hit skips the bake; an unusable entry has left a warning and is baked anew like a
            // miss.
            if (!loaded.meshes.empty()) {
                result->meshes = std::move(loaded.meshes);
                result->done.store(true, std::memory_order_release);
                return;
            }
        }
        std::vector<std::shared_ptr<Mesh>> baked = OcclusionBaker::Bake(sources, settings, cancel.get());
        // An empty result is never stored. A failed store costs only a warning: the meshes are
        // still handed over.
        if (!baked.empty() && cache) {
            if (std::string error; !cache->Store(key, baked, error)) {
                result->warnings.push_back(
                    fmt::format("Baked occlusion not kept for the next start: {}", error));
            }
        }
        result->meshes = std::move(baked);
        // The release store pairs with the acquire load in OnFrame, making meshes and warnings
        // visible there; write nothing to the result after it.
        result->done.store(true, std::memory_order_release);
    });
}

// Bakes even when the quality level does not ask for it; OnFrame then adopts the result but shows
// it only if wanted.
void BakedOcclusion::WaitForBake() {
    if (!started_) {
        StartBake();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    OnFrame();
}

void BakedOcclusion::OnFrame() {
    RenderSystem& render = RenderSystem::Get(GetEngine());
    const bool wanted = render.GetQuality().bakedOcclusion && render.GetBackend() != nullptr;
    if (wanted && !started_) {
        StartBake();
    }
    if (result_ && result_->done.load(std::memory_order_acquire)) {
        if (worker_.joinable()) {
            worker_.join();
        }
        for (const std::string& warning : result_->warnings) {
            EngineLog::Warning("{}", warning);
        }
        // Baked meshes are matched to renderers by index, so a result of another size, such as an
        // empty one, is dropped and the originals stay.
        if (result_->meshes.size() == originals_.size()) {
            baked_ = std::move(result_->meshes);
        }
        result_.reset();
    }
    const bool show = wanted && !baked_.empty();
    if (show == shown_) {
        return;
    }
    shown_ = show;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        if (MeshRenderer* renderer = renderers_[i].Get()) {
            renderer->mesh = show ? baked_[i] : originals_[i];
        }
    }
}

void BakedOcclusion::OnDestroy() {
    Stop();
}

// The flag must be raised before the join, which otherwise waits for the whole bake. An
// uncollected result is discarded with its warnings.
void BakedOcclusion::Stop() {
    if (cancel_) {
        cancel_->store(true);
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    result_.reset();
}

} // namespace engine
