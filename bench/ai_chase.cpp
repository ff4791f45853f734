// Crowds of nextbots on an 80 m map of pillars: the whole engine frame (every nextbot's OnFrame,
// then the navigation system's agent update) against the bare Detour crowd update of an
// identical crowd that is given the same moves, frame by frame in one process.
//
// BM_ChaseLevel: nextbots of the chase level, woken up and walking between the level's walk
// points; one that comes within 8 m of one of the runners (moving targets, 3 m/s) spots it, runs
// to where it saw it and faces it, and gives up at 20 m. BM_SandboxHunt: nextbots of the sandbox
// in Attack, each hunting a runner, its destination set every frame while out of reach.
//
// Spotting is what the physics world's trigger volumes do in the game; here the bench does it
// between frames, untimed, and no physics world exists: a ray cast or overlap query from a
// nextbot would create one, which the bench reports as an error. Allocations inside the timed
// engine frame are counted by the replaced global operator new.
//
// Run: build/bench/bench_ai_chase --benchmark_repetitions=5. Counters: medians in microseconds,
// ratio = ours / bare (medians), p99 over median for each, ours' allocations per frame, the
// destinations given to each crowd per frame, and the share of nextbots chasing (Sick) in the
// chase level.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/BareCrowdMoves.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/Nextbot.h"
#include "game/modes/Level.h"
#include "tests/support/AllocationCount.h"

namespace {
using allocation_count::allocations;
using allocation_count::counting;
} // namespace

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfMap = 40.0f;      // metres
constexpr float kSpotRadius = 8.0f;    // metres, the nextbot's trigger volume
constexpr float kSlideDistance = 1.5f; // metres a goal may move in a frame and still slide
constexpr int kTimedFrames = 1200;

// The navigation bench's map: a floor with 1.5 m pillars every 8 m.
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

// A moving target: a character with no behaviour that the bench moves between frames.
class Runner final : public AI {
public:
    std::string_view KindName() const override { return "runner"; }
};

