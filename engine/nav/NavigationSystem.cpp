/*
 * Owns the nav mesh and the Detour crowd of the loaded scene, and moves the agents' objects with
 * them. A mesh comes from the cache, from a prepared result or from a build on this or another
 * thread, and each of these ways ends in Install, which replaces the crowd as well. OnFrame then
 * lets registered agents join the crowd, passes on destinations and parameters, steps the crowd
 * and writes the poses back. An agent's crowdIndex_ ties it to its crowd slot and is -1 while it
 * has none, so whatever frees the crowd has to reset it.
 */
#include "engine/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int kMinCrowdCapacity = 64;
constexpr float kPlacementReach = 4.0f;     // metres an agent's object may stand off the mesh
constexpr float kSamePlace = 1.0e-3f;       // metres between a written and a read position that is no move
constexpr float kDestinationReach = 1.0e4f; // metres searched for the nearest point of a destination
constexpr unsigned char kSteering = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                    DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                    DT_CROWD_SEPARATION;

// The result indexes the four setups of ConfigureAvoidance, so out-of-range values are clamped: 7
// becomes 3 and -2 becomes 0.
unsigned char AvoidanceOf(const NavMeshAgent& agent) {
    return static_cast<unsigned char>(
        std::clamp(agent.avoidanceQuality, 0, 3)); // ConfigureAvoidance's setups
}
// NaN and infinity become 0 like negative values do, so an infinite speed means standing still,
// not unlimited.
float NonNegative(float value) {
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}
// Zero counts as unset here: an agent radius of 0 takes the fallback.
float PositiveOr(float value, float fallback) {
    return std::isfinite(value) && value > 0.0f ? value : fallback;
}
Vec3 ToVec3(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}
// True from the moment a target is requested until its path is found or has failed.
bool IsPending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

// The trace callback captures this, so the token is kept and the destructor removes the callback
// before the object goes away.
NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {
    traceToken_ = engine_.GetTrace().Add(
        [this](nlohmann::json& frame) { frame["navPathRequests"] = GetPathRequestsLastFrame(); });
}

NavigationSystem::~NavigationSystem() {
    engine_.GetTrace().Remove(traceToken_);
    // Agents can outlive the system, so their pointer back to it is cleared. Builds still running
    // are waited for when the members are destroyed, as a future from std::async blocks in its
    // destructor.
    for (NavMeshAgent* agent : agents_) {
        agent->system_ = nullptr;
        agent->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
}

// Creates the system on first use, so callers need not care whether the engine has one yet.
NavigationSystem& NavigationSystem::Get(Engine& engine) {
    if (auto* system = engine.GetSystem<NavigationSystem>()) {
        return *system;
    }
    return engine.AddSystem<NavigationSystem>(engine);
}

// ---------------------------------------------------------------------------------------------
// Building

void NavigationSystem::GatherSceneGeometry(NavMeshGeometry& geometry) const {
    for (const NavMeshSource* source : engine_.FindAll<NavMeshSource>()) {
        source->AppendTo(geometry);
    }
    // Solid static colliders; volumes are walked through. Without a physics world there are none.
    if (const auto* physics = engine_.GetSystem<PhysicsWorld>()) {
        std::vector<Vec3> points;
        physics->ForEachStaticCollider([&](const Collider& collider) {
            if (collider.IsTrigger()) {
                return;
            }
            // One buffer serves all the colliders; without the clear, each collider would add the
            // triangles of those before it again.
            points.clear();
            collider.AppendWorldTriangles(points);
            // The shape test has to come first, because the cast to MeshCollider holds only for
            // that shape.
            const bool frontOnly = collider.GetShape() == Collider::Shape::Mesh &&
                                   static_cast<const MeshCollider&>(collider).GetFrontFacesOnly();
            const auto sides =
                frontOnly ? NavMeshGeometry::FloorSides::Front : NavMeshGeometry::FloorSides::Both;
            // Three points make a triangle, and one or two left over are dropped: 7 points give 2
            // triangles.
            for (size_t i = 0; i + 2 < points.size(); i += 3) {
                geometry.AddTriangle(points[i], points[i + 1], points[i + 2], sides);
            }
        });
    }
}

// Starts with a space, so that it can follow the quoted scene name directly and leave no trace
// when there is no source.
std::string NavigationSystem::SourceNote() const {
    return sceneSource_.empty() ? std::string() : fmt::format(" ({})", sceneSource_);
}

std::string NavigationSystem::SceneName() const {
    const Scene* scene = engine_.GetScenes().GetActiveScene();
    return scene ? scene->GetName() : std::string("(none)");
}

// Gathers the geometry as it is now and builds on the calling thread. A surface's prepared mesh is
// not used here, only its settings.
bool NavigationSystem::Rebuild() {
    NavMeshGeometry geometry;
    GatherSceneGeometry(geometry);
    const auto* surface = engine_.FindFirstActive<NavMeshSurface>();
    return BuildFrom(geometry, surface ? surface->settings : NavMeshBuildSettings{});
}

void NavigationSystem::SetCacheDirectory(std::filesystem::path directory, std::filesystem::path keyFile) {
    cacheDirectory_ = std::move(directory);
    // A new key file makes the secret held so far useless, so it is dropped and Cache() may try
    // again. With the same file both the secret and an earlier failure stand.
    if (keyFile != cacheKeyFile_) {
        cacheKeyFile_ = std::move(keyFile);
        cacheSecret_.reset();
        cacheSecretTried_ = false;
    }
}

std::optional<NavMeshCache> NavigationSystem::Cache() {
    if (cacheDirectory_.empty() || cacheKeyFile_.empty()) {
        return std::nullopt;
    }
    // Marked before the attempt, so a key file that cannot be loaded or created costs one attempt
    // and one warning, not one for each mesh.
    if (!cacheSecretTried_) {
        cacheSecretTried_ = true;
        std::string error;
        cacheSecret_ = NavMeshCacheSecret::LoadOrCreate(cacheKeyFile_, error);
        if (!cacheSecret_) {
            EngineLog::Warning("Nav meshes are not kept between starts: {}", error);
        }
    }
    if (!cacheSecret_) {
        return std::nullopt;
    }
    return NavMeshCache(cacheDirectory_, *cacheSecret_);
}

bool NavigationSystem::InstallCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    // Empty geometry is not looked up. A false result sends the caller on to a real build.
    const std::optional<NavMeshCache> cache = geometry.IsEmpty() ? std::nullopt : Cache();
    if (!cache) {
        return false;
    }
    const uint64_t key = NavMeshCache::KeyOf(geometry, settings);
    NavMeshCache::Loaded loaded = cache->Load(key);
    if (!loaded.problem.empty()) {
        EngineLog::Warning("Nav mesh cache entry {} {}; building it anew", cache->PathOf(key).string(),
                           loaded.problem);
    }
    if (!loaded.mesh) {
        return false;
    }
    // Said as a build is: the log is part of the trace, which must not depend on whether an
    // earlier run left the entry.
    EngineLog::Info("Nav mesh for scene \"{}\" built: {} polygons from {} triangles", SceneName(),
                    loaded.mesh->PolygonCount(), geometry.TriangleCount());
    return Install(std::move(loaded.mesh), settings);
}

