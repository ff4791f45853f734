#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshGeometry.h"

class dtCrowd;

namespace engine {

class Engine;
class NavMeshAgent;
class NavMeshSurface;

// The scene's nav mesh and the crowd of agents walking on it.
//
// The mesh is built from the static geometry of the loaded scenes (solid static colliders of the
// physics world and NavMeshSource components) when a scene that has agents (active or not) or a
// NavMeshSurface has loaded, at the first frame that has agents but no mesh, and whenever asked
// (RequestRebuild). A scene nobody walks in (a menu, a showcase) builds none. Every OnFrame it takes the
// destinations game code set this frame, notices objects code moved, steps the crowd and writes positions
// back. Planning is spread over frames: at most `maxReplansPerFrame` agents whose target moved far plan anew
// per frame. Each trace line gets `navPathRequests`, the paths asked for in that frame.
class NavigationSystem final : public EngineSystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The engine's navigation system, added on first use.
    static NavigationSystem& Get(Engine& engine);

    // Tuning of the frame's work.
    float retargetDistance = 1.5f; // metres a target may drift from its plan before a new one
    int maxReplansPerFrame = 8;

    // Builds now from the loaded scenes' geometry and their NavMeshSurface settings (defaults
    // without one). The mesh's size goes to the log. False (and an error logged) on failure;
    // the previous mesh then stays.
    bool Rebuild();
    void RequestRebuild() { rebuildRequested_ = true; }
    // Where built meshes are kept between runs (see NavMeshCache), and the file of the key that
    // seals them (see NavMeshCacheSecret; made on first use, kept outside the cache's folder);
    // either empty: nowhere, every load builds. A build whose entry is there and sound is read
    // instead; a refused entry is reported and built over.
    void SetCacheDirectory(std::filesystem::path directory, std::filesystem::path keyFile);
    const std::filesystem::path& GetCacheDirectory() const { return cacheDirectory_; }
    // Window runs: a loading scene's mesh that the cache does not hold is built on a thread of
    // its own and installed at the first frame after it is done (agents stand until then), so
    // that the frame the scene loads in does not wait for it. Off by default: every build then
    // ends in the frame that asked for it, which reproducible traces need.
    bool buildOffThread = false;
    bool IsBuildPending() const { return pending_.valid(); }
    // Waits for a build running off the thread and installs it (tools, tests).
    void FinishPendingBuild();
    // Builds from given triangles instead of the scene (tools, tests).
    bool BuildFrom(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    // The mesh of these triangles, read from the cache or built (and kept there), not installed:
    // for a scene being made that needs its floor before it loads. Handed to its NavMeshSurface
    // (`prepared`), it is the one the scene gets, so the mesh is built once.
    NavMeshBuildResult PrepareSceneMesh(const NavMeshGeometry& geometry,
                                        const NavMeshBuildSettings& settings);
    // PrepareSceneMesh with the build on a thread of its own (the cache is read now, on this
    // thread), for a window that keeps its frames going meanwhile. Poll TakePreparedSceneMesh:
    // none while the build runs; once done, the result (kept in the cache when built), once.
    // Starting again drops a preparation not taken.
    void StartPreparingSceneMesh(NavMeshGeometry geometry, const NavMeshBuildSettings& settings);
    std::shared_ptr<const NavMeshBuildResult> TakePreparedSceneMesh();
    void GatherSceneGeometry(NavMeshGeometry& geometry) const;

    const NavMesh* GetNavMesh() const { return mesh_.get(); }
    const NavMeshBuildSettings& GetSettings() const { return settings_; }
    int GetCrowdCapacity() const { return capacity_; }
    int GetCrowdCount() const { return crowdCount_; }
    size_t GetAgentCount() const { return agents_.size(); }
    // Paths asked of the crowd in the last OnFrame (first plans and replans).
    int GetPathRequestsLastFrame() const { return pathRequests_; }
    // The Detour crowd, for tools and benchmarks that compare against it; none without a mesh.
    dtCrowd* GetCrowd() const { return crowd_; }
    // A crowd of the caller's own on this system's mesh (avoidance set up as ours), for
    // benchmarks that compare against the bare library; freed with dtFreeCrowd. None without a mesh.
    dtCrowd* MakeBareCrowd(int capacity, float maxAgentRadius) const;
    // The avoidance setups every crowd of this system uses.
    static void ConfigureAvoidance(dtCrowd& crowd);

    void OnFrame(float deltaSeconds) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloaded(Scene& scene) override;

private:
    friend class NavMeshAgent;

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool Install(std::shared_ptr<NavMesh> mesh, const NavMeshBuildSettings& settings);
    // From the cache when it holds this build; true when installed from there.
    bool InstallCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    bool InstallBuilt(NavMeshBuildResult result, const NavMeshBuildSettings& settings, uint64_t key,
                      size_t triangles);
    void AbandonPendingBuild();
    void DropCrowd();
    bool MakeCrowd(int capacity);
    bool Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    bool Grow();
    bool PlaceInCrowd(NavMeshAgent& agent, Vec3 feet);
    void WarpAgent(NavMeshAgent& agent); // to where its object stands now
    void ApplyParams(NavMeshAgent& agent);
    void ApplyDestination(NavMeshAgent& agent);
    bool RequestPath(NavMeshAgent& agent);
    bool SlideTarget(NavMeshAgent& agent);
    void IssueReplans();
    void WriteBack(NavMeshAgent& agent, float deltaSeconds);
    std::string SceneName() const;
    std::string SourceNote() const; // " (file)" of the loaded scene's floor, or nothing
    void InstallPrepared(const NavMeshSurface& surface);
    // The cache and its key, the key read (or made) on first use; none without either.
    std::optional<NavMeshCache> Cache();

    Engine& engine_;
    std::shared_ptr<NavMesh> mesh_;
    NavMeshBuildSettings settings_;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    int crowdCount_ = 0;
    float maxAgentRadius_ = 0.0f;       // what the crowd was made for, metres
    std::vector<NavMeshAgent*> agents_; // active agents; each knows its slot
    size_t replanCursor_ = 0;
    int pathRequests_ = 0;
    int traceToken_ = 0;
    bool rebuildRequested_ = false;
    bool autoBuildTried_ = false;
    std::filesystem::path cacheDirectory_;
    std::string sceneSource_; // NavMeshSurface::source of the loaded scene
    std::filesystem::path cacheKeyFile_;
    std::optional<NavMeshCacheSecret::Bytes> cacheSecret_;
    bool cacheSecretTried_ = false;
    std::future<NavMeshBuildResult> pending_;
    NavMeshBuildSettings pendingSettings_;
    uint64_t pendingKey_ = 0;
    size_t pendingTriangles_ = 0;
    std::future<NavMeshBuildResult> preparing_;
    std::shared_ptr<const NavMeshBuildResult> preparedReady_;
    uint64_t preparingKey_ = 0;
    // Builds for scenes gone before they finished; dropped once done (dropping a running one
    // would wait for it).
    std::vector<std::future<NavMeshBuildResult>> abandoned_;
};

} // namespace engine
