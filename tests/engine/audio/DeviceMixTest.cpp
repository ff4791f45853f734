// The sound device's path: SDL's "disk" audio driver writes what a device would play into a
// file, so the blocks the device took can be read back. Sources that sum far past full scale
// reach the device inside the limiter's ceiling, and a machine without SDL's audio still plays
// (the mixer's own device, or silently).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/core/Engine.h"

namespace {

using engine::AudioSource;
using engine::AudioSystem;
using engine::PeakLimiter;

bool HasAudioDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (std::string(SDL_GetAudioDriver(i)) == name) {
            return true;
        }
    }
    return false;
}

// Sets an environment variable for the test's life.
struct ScopedEnv {
    std::string name;
    ScopedEnv(const char* variable, const std::string& value) : name(variable) {
        setenv(variable, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(name.c_str()); }
};

// Six flat tones at 0.9 each, in phase: 5.4 times full scale if nothing held them down.
void PlayLoudCrowd(engine::Engine& engine, std::vector<std::unique_ptr<engine::AudioClip>>& clips) {
    for (int i = 0; i < 6; ++i) {
        auto samples = engine::AudioSynth::Tone(engine::AudioSynth::Wave::Sine, 220.0f, 220.0f, 2.0f);
        engine::AudioSynth::Gain(samples, 0.9f);
        clips.push_back(std::make_unique<engine::AudioClip>("loud", std::move(samples),
                                                            engine::AudioSynth::kDefaultRate));
        auto& source = engine.CreateObject("Speaker " + std::to_string(i)).AddComponent<AudioSource>();
        source.clip = clips.back().get();
        source.loop = true;
        source.spatialBlend = 0.0f;
        source.Play();
    }
}

TEST(DeviceMix, WhatTheDevicePlaysPassedTheLimiter) {
    if (!HasAudioDriver("disk")) {
        GTEST_SKIP() << "this SDL has no disk audio driver to capture a device's output";
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("paperchase-device-mix-" + std::to_string(getpid()) + ".raw");
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    float peakSeen = 0.0f;
    {
        engine::Engine engine;
        AudioSystem& audio = engine.AddSystem<AudioSystem>(engine, AudioSystem::Output::Device);
        ASSERT_TRUE(audio.IsLimitedDevice()) << "the disk driver is a device SDL can open";
        EXPECT_FALSE(audio.IsLoopback());
        engine.CreateObject("Main Camera");
        PlayLoudCrowd(engine, clips);
        // Real time passes for the device's thread: half a second of frames.
        for (int i = 0; i < 30; ++i) {
            engine.RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_GT(audio.DeviceBlocks(), 10u);
        peakSeen = audio.DevicePeak();
    } // the device closes with the engine: the file is complete

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<float> played(bytes.size() / sizeof(float));
    std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
    ASSERT_GT(played.size(), static_cast<size_t>(AudioSystem::kDeviceBlockFrames * 2 * 10));
    float peak = 0.0f;
    for (const float sample : played) {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_LE(peak, PeakLimiter::kCeiling) << "the device took a sample past -1 dBFS";
    EXPECT_GT(peak, 0.8f * PeakLimiter::kCeiling) << "turned down to the ceiling, not off";
    EXPECT_FLOAT_EQ(peakSeen, peak) << "the blocks counted are those the device played";
}

TEST(DeviceMix, WithoutSdlsAudioTheGameStillHasAMixer) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Engine engine;
    AudioSystem& audio = engine.AddSystem<AudioSystem>(engine, AudioSystem::Output::Device);
    EXPECT_FALSE(audio.IsLimitedDevice());
    EXPECT_TRUE(audio.HasMixer()) << "the mixer's own device, or the silent loopback mix";
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    engine.CreateObject("Main Camera");
    PlayLoudCrowd(engine, clips);
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(audio.DeviceBlocks(), 0u);
    if (audio.IsLoopback()) {
        EXPECT_LE(audio.LastRenderedPeak(), PeakLimiter::kCeiling);
    }
}

} // namespace
