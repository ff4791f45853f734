/*
 * Keeps two copies of the settings, those in effect and those meant for the file, and passes the
 * first on to the window, audio, input and render systems. Load, Install and Use replace both
 * copies; Change edits them and is the one path that touches the window. Each raises the version
 * that watchers compare and then runs ApplyToEngine. Change only marks the state dirty:
 * OnEndOfFrame saves through Flush once the interval is over, so whoever ends the run earlier must
 * call Flush.
 */
#include "game/settings/SettingsState.h"
#include "game/settings/CareOptions.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/ai/NextBotInfo.h"
#include "game/ai/Nextbot.h"

namespace {

// The nextbots' voices sit on the nextbot's own object (the chase and sandbox templates, the
// menu's standing skins).
engine::AudioGroup GroupOf(engine::AudioSource& source) {
    const bool nextbot = source.GetComponent<Nextbot>() || source.GetComponent<NextBotInfo>();
    return nextbot ? engine::AudioGroup::Voices : engine::AudioGroup::Effects;
}

GameSettings WithOverrides(GameSettings settings, const SettingsOverrides& overrides) {
    settings.fullscreen = overrides.fullscreen.value_or(settings.fullscreen);
    settings.vsync = overrides.vsync.value_or(settings.vsync);
    settings.maxFps = overrides.maxFps.value_or(settings.maxFps);
    settings.quality = overrides.quality.value_or(settings.quality);
    // Clamped after the merge, so that command line values are held to the same limits as those of
    // the file.
    return ClampSettings(settings);
}

} // namespace

SettingsState::SettingsState(engine::Engine& engine) : engine_(engine) {}

SettingsState& SettingsState::Get(engine::Engine& engine) {
    if (auto* state = engine.GetSystem<SettingsState>()) {
        return *state;
    }
    SettingsState& state = engine.AddSystem<SettingsState>(engine);
    // Applied at once, so the engine runs on the default settings even if no file is ever loaded.
    state.ApplyToEngine();
    return state;
}

void SettingsState::Load(const std::filesystem::path& file, const SettingsOverrides& overrides) {
    Install(file.empty() ? SettingsLoad{} : LoadSettingsFile(file), file, overrides);
}

void SettingsState::Install(const SettingsLoad& load, const std::filesystem::path& file,
                            const SettingsOverrides& overrides) {
    switch (load.outcome) {
    case SettingsLoad::Outcome::Missing:
        break;
    case SettingsLoad::Outcome::Read:
        engine::EngineLog::Info("Settings from {}", file.string());
        break;
    case SettingsLoad::Outcome::KeptAside:
        engine::EngineLog::Error("Settings: {}; the file is kept as {} and the defaults are used", load.error,
                                 load.keptAs.string());
        break;
    case SettingsLoad::Outcome::Unusable:
        engine::EngineLog::Error("Settings: {}; it could not be moved aside, the defaults are used and will "
                                 "not be saved over it",
                                 load.error);
        break;
    }
    for (const std::string& warning : load.warnings) {
        engine::EngineLog::Warning("Settings: {}", warning);
    }
    // A file we could neither read nor move is not written over: the player may want it back.
    file_ = load.outcome == SettingsLoad::Outcome::Unusable ? std::filesystem::path{} : file;
    overrides_ = overrides;
    saved_ = load.settings;
    // saved_ stays free of the overrides; otherwise the next save would write this run's command
    // line values into the file.
    current_ = WithOverrides(saved_, overrides_);
    if (overrides_.quality && *overrides_.quality != saved_.quality) {
        engine::EngineLog::Info("Settings: quality {} for this run (--quality); the file keeps {}",
                                current_.quality, saved_.quality);
    }
    // Both copies were just replaced, so a change still waiting for its save is dropped.
    dirty_ = false;
    ++version_;
    ApplyToEngine();
}

// Drops any overrides and writes nothing yet: the file is first touched after a later Change.
void SettingsState::Use(const GameSettings& settings, const std::filesystem::path& file) {
    file_ = file;
    overrides_ = {};
    saved_ = ClampSettings(settings);
    current_ = saved_;
    dirty_ = false;
    ++version_;
    ApplyToEngine();
}

