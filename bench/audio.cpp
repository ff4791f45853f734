// Cost of the audio frame: sources updated and the loopback mix rendered for one 1/60 s frame,
// with 8, 32 and 128 positional sources playing around a moving listener (gunfire and nextbot
// screams in a busy fight). Reported per frame; a store write is measured beside it, since the
// shop writes coins between frames.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/KeyValueStore.h"

namespace {

void AudioFrame(benchmark::State& state) {
    engine::EngineLog::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::AudioSystem& audio = engine::AudioSystem::Get(engine);
    auto samples = engine::AudioSynth::Noise(2.0f, 1);
    engine::AudioSynth::LowPass(samples, 2000.0f);
    engine::AudioClip clip("noise", std::move(samples), engine::AudioSynth::kDefaultRate);
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& object = engine.CreateObject("Speaker");
        object.GetTransform().SetPosition(
            {static_cast<float>(i % 16) * 6.0f - 48.0f, 0.0f, static_cast<float>(i / 16) * 6.0f - 24.0f});
        auto& source = object.AddComponent<engine::AudioSource>();
        source.clip = &clip;
        source.loop = true;
        source.spatialBlend = 1.0f;
        source.Play();
    }
    engine.RunFrame(1.0f / 60.0f);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        camera.GetTransform().SetEulerAngles({0.0f, angle, 0.0f});
        audio.OnEndOfFrame();
        benchmark::DoNotOptimize(audio.LastRenderedPeak());
    }
}
BENCHMARK(AudioFrame)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// One durable write (WAL, synchronous=FULL) on the disk holding the temp directory.
void StoreWrite(benchmark::State& state) {
    engine::EngineLog::SetConsoleEnabled(false);
    const auto dir =
        std::filesystem::temp_directory_path() / ("paperchase-bench-store-" + std::to_string(getpid()));
    {
        engine::KeyValueStore store;
        store.Open(dir / "store.sqlite");
        int32_t coins = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.SetInt("Money", ++coins));
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(StoreWrite)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