// Runner `k` of `count` wanders over the whole map at up to about 3 m/s.
Vec3 RunnerAt(int k, int count, float seconds) {
    const float phase = 6.2832f * static_cast<float>(k) / static_cast<float>(count);
    return Vec3(34.0f * std::sin(0.07f * seconds + phase), 0.0f,
                34.0f * std::cos(0.05f * seconds + 2.3f * phase));
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

enum class Mode { ChaseLevel, SandboxHunt };

class Arena {
public:
    Arena(int count, Mode mode) : mode_(mode) {
        engine::EngineLog::SetConsoleEnabled(false);
        engine::Random::Seed(20240607);
        nav_ = &engine::NavigationSystem::Get(engine_);
        engine::NavMeshBuildSettings settings;
        settings.maxAgents = 2 * count;
        if (!nav_->BuildFrom(PillarMap(), settings)) {
            error_ = "nav mesh build failed";
            return;
        }
        // The level hands the nextbots its walk points, in the open squares between the pillars.
        level_ = &engine_.CreateObject("Level").AddComponent<Level>();
        for (float x = -31.0f; x < kHalfMap; x += 16.0f) {
            for (float z = -31.0f; z < kHalfMap; z += 16.0f) {
                engine::GameObject& point = engine_.CreateObject("Walk Point");
                point.GetTransform().SetPosition(Vec3(x, 0.0f, z));
                level_->MovePos.emplace_back(&point);
            }
        }
        const int runnerCount = std::max(4, count / 100);
        for (int k = 0; k < runnerCount; ++k) {
            engine::GameObject& object = engine_.CreateObject("Runner " + std::to_string(k));
            object.SetTag("Player");
            object.GetTransform().SetPosition(RunnerAt(k, runnerCount, 0.0f));
            runners_.push_back(&object.AddComponent<Runner>());
        }
        // Nextbots on a grid over the map, between the pillars.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = (2.0f * kHalfMap - 4.0f) / static_cast<float>(side);
        for (int i = 0; i < count; ++i) {
            engine::Engine::BuildBatch batch(engine_);
            engine::GameObject& object = engine_.CreateObject("Nextbot " + std::to_string(i));
            object.SetTag("HitZone");
            object.GetTransform().SetPosition(
                Vec3(-kHalfMap + 2.0f + spacing * (static_cast<float>(i % side) + 0.25f), 0.0f,
                     -kHalfMap + 2.0f + spacing * (static_cast<float>(i / side) + 0.25f)));
            auto& agent = object.AddComponent<engine::NavMeshAgent>();
            agent.speed = 6.0f;
            agent.acceleration = 40.0f;
            bots_.push_back(&object.AddComponent<Nextbot>());
            agents_.push_back(&agent);
        }
        // Put into play as the two levels do.
        for (size_t i = 0; i < bots_.size(); ++i) {
            Nextbot& bot = *bots_[i];
            if (mode_ == Mode::ChaseLevel) {
                bot.EnterPlay(
                    {level_, RoleState::None, AICallbacks::Bind(*level_, &Level::ReviveNextBot), {}});
            } else {
                // The picker is in place before Attack's entry action asks it for a target.
                Runner* prey = runners_[i % runners_.size()];
                bot.EnterPlay({level_, std::nullopt, {}, [prey](AI& hunter) {
                                   hunter.Tager = &prey->GetGameObject();
                               }});
                bot.ChangeState(RoleState::Attack);
            }
        }
        engine_.RunFrame(kFrame); // everyone joins the crowd
        if (nav_->GetCrowdCount() != count) {
            error_ = "not every agent joined the crowd";
            return;
        }

        // The identical bare crowd: same mesh, capacity, avoidance setups, places and parameters.
        bare_ = nav_->MakeBareCrowd(nav_->GetCrowdCapacity(), settings.agentRadius);
        bareIndex_.assign(agents_.size(), -1);
        for (size_t k = 0; k < agents_.size(); ++k) {
            const dtCrowdAgent* mine = CrowdAgentOf(*agents_[k]);
            if (!mine) {
                error_ = "an agent has no crowd slot";
                return;
            }
            bareIndex_[k] = bare_->addAgent(mine->npos, &mine->params);
        }
        lastDestination_.assign(agents_.size(), Vec3(0.0f));
        hadDestination_.assign(agents_.size(), false);
        bareGoal_.assign(agents_.size(), Vec3(0.0f));
        moves_.reserve(agents_.size());
        MirrorMoves();
        ApplyBareMoves();
    }

    ~Arena() { dtFreeCrowd(bare_); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    const char* Error() const { return error_; }
    engine::Engine& GetEngine() { return engine_; }

    // One frame of both: untimed runner moves and spotting, then ours, then the bare crowd.
    // Durations in microseconds.
    struct FrameCost {
        double oursUs;
        double bareUs;
        size_t allocations;
        size_t moves; // destinations given to each crowd
    };
    FrameCost Frame() {
        seconds_ += kFrame;
        MoveRunners();
        if (mode_ == Mode::ChaseLevel) {
            Spot();
        }
        allocations = 0;
        counting = true;
        const auto t0 = Clock::now();
        engine_.RunFrame(kFrame);
        const auto t1 = Clock::now();
        counting = false;
        const size_t allocated = allocations.load();
        MirrorMoves();
        const auto t2 = Clock::now();
        ApplyBareMoves();
        bare_->update(kFrame, nullptr);
        const auto t3 = Clock::now();
        return {std::chrono::duration<double, std::micro>(t1 - t0).count(),
                std::chrono::duration<double, std::micro>(t3 - t2).count(), allocated, moves_.size()};
    }

    double ShareIn(RoleState state) const {
        size_t in = 0;
        for (const Nextbot* bot : bots_) {
            in += bot->roleState == state ? 1 : 0;
        }
        return static_cast<double>(in) / static_cast<double>(bots_.size());
    }

private:
    const dtCrowdAgent* CrowdAgentOf(const engine::NavMeshAgent& agent) const {
        // The system keeps the slot private; the crowd's user data names the agent.
        dtCrowd& crowd = *nav_->GetCrowd();
        for (int i = 0; i < crowd.getAgentCount(); ++i) {
            const dtCrowdAgent* candidate = crowd.getAgent(i);
            if (candidate->active && candidate->params.userData == &agent) {
                return candidate;
            }
        }
        return nullptr;
    }

    void MoveRunners() {
        const int count = static_cast<int>(runners_.size());
        for (int k = 0; k < count; ++k) {
            runners_[static_cast<size_t>(k)]->GetTransform().SetPosition(RunnerAt(k, count, seconds_));
        }
    }

    // What the trigger volume reports: a walking nextbot with no target spots a runner within
    // its reach, and the runner is told (as Nextbot::OnVolumeEnter does).
    void Spot() {
        for (Nextbot* bot : bots_) {
            if (bot->roleState != RoleState::Walk || bot->Tager) {
                continue;
            }
            const Vec3 at = bot->GetTransform().GetPosition();
            for (Runner* runner : runners_) {
                if (glm::distance(at, runner->GetTransform().GetPosition()) < kSpotRadius) {
                    bot->Tager = &runner->GetGameObject();
                    runner->Tager = &bot->GetGameObject();
                    break;
                }
            }
        }
    }

    // The moves game code asked of our agents this frame, to be given to the bare crowd.
    void MirrorMoves() {
        moves_.clear();
        for (size_t k = 0; k < agents_.size(); ++k) {
            const engine::NavMeshAgent& agent = *agents_[k];
            if (!agent.HasDestination()) {
                hadDestination_[k] = false;
                continue;
            }
            const Vec3 destination = agent.GetDestination();
            if (!hadDestination_[k] || destination != lastDestination_[k]) {
                moves_.push_back({k, destination});
                lastDestination_[k] = destination;
                hadDestination_[k] = true;
            }
        }
    }

    // This frame's moves, given to the bare crowd the bare way (BareCrowdMoves.h).
    void ApplyBareMoves() {
        dtNavMeshQuery& query = nav_->GetNavMesh()->Query();
        for (const Move& move : moves_) {
            bench::MoveBareAgent(*bare_, query, bareIndex_[move.agent], move.goal, bareGoal_[move.agent],
                                 kSlideDistance);
        }
    }

    struct Move {
        size_t agent;
        Vec3 goal;
    };

    engine::Engine engine_;
    Mode mode_;
    const char* error_ = nullptr;
    engine::NavigationSystem* nav_ = nullptr;
    Level* level_ = nullptr;
    std::vector<Runner*> runners_;
    std::vector<Nextbot*> bots_;
    std::vector<engine::NavMeshAgent*> agents_;
    dtCrowd* bare_ = nullptr;
    std::vector<int> bareIndex_;
    std::vector<Vec3> lastDestination_;
    std::vector<bool> hadDestination_;
    std::vector<Vec3> bareGoal_;
    std::vector<Move> moves_;
    float seconds_ = 0.0f;
};

// The counter has to see an allocation, or its zero would mean nothing.
bool CounterSeesAllocations() {
    allocations = 0;
    counting = true;
    int* probe = new int(1);
    benchmark::DoNotOptimize(probe);
    counting = false;
    delete probe;
    return allocations.load() == 1;
}

void RunArena(benchmark::State& state, Mode mode) {
    if (!CounterSeesAllocations()) {
        state.SkipWithError("the replaced operator new does not count");
        return;
    }
    Arena arena(static_cast<int>(state.range(0)), mode);
    if (arena.Error()) {
        state.SkipWithError(arena.Error());
        return;
    }
    // Past the chase level's 5 s wake-up and the sandbox's 4 s before the first hunt, and until
    // the crowds have spread out.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        arena.Frame();
    }
    std::vector<double> oursUs, bareUs;
    oursUs.reserve(kTimedFrames);
    bareUs.reserve(kTimedFrames);
    size_t allocated = 0, moves = 0;
    double sick = 0.0;
    for (auto _ : state) {
        const Arena::FrameCost cost = arena.Frame();
        oursUs.push_back(cost.oursUs);
        bareUs.push_back(cost.bareUs);
        allocated += cost.allocations;
        moves += cost.moves;
        sick += arena.ShareIn(RoleState::Sick);
        state.SetIterationTime(cost.oursUs * 1.0e-6);
    }
    if (arena.GetEngine().GetSystem<engine::PhysicsWorld>()) {
        state.SkipWithError("a physics world was made: something cast a ray or queried an overlap");
        return;
    }
    const double frames = static_cast<double>(oursUs.size());
    const double oursMedian = Percentile(oursUs, 0.5), bareMedian = Percentile(bareUs, 0.5);
    state.counters["ours_med_us"] = oursMedian;
    state.counters["bare_med_us"] = bareMedian;
    state.counters["ratio"] = oursMedian / bareMedian;
    state.counters["ours_p99/med"] = Percentile(oursUs, 0.99) / oursMedian;
    state.counters["bare_p99/med"] = Percentile(bareUs, 0.99) / bareMedian;
    state.counters["allocs/frame"] = static_cast<double>(allocated) / frames;
    state.counters["moves/frame"] = static_cast<double>(moves) / frames;
    if (mode == Mode::ChaseLevel) {
        state.counters["sick_share"] = sick / frames;
    }
}

void BM_ChaseLevel(benchmark::State& state) {
    RunArena(state, Mode::ChaseLevel);
}
void BM_SandboxHunt(benchmark::State& state) {
    RunArena(state, Mode::SandboxHunt);
}

BENCHMARK(BM_ChaseLevel)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SandboxHunt)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
