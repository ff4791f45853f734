// Cost of one engine frame with many components and routines, and of the pieces that scale
// with them. Run: build/bench/bench_frame_loop (add --benchmark_repetitions=9 for medians).

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// Overrides every frame hook with an empty body, like a typical small game component.
struct EmptyHooks final : engine::Component {
    void OnFrame() override {}
    void OnAfterFrame() override {}
    void OnPhysicsStep() override {}
};

struct Waiter final : engine::Component {
    engine::Routine WaitLong() { co_await engine::WaitSeconds{1.0e6f}; }
    engine::Routine WaitForFlag(const bool& flag) {
        co_await engine::WaitUntil{[&flag] { return flag; }};
    }
};

void BM_Frame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    engine::Engine engine;
    bool never = false;
    for (int i = 0; i < components; ++i) {
        engine.CreateObject("c").AddComponent<EmptyHooks>();
    }
    auto& waiter = engine.CreateObject("waiter").AddComponent<Waiter>();
    for (int i = 0; i < routines; ++i) {
        // Half wait on time, half on a condition checked every frame.
        waiter.StartRoutine(i % 2 ? waiter.WaitLong() : waiter.WaitForFlag(never));
    }
    engine.RunFrame(1.0f / 60.0f); // first frames out of the way
    for (auto _ : state) {
        engine.RunFrame(1.0f / 60.0f);
    }
    state.counters["components"] = components;
    state.counters["routines"] = routines;
}
BENCHMARK(BM_Frame)->Args({10000, 1000})->Args({10000, 0})->Args({0, 1000})->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy(benchmark::State& state) {
    engine::Engine engine;
    for (auto _ : state) {
        engine::GameObject& object = engine.CreateObject("temp");
        object.AddComponent<EmptyHooks>();
        engine.Destroy(&object);
        engine.RunFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CreateAndDestroy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