bool NavigationSystem::InstallBuilt(NavMeshBuildResult result, const NavMeshBuildSettings& settings,
                                    uint64_t key, size_t triangles) {
    if (!result.mesh) {
        EngineLog::Error("Nav mesh for scene \"{}\"{} not built: {}; agents stand", SceneName(), SourceNote(),
                         result.error);
        return false;
    }
    // Storing and logging both read result.mesh, so they have to come before the move into
    // Install. A mesh that cannot be stored is still installed.
    if (const std::optional<NavMeshCache> cache = Cache()) {
        if (std::string error; !cache->Store(key, *result.mesh, error)) {
            EngineLog::Warning("Nav mesh not kept for the next start: {}", error);
        }
    }
    // The build time stays out of the log: the log is part of the trace, which the same seed and
    // input must reproduce byte for byte. bench/nav_crowd measures it.
    EngineLog::Info("Nav mesh for scene \"{}\" built: {} polygons from {} triangles", SceneName(),
                    result.mesh->PolygonCount(), triangles);
    return Install(std::move(result.mesh), settings);
}

bool NavigationSystem::BuildFrom(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    // Without this, an older background build could finish later and replace the mesh made here.
    AbandonPendingBuild();
    if (InstallCached(geometry, settings)) {
        return true;
    }
    const uint64_t key = NavMeshCache::KeyOf(geometry, settings);
    return InstallBuilt(NavMeshBuilder::Build(geometry, settings), settings, key, geometry.TriangleCount());
}

// Gives the mesh back without installing it, so the current mesh and crowd stay as they are. A
// failed build returns a result without a mesh and is not stored.
NavMeshBuildResult NavigationSystem::PrepareSceneMesh(const NavMeshGeometry& geometry,
                                                      const NavMeshBuildSettings& settings) {
    const std::optional<NavMeshCache> cache = geometry.IsEmpty() ? std::nullopt : Cache();
    const uint64_t key = NavMeshCache::KeyOf(geometry, settings);
    if (cache) {
        NavMeshCache::Loaded loaded = cache->Load(key);
        if (!loaded.problem.empty()) {
            EngineLog::Warning("Nav mesh cache entry {} {}; building it anew", cache->PathOf(key).string(),
                               loaded.problem);
        }
        if (loaded.mesh) {
            NavMeshBuildResult result;
            result.mesh = std::move(loaded.mesh);
            // InstallPrepared logs this count. It is set the same way for a cached and for a built
            // mesh, so the log line does not tell them apart.
            result.triangles = geometry.TriangleCount();
            return result;
        }
    }
    NavMeshBuildResult result = NavMeshBuilder::Build(geometry, settings);
    result.triangles = geometry.TriangleCount();
    if (result.mesh && cache) {
        if (std::string error; !cache->Store(key, *result.mesh, error)) {
            EngineLog::Warning("Nav mesh not kept for the next start: {}", error);
        }
    }
    return result;
}

