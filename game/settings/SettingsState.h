#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/EngineSystem.h"
#include "game/settings/GameSettings.h"

namespace engine {
class AudioSystem;
class Engine;
class InputSystem;
} // namespace engine

// Values the command line gave for this run: they win over the file until the player changes
// that setting on the settings screen (which saves it).
struct SettingsOverrides {
    std::optional<bool> fullscreen;
    std::optional<bool> vsync;
    std::optional<double> maxFps;
    std::optional<int> quality;
};

// The settings of one engine, in its system registry: what is in effect, what the file holds,
// where it lives. Changes apply at once to the engine-wide parts (volumes, the window, the
// frame cap, the quality level, the gamepad's dead zone and look speed); the player's look, field of view and
// touch controls follow through the components that watch `Version()`. Saving is held to the end of a frame
// and to at most one write per kSaveInterval of real time while a slider is dragged; `Flush` writes what is
// left (the executable calls it before it ends).
class SettingsState final : public engine::EngineSystem {
public:
    static constexpr double kSaveInterval = 0.25; // seconds of unscaled time

    explicit SettingsState(engine::Engine& engine);
    static SettingsState& Get(engine::Engine& engine);

    // Reads the file (reporting a bad one), applies the overrides and the result. An empty path
    // keeps the settings in memory only.
    void Load(const std::filesystem::path& file, const SettingsOverrides& overrides = {});
    // The same with the file read already (LoadSettingsFile): reports what it found.
    void Install(const SettingsLoad& load, const std::filesystem::path& file,
                 const SettingsOverrides& overrides);
    // Applies the settings to the engine's audio and render systems as they are now (call again
    // once a system was added after the settings).
    void ApplyToEngine();
    // Starts from these values instead of a file (tests, a run without a config folder).
    void Use(const GameSettings& settings, const std::filesystem::path& file = {});

    const GameSettings& Current() const { return current_; }
    const GameSettings& Saved() const { return saved_; }
    const std::filesystem::path& File() const { return file_; }
    // Bumped by every change that took effect.
    uint64_t Version() const { return version_; }

    // Changes the settings (clamped), applies and queues the save. No change, no effect.
    void Change(const std::function<void(GameSettings&)>& edit);
    // Writes a pending change now; false when the write failed (logged).
    bool Flush();

    void OnEndOfFrame() override;

private:
    engine::Engine& engine_;
    std::filesystem::path file_;
    GameSettings saved_;   // what the file holds (or will)
    GameSettings current_; // in effect: saved_ with the command line's values on top
    SettingsOverrides overrides_;
    uint64_t version_ = 1;
    bool dirty_ = false;
    double lastSave_ = -1e9;
    engine::AudioSystem* resolvedAudio_ = nullptr; // the one told which sources are voices
    engine::InputSystem* resolvedInput_ = nullptr;
    float baseGamepadLook_ = 0.0f;
};