void SettingsState::Change(const std::function<void(GameSettings&)>& edit) {
    GameSettings edited = current_;
    edit(edited);
    // Clamped before the comparison, so pushing a value past its limit when it is already there
    // counts as no change: no new version and no save.
    edited = ClampSettings(edited);
    if (edited == current_) {
        return;
    }
    // What the player set now is what counts, also over the command line.
    if (edited.fullscreen != current_.fullscreen) {
        overrides_.fullscreen.reset();
    }
    if (edited.vsync != current_.vsync) {
        overrides_.vsync.reset();
    }
    if (edited.maxFps != current_.maxFps) {
        overrides_.maxFps.reset();
    }
    if (edited.quality != current_.quality) {
        overrides_.quality.reset();
    }
    // An override still standing keeps its value out of the file. Say the file has a maxFps of 60
    // and the command line gave 120, all values being within limits: a volume change saves 60 and
    // leaves 120 in effect, while setting 144 has dropped the override above, so 144 is both saved
    // and in effect.
    GameSettings saved = edited;
    saved.fullscreen = overrides_.fullscreen ? saved_.fullscreen : edited.fullscreen;
    saved.vsync = overrides_.vsync ? saved_.vsync : edited.vsync;
    saved.maxFps = overrides_.maxFps ? saved_.maxFps : edited.maxFps;
    saved.quality = overrides_.quality ? saved_.quality : edited.quality;
    const GameSettings before = current_;
    saved_ = saved;
    current_ = edited;
    dirty_ = true;
    ++version_;
    // Only what changed: switching fullscreen or vsync on every volume step would flicker.
    engine::Window* window = engine::Window::Of(engine_);
    if (window && before.fullscreen != current_.fullscreen) {
        window->SetFullscreen(current_.fullscreen);
    }
    if (window && before.vsync != current_.vsync) {
        window->SetVsync(current_.vsync);
    }
    if (window && (before.maxFps != current_.maxFps || before.vsync != current_.vsync)) {
        window->RequestFrameCap(current_.maxFps);
    }
    ApplyToEngine();
}

// The systems as they are: a run or test without sound or rendering gets none added for this.
void SettingsState::ApplyToEngine() {
    if (auto* audio = engine_.GetSystem<engine::AudioSystem>()) {
        // The resolver is set once per audio system; the volumes below are set on every call.
        if (audio != resolvedAudio_) {
            audio->SetGroupResolver(GroupOf);
            resolvedAudio_ = audio;
        }
        audio->SetVolumes(current_.masterVolume, current_.effectsVolume, current_.nextbotVolume);
    }
    if (auto* input = engine_.GetSystem<engine::InputSystem>()) {
        // The base is read once per input system, before the first scaling. Read on every call it
        // would compound: a base of 100 at look speed 2 gives 200, and the next call would make
        // that 400.
        if (input != resolvedInput_) {
            baseGamepadLook_ = input->gamepadAxisPerSecond; // what a look speed of 1 means
            resolvedInput_ = input;
        }
        input->stickDeadZoneMin = current_.gamepadDeadZone;
        input->gamepadAxisPerSecond = baseGamepadLook_ * current_.gamepadLookSpeed;
    }
    if (auto* render = engine_.GetSystem<engine::RenderSystem>();
        render && render->GetQualityLevel() != current_.quality) {
        render->SetQualityLevel(current_.quality);
    }
    // The values go in by position, so their order must follow that of the options type.
    CareOptionsState::Get(engine_).options = {current_.captions,        current_.fpsCounter,
                                              current_.crosshairSize,   current_.crosshairOpacity,
                                              current_.crosshairColour, current_.palette};
}

bool SettingsState::Flush() {
    if (!dirty_) {
        return true;
    }
    // Cleared before the write, so a failed save is not tried again every interval; the next
    // Change marks the state dirty again.
    dirty_ = false;
    lastSave_ = engine_.GetTime().UnscaledTime();
    // Without a path the settings live in memory only, which counts as success.
    if (file_.empty()) {
        return true;
    }
    if (const std::string error = SaveSettingsFile(file_, saved_); !error.empty()) {
        engine::EngineLog::Error("Settings: {}; the settings hold for this run only", error);
        return false;
    }
    return true;
}

void SettingsState::OnEndOfFrame() {
    // lastSave_ starts far in the past, so the first change is saved at the end of its frame.
    // After a save at 10.0 s, a change at 10.1 s waits for the first frame that ends at 10.25 s or
    // later.
    if (dirty_ && engine_.GetTime().UnscaledTime() - lastSave_ >= kSaveInterval) {
        Flush();
    }
}