void NavigationSystem::StartPreparingSceneMesh(NavMeshGeometry geometry,
                                               const NavMeshBuildSettings& settings) {
    // Assigning over a running std::async future would block until its build is done. Parking it
    // in abandoned_ lets OnFrame drop it once it has finished.
    if (preparing_.valid()) {
        abandoned_.push_back(std::move(preparing_));
    }
    // A result nobody took belongs to the earlier geometry and must not be handed out for this
    // one.
    preparedReady_.reset();
    // The key has to be taken now, because the geometry is moved into the task below.
    // TakePreparedSceneMesh stores the mesh under it.
    preparingKey_ = NavMeshCache::KeyOf(geometry, settings);
    if (const std::optional<NavMeshCache> cache = geometry.IsEmpty() ? std::nullopt : Cache()) {
        NavMeshCache::Loaded loaded = cache->Load(preparingKey_);
        if (!loaded.problem.empty()) {
            EngineLog::Warning("Nav mesh cache entry {} {}; building it anew",
                               cache->PathOf(preparingKey_).string(), loaded.problem);
        }
        if (loaded.mesh) {
            auto result = std::make_shared<NavMeshBuildResult>();
            result->mesh = std::move(loaded.mesh);
            result->triangles = geometry.TriangleCount();
            preparedReady_ = std::move(result);
            return;
        }
    }
    // The task owns its geometry and settings and does not capture this, so the build shares no
    // members with the main thread. The cache is written later, in TakePreparedSceneMesh.
    preparing_ = std::async(std::launch::async, [geometry = std::move(geometry), settings] {
        NavMeshBuildResult result = NavMeshBuilder::Build(geometry, settings);
        result.triangles = geometry.TriangleCount();
        return result;
    });
}

// Polls without blocking: null means still running, nothing started or already taken. A failed
// build comes back as a result without a mesh, so callers can tell it from one that is not ready.
std::shared_ptr<const NavMeshBuildResult> NavigationSystem::TakePreparedSceneMesh() {
    if (preparing_.valid() && preparing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        auto result = std::make_shared<NavMeshBuildResult>(preparing_.get());
        if (const std::optional<NavMeshCache> cache = result->mesh ? Cache() : std::nullopt) {
            if (std::string error; !cache->Store(preparingKey_, *result->mesh, error)) {
                EngineLog::Warning("Nav mesh not kept for the next start: {}", error);
            }
        }
        preparedReady_ = std::move(result);
    }
    // Empties the slot, so each result is handed out once.
    return std::exchange(preparedReady_, nullptr);
}

// Needs surface.prepared to be set. On a failed result it only logs, and as OnSceneLoaded has set
// autoBuildTried_ by then, OnFrame does not start a build of its own.
void NavigationSystem::InstallPrepared(const NavMeshSurface& surface) {
    const NavMeshBuildResult& prepared = *surface.prepared;
    if (!prepared.mesh) {
        EngineLog::Error("Nav mesh for scene \"{}\"{} not built: {}; agents stand", SceneName(), SourceNote(),
                         prepared.error);
        return;
    }
    EngineLog::Info("Nav mesh for scene \"{}\" built: {} polygons from {} triangles", SceneName(),
                    prepared.mesh->PolygonCount(), prepared.triangles);
    // The mesh pointer is copied, not moved, so the surface's result and this system share the
    // mesh.
    Install(prepared.mesh, surface.settings);
}

void NavigationSystem::FinishPendingBuild() {
    if (!pending_.valid()) {
        return;
    }
    // get() would block on an unfinished build, so OnFrame calls this only once the future is
    // ready. Afterwards pending_ is no longer valid, which marks that nothing is pending.
    NavMeshBuildResult result = pending_.get();
    InstallBuilt(std::move(result), pendingSettings_, pendingKey_, pendingTriangles_);
}

void NavigationSystem::AbandonPendingBuild() {
    if (pending_.valid()) {
        abandoned_.push_back(std::move(pending_));
    }
}

