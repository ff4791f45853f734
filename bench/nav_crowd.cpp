// Crowds chasing one moving target over a map of pillars: the navigation system's whole agent
// update (destinations set every frame as character code does, moves written to the objects)
// against the bare Detour crowd update of an identical crowd, frame by frame in one process.
// Run: build/bench/bench_nav_crowd. Counters: medians in microseconds, ratio = ours / bare
// (medians), and p99 over median for each. BM_BuildPillarMap: building the mesh of that map
// (the log no longer carries build times, as it is part of the reproducible trace).

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationSystem.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfMap = 40.0f; // metres

engine::NavMeshGeometry PillarMap() {
    engine::NavMeshGeometry geometry;
    geometry.AddBox(engine::Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f),
                    Vec3(2.0f * kHalfMap, 1.0f, 2.0f * kHalfMap));
    for (float x = -kHalfMap + 5.0f; x < kHalfMap; x += 8.0f) {
        for (float z = -kHalfMap + 5.0f; z < kHalfMap; z += 8.0f) {
            geometry.AddBox(engine::Mat4(1.0f), Vec3(x, 1.5f, z), Vec3(1.5f, 3.0f, 1.5f));
        }
    }
    return geometry;
}

// Target path: a slow loop around the middle, 3 m/s.
Vec3 TargetAt(float seconds) {
    const float angle = seconds * 3.0f / 15.0f;
    return Vec3(15.0f * std::cos(angle), 0.0f, 15.0f * std::sin(angle));
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

void BM_ChasingCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::EngineLog::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::NavigationSystem& nav = engine::NavigationSystem::Get(engine);
    engine::NavMeshBuildSettings settings;
    settings.maxAgents = 2 * count;
    if (!nav.BuildFrom(PillarMap(), settings)) {
        state.SkipWithError("nav mesh build failed");
        return;
    }
    // Agents on a grid in the outer ring, between the pillars.
    std::vector<engine::NavMeshAgent*> agents;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float spacing = (2.0f * kHalfMap - 4.0f) / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        engine::GameObject& object = engine.CreateObject("chaser");
        object.GetTransform().SetPosition(
            Vec3(-kHalfMap + 2.0f + spacing * (static_cast<float>(i % side) + 0.25f), 0.0f,
                 -kHalfMap + 2.0f + spacing * (static_cast<float>(i / side) + 0.25f)));
        auto& agent = object.AddComponent<engine::NavMeshAgent>();
        agent.speed = 4.0f;
        agents.push_back(&agent);
    }
    nav.OnFrame(kFrame); // everyone joins
    if (nav.GetCrowdCount() != count) {
        state.SkipWithError("not every agent joined the crowd");
        return;
    }

    // The identical bare crowd: same mesh, capacity, avoidance setups, places and parameters.
    dtCrowd* bare = nav.MakeBareCrowd(nav.GetCrowdCapacity(), settings.agentRadius);
    std::vector<int> bareIndex;
    for (int i = 0; i < nav.GetCrowdCapacity(); ++i) {
        const dtCrowdAgent* ours = nav.GetCrowd()->getAgent(i);
        if (ours->active) {
            bareIndex.push_back(bare->addAgent(ours->npos, &ours->params));
        }
    }
    dtNavMeshQuery& query = nav.GetNavMesh()->Query();
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    // The bare way to chase: one plan, then the plan's end slides with the target.
    const auto bareChase = [&](Vec3 target) {
        for (int index : bareIndex) {
            dtCrowdAgent* agent = bare->getEditableAgent(index);
            if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
                if (agent->corridor.moveTargetPosition(&target.x, &query, bare->getFilter(0))) {
                    agent->targetRef = agent->corridor.getLastPoly();
                    dtVcopy(agent->targetPos, agent->corridor.getTarget());
                }
            } else if (agent->targetState == DT_CROWDAGENT_TARGET_NONE ||
                       agent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                dtPolyRef ref = 0;
                float onMesh[3];
                query.findNearestPoly(&target.x, extents, bare->getFilter(0), &ref, onMesh);
                bare->requestMoveTarget(index, ref, onMesh);
            }
        }
    };

    std::vector<double> oursUs, bareUs;
    float seconds = 0.0f;
    for (auto _ : state) {
        seconds += kFrame;
        const Vec3 target = TargetAt(seconds);
        const auto t0 = Clock::now();
        for (engine::NavMeshAgent* agent : agents) {
            agent->SetDestination(target);
        }
        nav.OnFrame(kFrame);
        const auto t1 = Clock::now();
        bareChase(target);
        bare->update(kFrame, nullptr);
        const auto t2 = Clock::now();
        const double ours = std::chrono::duration<double, std::micro>(t1 - t0).count();
        oursUs.push_back(ours);
        bareUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.SetIterationTime(ours * 1.0e-6);
    }
    dtFreeCrowd(bare);

    const double oursMedian = Percentile(oursUs, 0.5), bareMedian = Percentile(bareUs, 0.5);
    state.counters["ours_med_us"] = oursMedian;
    state.counters["bare_med_us"] = bareMedian;
    state.counters["ratio"] = oursMedian / bareMedian;
    state.counters["ours_p99/med"] = Percentile(oursUs, 0.99) / oursMedian;
    state.counters["bare_p99/med"] = Percentile(bareUs, 0.99) / bareMedian;
}

void BM_BuildPillarMap(benchmark::State& state) {
    const engine::NavMeshGeometry geometry = PillarMap();
    const engine::NavMeshBuildSettings settings;
    for (auto _ : state) {
        engine::NavMeshBuildResult result = engine::NavMeshBuilder::Build(geometry, settings);
        if (!result.mesh) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.mesh);
    }
}

BENCHMARK(BM_BuildPillarMap)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ChasingCrowd)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