bool NavigationSystem::Install(std::shared_ptr<NavMesh> mesh, const NavMeshBuildSettings& settings) {
    // The crowd was initialised with a pointer to the old Detour mesh, so it has to go before that
    // mesh is released.
    DropCrowd();
    mesh_ = std::move(mesh);
    settings_ = settings;
    // At least one agent, so that the crowd below never gets a capacity of zero.
    settings_.maxAgents = std::max(1, settings_.maxAgents);
    // Room for the scene's agents, inactive ones included, and as many again for spawns.
    const size_t sceneAgents = std::max(agents_.size(), engine_.FindAll<NavMeshAgent>(true).size());
    const int wanted =
        static_cast<int>(std::min<size_t>(sceneAgents * 2, static_cast<size_t>(settings_.maxAgents)));
    // The mesh is new, so an agent that was off the old one gets another try and, if that fails, a
    // fresh warning.
    for (NavMeshAgent* agent : agents_) {
        agent->offMeshWarned_ = agent->fullWarned_ = false;
        agent->writtenVersion_ = 0;
    }
    // 10 agents want 20 and get the minimum of 64; 50 want 100 and get 100. With maxAgents at 40
    // both get 40, as the limit wins over the minimum.
    return MakeCrowd(std::min(std::max(kMinCrowdCapacity, wanted), settings_.maxAgents));
}

void NavigationSystem::DropCrowd() {
    // The indices point into the crowd about to be freed. With -1 the agents join again through
    // OnFrame once there is a new crowd.
    for (NavMeshAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    crowdCount_ = 0;
}

void NavigationSystem::ConfigureAvoidance(dtCrowd& crowd) {
    // Low to high quality sampling: (adaptive divisions, rings, depth).
    static constexpr unsigned char kSetups[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Starts from the crowd's own parameters, so whatever is not set here keeps Detour's
        // value.
        dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(i);
        params.velBias = 0.5f;
        params.adaptiveDivs = kSetups[i][0];
        params.adaptiveRings = kSetups[i][1];
        params.adaptiveDepth = kSetups[i][2];
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

bool NavigationSystem::MakeCrowd(int capacity) {
    // Needs mesh_ and settings_ in place and no crowd held, since crowd_ is overwritten. The crowd
    // is sized for the widest agent: a settings radius of 0.5 and an agent of 0.8 give 0.8, while
    // an invalid agent radius counts as 0.
    maxAgentRadius_ = settings_.agentRadius;
    for (const NavMeshAgent* agent : agents_) {
        maxAgentRadius_ = std::max(maxAgentRadius_, PositiveOr(agent->radius, 0.0f));
    }
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, maxAgentRadius_, &mesh_->Detour())) {
        EngineLog::Error("Crowd of {} agents could not be made", capacity);
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return false;
    }
    ConfigureAvoidance(*crowd_);
    capacity_ = capacity;
    crowdCount_ = 0;
    return true;
}

// The caller owns the crowd and frees it with dtFreeCrowd. Null means there is no mesh or the
// crowd could not be initialised; the scene's own crowd is not touched.
dtCrowd* NavigationSystem::MakeBareCrowd(int capacity, float maxAgentRadius) const {
    dtCrowd* crowd = mesh_ ? dtAllocCrowd() : nullptr;
    if (crowd && !crowd->init(capacity, maxAgentRadius, &mesh_->Detour())) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    if (crowd) {
        ConfigureAvoidance(*crowd);
    }
    return crowd;
}

bool NavigationSystem::Grow() {
    // Doubles up to the limit: 64 becomes 128, or 100 with maxAgents at 100. At the limit nothing
    // is left to gain and the current crowd stays.
    const int next = std::min(capacity_ * 2, settings_.maxAgents);
    if (next <= capacity_) {
        return false;
    }
    struct Saved {
        NavMeshAgent* agent;
        Vec3 position;
        Vec3 velocity;
    };
    // Freeing the crowd loses position and velocity, so they are copied out first. Paths are not
    // carried over: PlaceInCrowd marks each destination dirty and it is planned again.
    std::vector<Saved> saved;
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0) {
            const dtCrowdAgent* a = crowd_->getAgent(agent->crowdIndex_);
            saved.push_back({agent, ToVec3(a->npos), ToVec3(a->vel)});
        }
    }
    DropCrowd();
    if (!MakeCrowd(next)) {
        return false;
    }
    for (const Saved& s : saved) {
        if (PlaceInCrowd(*s.agent, s.position)) {
            // A newly added crowd agent starts at rest; restoring the velocity keeps walkers from
            // stopping short when the crowd grows.
            dtVcopy(crowd_->getEditableAgent(s.agent->crowdIndex_)->vel, &s.velocity.x);
        }
    }
    EngineLog::Info("Crowd grown to {} agents", capacity_);
    return true;
}

void NavigationSystem::OnSceneLoaded(Scene&) {
    const auto* surface = engine_.FindFirstActive<NavMeshSurface>();
    // The search with true includes inactive agents, which have not registered but may be switched
    // on later.
    if (!surface && agents_.empty() && engine_.FindAll<NavMeshAgent>(true).empty()) {
        // A scene nobody walks in (the menu, a showcase); agents spawned later still get a mesh
        // at their first frame.
        autoBuildTried_ = false;
        return;
    }
    // Set before any attempt, so that OnFrame does not build a second time if this one fails.
    autoBuildTried_ = true;
    AbandonPendingBuild();
    sceneSource_ = surface ? surface->source : std::string();
    // Checked before the geometry is gathered, as a prepared mesh needs none of it.
    if (surface && surface->prepared) {
        InstallPrepared(*surface);
        return;
    }
    NavMeshGeometry geometry;
    GatherSceneGeometry(geometry);
    const NavMeshBuildSettings settings = surface ? surface->settings : NavMeshBuildSettings{};
    if (!buildOffThread || geometry.IsEmpty()) {
        BuildFrom(geometry, settings);
        return;
    }
    // A cached mesh is installed at once even with buildOffThread on, so agents can walk from the
    // next frame.
    if (InstallCached(geometry, settings)) {
        return;
    }
    // Kept beside the future because the geometry moves into the task, and the surface's settings
    // may have changed by the time the build is installed.
    pendingSettings_ = settings;
    pendingKey_ = NavMeshCache::KeyOf(geometry, settings);
    pendingTriangles_ = geometry.TriangleCount();
    pending_ = std::async(std::launch::async, [geometry = std::move(geometry), settings] {
        return NavMeshBuilder::Build(geometry, settings);
    });
}

void NavigationSystem::OnSceneUnloaded(Scene&) {
    // A build for the scene that is going must not be installed into the next one.
    AbandonPendingBuild();
    sceneSource_.clear();
    // Crowd before mesh, as the crowd points into it. Clearing autoBuildTried_ below lets agents
    // that are left, or come later, trigger a build again.
    DropCrowd();
    mesh_.reset();
    autoBuildTried_ = false;
}

// ---------------------------------------------------------------------------------------------
// Agents joining and leaving

void NavigationSystem::Register(NavMeshAgent& agent) {
    // A dynamic body would fight the agent over the object's pose every step.
    if (auto* body = agent.GetComponent<Rigidbody>(); body && !body->IsKinematic()) {
        body->SetKinematic(true);
        EngineLog::Info("NavMeshAgent on \"{}\": its Rigidbody is made kinematic, the agent moves it",
                        agent.GetGameObject().GetName());
    }
    agent.system_ = this;
    // Remembering the slot lets Unregister remove the agent without a search.
    agent.registryIndex_ = agents_.size();
    // Joining is left to OnFrame, since there may be no mesh or crowd yet.
    agent.crowdIndex_ = -1;
    agent.writtenVersion_ = 0;
    agent.offMeshWarned_ = agent.fullWarned_ = false;
    agents_.push_back(&agent);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
    // Has to come first, while the agent still knows its crowd slot.
    Leave(agent);
    const size_t slot = agent.registryIndex_;
    // The last agent fills the gap: removing A from [A, B, C] gives [C, B], with C now at 0. If
    // the agent is itself the last, it is written over itself and then popped.
    agents_[slot] = agents_.back();
    agents_[slot]->registryIndex_ = slot;
    agents_.pop_back();
    agent.system_ = nullptr;
    agent.velocity_ = Vec3(0.0f);
    agent.hasPath_ = agent.pathPending_ = agent.pathPartial_ = false;
}

void NavigationSystem::Leave(NavMeshAgent& agent) {
    // Does nothing for an agent without a slot, so leaving twice does not lower the count twice.
    if (agent.crowdIndex_ >= 0 && crowd_) {
        crowd_->removeAgent(agent.crowdIndex_);
        --crowdCount_;
    }
    agent.crowdIndex_ = -1;
}

// Returns false, with the agent's state unchanged, when there is no mesh within kPlacementReach of
// the feet or the crowd has no free slot. Needs a mesh and a crowd.
bool NavigationSystem::PlaceInCrowd(NavMeshAgent& agent, Vec3 feet) {
    Vec3 onMesh;
    if (!mesh_->FindNearestPoint(feet, kPlacementReach, onMesh)) {
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = PositiveOr(agent.radius, settings_.agentRadius);
    params.height = PositiveOr(agent.height, settings_.agentHeight);
    params.maxAcceleration = NonNegative(agent.acceleration);
    // A stopped agent stays in the crowd with its target and only loses its speed, so the others
    // still steer round it and it can go on without a new plan.
    params.maxSpeed = agent.stopped_ ? 0.0f : NonNegative(agent.speed);
    // Both ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and 15 m
    // ahead to shorten its path. ApplyParams has to use the same factors.
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = kSteering;
    params.obstacleAvoidanceType = AvoidanceOf(agent);
    params.queryFilterType = 0;
    params.userData = &agent;
    const int index = crowd_->addAgent(&onMesh.x, &params);
    if (index < 0) {
        return false;
    }
    agent.crowdIndex_ = index;
    ++crowdCount_;
    // Records the pose as already known, or OnFrame would take it for a move from outside and warp
    // the agent.
    agent.writtenVersion_ = agent.GetTransform().GetVersion();
    agent.writtenPosition_ = agent.GetTransform().GetPosition();
    // A new slot has no target, so a destination the agent already had is requested again.
    agent.destinationDirty_ = agent.hasDestination_;
    agent.replanWanted_ = false;
    return true;
}

bool NavigationSystem::Join(NavMeshAgent& agent) {
    // Growing is tried before giving up. The warning is given once, until the agent gets in or a
    // new mesh is installed.
    if (crowdCount_ >= capacity_ && !Grow()) {
        if (!agent.fullWarned_) {
            EngineLog::Warning("NavMeshAgent on \"{}\" stays put: the crowd is full at {} agents (maxAgents)",
                               agent.GetGameObject().GetName(), capacity_);
            agent.fullWarned_ = true;
        }
        return false;
    }
    const Transform& transform = agent.GetTransform();
    const uint64_t version = transform.GetVersion();
    // Keeps an agent standing off the mesh from searching it every frame; it tries again once its
    // transform's version changes.
    if (agent.offMeshWarned_ && version == agent.writtenVersion_) {
        return false; // off the mesh, and not moved since
    }
    // baseOffset is the height of the object's position above its feet: at y = 3 with an offset of
    // 1 the feet are at 2. WriteBack adds it again.
    const Vec3 feet = transform.GetPosition() - math::kUp * agent.baseOffset;
    if (!PlaceInCrowd(agent, feet)) {
        if (!agent.offMeshWarned_) {
            EngineLog::Warning(
                "NavMeshAgent on \"{}\" stays put: no nav mesh within {} m of ({:.2f}, {:.2f}, {:.2f})",
                agent.GetGameObject().GetName(), kPlacementReach, feet.x, feet.y, feet.z);
            agent.offMeshWarned_ = true;
        }
        // For an agent outside the crowd this holds the version last tried, which the check above
        // compares with.
        agent.writtenVersion_ = version;
        return false;
    }
    agent.offMeshWarned_ = agent.fullWarned_ = false;
    return true;
}

// Takes the agent out and lets it join again where its object stands now, which also drops its
// path. Clearing the warning and the version makes Join try even if it had failed at this pose.
// Without a crowd there is nothing to do, as the agent will join from its transform later.
void NavigationSystem::WarpAgent(NavMeshAgent& agent) {
    if (!crowd_) {
        return;
    }
    Leave(agent);
    agent.offMeshWarned_ = false;
    agent.writtenVersion_ = 0;
    if (Join(agent)) {
        agent.velocity_ = Vec3(0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Destinations

bool NavigationSystem::RequestPath(NavMeshAgent& agent) {
    Vec3 goal;
    uint64_t polygon = 0;
    // Cleared before the outcome is known, so a destination that cannot be reached is not
    // requested anew every frame.
    agent.destinationDirty_ = false;
    agent.replanWanted_ = false;
    // The wished-for point, not the one snapped to the mesh, because ApplyDestination compares it
    // with later wishes.
    agent.plannedTarget_ = agent.destination_;
    ++pathRequests_;
    if (!mesh_->FindNearestPoint(agent.destination_, kDestinationReach, goal, &polygon)) {
        // Without the reset the agent would walk on to its previous target.
        crowd_->resetMoveTarget(agent.crowdIndex_);
        return false;
    }
    return crowd_->requestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(polygon), &goal.x);
}

// Moves the end of the path the agent already has along the mesh surface, which costs far less
// than a new search. It fits only small moves, since the polygons already on the path stay even if
// another way is now shorter.
bool NavigationSystem::SlideTarget(NavMeshAgent& agent) {
    dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
    if (!a->corridor.moveTargetPosition(&agent.destination_.x, &mesh_->Query(), crowd_->getFilter(0))) {
        return false;
    }
    // The crowd keeps its own copy of the target, which has to follow the corridor's end.
    a->targetRef = a->corridor.getLastPoly();
    dtVcopy(a->targetPos, a->corridor.getTarget());
    return true;
}

void NavigationSystem::ApplyDestination(NavMeshAgent& agent) {
    if (!agent.destinationDirty_) {
        return;
    }
    if (!agent.hasDestination_) {
        crowd_->resetMoveTarget(agent.crowdIndex_);
        agent.destinationDirty_ = false;
        return;
    }
    const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
    // The dirty flag stays set, so this runs again next frame and takes the newest destination
    // then.
    if (IsPending(a->targetState)) {
        return; // taken up once the pending plan is in
    }
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) {
        RequestPath(agent);
        return;
    }
    // Measured from the goal of the last full plan, not from the last frame's, so small steps add
    // up. With retargetDistance at 2 and a target moving 0.5 m a frame, the first four frames only
    // slide and the fifth, at 2.5 m, asks for a new plan.
    const bool near = glm::distance(agent.destination_, agent.plannedTarget_) <= retargetDistance;
    if (!SlideTarget(agent)) {
        RequestPath(agent);
        return;
    }
    agent.destinationDirty_ = false;
    if (!near) {
        agent.replanWanted_ = true; // heads the right way meanwhile; a fresh plan follows soon
    }
}

// Spreads the costly replans over frames. The cursor keeps its place between calls, so agents late
// in the list get their turn: with ten waiting and a budget of 3, four frames serve 3, 3, 3 and 1.
// Requests made directly by ApplyDestination do not count against the budget.
void NavigationSystem::IssueReplans() {
    // At least one a frame, or a setting of zero would leave agents waiting for good.
    int budget = std::max(1, maxReplansPerFrame);
    for (size_t scanned = 0; scanned < agents_.size() && budget > 0; ++scanned) {
        // Wraps at the end, and also when agents were removed since the last call and the cursor
        // now lies past them.
        if (replanCursor_ >= agents_.size()) {
            replanCursor_ = 0;
        }
        NavMeshAgent& agent = *agents_[replanCursor_++];
        if (agent.replanWanted_ && agent.crowdIndex_ >= 0 && agent.hasDestination_) {
            RequestPath(agent);
            --budget;
        }
    }
}

void NavigationSystem::ApplyParams(NavMeshAgent& agent) {
    // The path state used below was written by WriteBack in an earlier frame, so braking runs one
    // step behind the crowd.
    const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
    const float radius = PositiveOr(agent.radius, settings_.agentRadius);
    const float height = PositiveOr(agent.height, settings_.agentHeight);
    const float acceleration = NonNegative(agent.acceleration);
    float maxSpeed = agent.stopped_ ? 0.0f : NonNegative(agent.speed);
    unsigned char flags = kSteering;
    if (agent.hasDestination_ && agent.hasPath_ && agent.finalStretch_) {
        // Brake so as to stand still `stoppingDistance` short of the end.
        if (agent.stoppingDistance > 0.0f) {
            const float room = std::max(0.0f, agent.remainingDistance_ - agent.stoppingDistance);
            // The highest speed that can still be braked to zero within the room left, v = sqrt(2
            // * a * s): with an acceleration of 8 and 1 m of room it is 4 m/s, and with no room it
            // is 0.
            maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * acceleration * room));
        }
        // The mesh edge is already an agent radius off the walls; steering clear of it as well
        // would keep the agent hovering short of an end point that lies on the edge.
        if (agent.remainingDistance_ < 2.0f * radius) {
            flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
    }
    // Exact comparison works because the same inputs give the same floats each frame; the update
    // is skipped when nothing changed.
    if (a->params.maxSpeed == maxSpeed && a->params.radius == radius && a->params.height == height &&
        a->params.maxAcceleration == acceleration && a->params.updateFlags == flags &&
        a->params.obstacleAvoidanceType == AvoidanceOf(agent)) {
        return;
    }
    // Starts from the current parameters, so that the separation weight, filter and user data
    // stay.
    dtCrowdAgentParams params = a->params;
    params.maxSpeed = maxSpeed;
    params.radius = radius;
    params.height = height;
    params.maxAcceleration = acceleration;
    params.collisionQueryRange = radius * 12.0f;
    params.pathOptimizationRange = radius * 30.0f;
    params.updateFlags = flags;
    params.obstacleAvoidanceType = AvoidanceOf(agent);
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

// ---------------------------------------------------------------------------------------------
// The frame

void NavigationSystem::WriteBack(NavMeshAgent& agent, float deltaSeconds) {
    const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
    agent.velocity_ = ToVec3(a->vel);
    agent.hasPath_ = a->targetState == DT_CROWDAGENT_TARGET_VALID;
    // Counts a destination not yet handed to the crowd, so one set while another plan is pending
    // does not look settled.
    agent.pathPending_ = IsPending(a->targetState) || agent.destinationDirty_;
    agent.pathPartial_ = agent.hasPath_ && a->partial;
    // The crowd knows only the next few corners. The end flag on the last of them says that the
    // path's end is among them.
    agent.finalStretch_ =
        agent.hasPath_ && a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
    const Vec3 position = ToVec3(a->npos);
    if (!agent.hasDestination_) {
        agent.remainingDistance_ = 0.0f;
    } else if (!agent.hasPath_) {
        // Infinity rather than 0, so a test for a small remaining distance does not report arrival
        // before there is a path.
        agent.remainingDistance_ = std::numeric_limits<float>::infinity();
    } else {
        // Along the next few corners; past the last one known, in a straight line to the end.
        float remaining = 0.0f;
        Vec3 previous = position;
        for (int i = 0; i < a->ncorners; ++i) {
            const Vec3 corner = ToVec3(&a->cornerVerts[i * 3]);
            remaining += glm::distance(previous, corner);
            previous = corner;
        }
        // On the final stretch the last corner is the end, so nothing is added. Otherwise corners
        // after 3 m and 2 m more, with the target 4 m past them, give 9.
        if (!agent.finalStretch_) {
            remaining += glm::distance(previous, ToVec3(a->targetPos));
        }
        agent.remainingDistance_ = remaining;
    }

    Transform& transform = agent.GetTransform();
    const Vec3 place = position + math::kUp * agent.baseOffset;
    const Vec3 flat(agent.velocity_.x, 0.0f, agent.velocity_.z);
    // An agent standing still gets the pose it has: no write, so its object's version stays and
    // nothing downstream (physics, children) redoes work. Only for a root object, whose local
    // pose is exactly what would be written.
    const bool root = transform.GetParent() == nullptr;
    // The limit is on the squared speed, so below 0.01 m/s the heading is left alone and does not
    // jitter with tiny velocities.
    if (agent.updateRotation && glm::dot(flat, flat) > 1.0e-4f) {
        const Vec3 forward = transform.Forward();
        const float current = glm::degrees(std::atan2(forward.x, forward.z));
        const float wanted = glm::degrees(std::atan2(flat.x, flat.z));
        // Takes the short way round: from 170 to -170 degrees the difference is -340, which
        // becomes a turn of 20.
        float turn = std::remainder(wanted - current, 360.0f);
        const float maxTurn = NonNegative(agent.angularSpeed) * deltaSeconds;
        turn = std::clamp(turn, -maxTurn, maxTurn);
        // Built from the heading alone, so any pitch or roll the object had is gone once it turns.
        const Quat rotation = math::AngleAxis(current + turn, math::kUp);
        if (!root || transform.GetLocalPosition() != place ||
            transform.GetLocalRotation() != glm::normalize(rotation)) {
            transform.SetPositionAndRotation(place, rotation);
        }
    } else if (!root || transform.GetLocalPosition() != place) {
        transform.SetPosition(place);
    }
    // Read after the write, so that OnFrame does not mistake the agent's own movement for one from
    // outside.
    agent.writtenVersion_ = transform.GetVersion();
    agent.writtenPosition_ = transform.GetPosition();
}

void NavigationSystem::OnFrame(float deltaSeconds) {
    // Comes first, so that a finished mesh is in use within this same frame.
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        FinishPendingBuild();
    }
    // Only finished builds are erased, because destroying the future of a running one would block
    // the frame.
    if (!abandoned_.empty()) {
        std::erase_if(abandoned_, [](const std::future<NavMeshBuildResult>& build) {
            return build.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }
    if (rebuildRequested_) {
        // Cleared before the work, so one request makes one build. Rebuild also sets aside a build
        // still pending.
        rebuildRequested_ = false;
        autoBuildTried_ = true;
        Rebuild();
    } else if (!mesh_ && !autoBuildTried_ && !agents_.empty() && !pending_.valid()) {
        // One attempt until the scene is unloaded or another one loads: agents in a scene that
        // cannot be built do not cause a build every frame.
        autoBuildTried_ = true;
        Rebuild();
    }
    // Reset before the early return, so that a frame without a crowd counts no requests.
    pathRequests_ = 0;
    // Builds were handled above, so a mesh is installed even while time stands still; only the
    // movement waits.
    if (!crowd_ || deltaSeconds <= 0.0f) {
        return;
    }
    // Index loops: joining may grow the crowd, which leaves agents_ as it is.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        if (agent.crowdIndex_ < 0) {
            if (!Join(agent)) {
                continue;
            }
        } else if (const Transform& transform = agent.GetTransform();
                   transform.GetVersion() != agent.writtenVersion_) {
            // Touched since the last write. Rewrites of the same place (a kinematic body
            // syncing its pose) don't count as a move.
            if (glm::distance(transform.GetPosition(), agent.writtenPosition_) <= kSamePlace) {
                agent.writtenVersion_ = transform.GetVersion();
            } else {
                WarpAgent(agent);
                // The new place may be off the mesh, and without a slot the calls below would have
                // no crowd agent to work on.
                if (agent.crowdIndex_ < 0) {
                    continue;
                }
            }
        }
        ApplyDestination(agent);
        ApplyParams(agent);
    }
    // After the loop, so that this frame's replan wishes are included, and before the update,
    // which starts working on the requests.
    IssueReplans();
    crowd_->update(deltaSeconds, nullptr);
    // A second loop, since the crowd moves its agents together and the results are there only
    // after the update.
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0) {
            WriteBack(*agent, deltaSeconds);
        }
    }
}

} // namespace engine
