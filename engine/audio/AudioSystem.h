#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/PeakLimiter.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;
class AudioSource;
class Engine;
class GameObject;
class Transform;

// Which of the player's volume settings a source answers to, besides the master volume.
enum class AudioGroup : uint8_t {
    Effects, // everything that is not a voice
    Voices,  // the nextbots' looping voices
};

// One clip playing on a source: the source's own clip, or one of its overlapping one-shots.
// `alSource` is 0 when no device voice could be had. Every voice keeps time by itself
// (`remaining`, seconds of the clip not yet mixed) so that game logic sees the same playing
// state with or without sound, at any mix rate.
struct AudioVoice {
    unsigned alSource = 0;
    Ref<AudioClip> clip;
    float volumeScale = 1.0f;
    bool loop = false;
    bool active = false; // started and not yet seen to end or stopped
    bool paused = false;
    bool starting = false;  // starts at the end of the frame, once gain and position are set
    bool mixing = false;    // the mixer's voice plays (it is held while the voice is not heard)
    double remaining = 0.0; // seconds of the clip not yet played, at its own rate
    float pitch = 1.0f;     // playback rate the mixer was last given
};

// The audio engine: OpenAL Soft under the sources, the listener and the mix.
//
// Output::Loopback renders the mix into memory once per frame, for headless runs and tests (and
// for a window run whose sound device could not be opened: the game goes on silent with the
// same playing states). Output::UnheardLoopback is the same mix at kUnheardLoopbackRate, for runs
// whose mix nobody reads: a quarter of the samples, the same game (voices keep their own time,
// see AudioVoice, so no playing state depends on the mix rate). Output::Device plays on the
// default sound device: the same loopback mix, rendered in blocks of kDeviceBlockFrames on the
// sound device's own thread as the device asks for them (SDL's audio callback), so it passes
// PeakLimiter too; where SDL's audio cannot start it falls back to the mixing library's own
// device and limiter, and without any device to the silent loopback mix.
//
// Positional sound: the listener is the object set with SetListener, else the one the listener
// finder picks (the executable's: the active world camera), else the active object named
// "Main Camera", else the world origin facing +Z. A source's spatial blend mixes between
// flat (centred, no distance loss) and positional (panned, distance gain of DistanceGain).
// Playback runs on unscaled time: pausing the game (time scale 0) does not pause sound.
//
// A crowd stays pleasant: of the sources in the Voices group that sound, only the kVoiceBudget
// nearest the listener are heard; the others fade out over kVoiceFadeSeconds (and back in when
// they come near again) while they go on in time. A voice not heard at all (out of the crowd's
// budget, quieter than the kMixedSourceLimit loudest, at a volume of 0, muted) is not mixed: its mixer voice
// is held and picks up where its clock is when it is heard again. The mixed output never goes past
// PeakLimiter::kCeiling (-1 dBFS), in memory or on the device.
class AudioSystem : public EngineSystem {
public:
    enum class Output { Loopback, UnheardLoopback, Device };

    // Mix rates of the loopback device, frames per second (stereo). Both give whole frames at 30
    // and 60 frames a second.
    static constexpr int kLoopbackRate = 48000;
    static constexpr int kUnheardLoopbackRate = 12000;
    // Distance gain: full up to kReferenceDistance, then inverse distance, faded to silence
    // between 75% of kMaxDistance and kMaxDistance (metres; a map is about 100 m across).
    static constexpr float kReferenceDistance = 2.0f;
    static constexpr float kMaxDistance = 100.0f;

    explicit AudioSystem(Engine& engine, Output output = Output::Loopback);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The engine's audio system, added (loopback) on first use.
    static AudioSystem& Get(Engine& engine);

    // The transform that hears; null goes back to the object named "Main Camera".
    void SetListener(Transform* listener);
    GameObject* GetListenerObject();
    // Picks the listener when none is set; asked again every kListenerSearchInterval frames so
    // that a camera switch is followed. Null finder: the object named "Main Camera".
    using ListenerFinder = std::function<GameObject*(Engine&)>;
    void SetListenerFinder(ListenerFinder finder);
    static constexpr uint64_t kListenerSearchInterval = 30; // frames

    // True when a device or the loopback mixer runs; false when OpenAL could not start at all
    // (voices then only keep time).
    bool HasMixer() const { return context_ != nullptr; }
    bool IsLoopback() const { return loopback_; }
    // Frames per second of the loopback mix (kLoopbackRate or kUnheardLoopbackRate); 0 otherwise.
    int LoopbackRate() const { return loopback_ ? loopbackRate_ : 0; }

    // The device's blocks: 10.7 ms at kLoopbackRate, the latency the callback adds.
    static constexpr int kDeviceBlockFrames = 512;
    // Output::Device through the limiter: whether it plays so, the blocks the device has taken so
    // far and the loudest sample in them (read on any thread).
    bool IsLimitedDevice() const { return soundDevice_ != 0; }
    uint64_t DeviceBlocks() const { return deviceBlocks_.load(std::memory_order_relaxed); }
    float DevicePeak() const { return devicePeak_.load(std::memory_order_relaxed); }

    // Loopback only: the interleaved stereo samples (-1..1) rendered at the end of the last frame,
    // and their peak magnitude.
    const std::vector<float>& LastRenderedBlock() const { return lastBlock_; }
    float LastRenderedPeak() const { return lastPeak_; }

    // Clips whose voices began in the last frame's mix (the frame that just ended), in the
    // order they were started; at most kMaxStartsReported a frame. For the trace and tests.
    static constexpr size_t kMaxStartsReported = 64;
    const std::vector<Ref<AudioClip>>& ClipsStartedLastFrame() const { return started_; }
    // Voices the mixer played in the last frame's mix (held ones not counted).
    size_t MixedVoiceCount() const { return mixedVoices_; }

    static float DistanceGain(float metres);

    // Voices heard at once, and how long a voice takes to fade out of the crowd or back in.
    static constexpr size_t kVoiceBudget = 6;
    // Sources mixed at once: the loudest (after distance, volumes and the budget above); the
    // quieter ones beyond are held like voices not heard, their clocks going on. A map full of
    // humming lights costs the mix of the few nearest.
    static constexpr size_t kMixedSourceLimit = 16;
    static constexpr float kVoiceFadeSeconds = 0.25f;

    // The player's volumes, each 0..1 (clamped; not finite counts as 0): every source is heard at
    // master × its group's volume, from the end of the frame on.
    void SetVolumes(float master, float effects, float voices);
    float MasterVolume() const { return master_; }
    float GroupVolume(AudioGroup group) const { return group == AudioGroup::Voices ? voices_ : effects_; }
    // Decides the group of a source whose own is Effects when it first reaches the system (at its
    // creation, after its builder returned): the game knows which objects are voices, the engine
    // does not.
    // While muted (a pause menu is open) every source is silent; playing ones go on in time, so
    // their states and clean-ups are those of a running game. Independent of the volumes.
    void SetMuted(bool muted) { muted_ = muted; }
    bool IsMuted() const { return muted_; }
    // Fades a group out (or back in) over kGroupFadeSeconds of unscaled time, the game frozen or
    // not: a finished round's nextbots fall silent while its panel is up. Like the mute, playing
    // sources go on in time. A scene that loads starts with every group heard.
    static constexpr float kGroupFadeSeconds = 0.5f;
    void SetGroupSilenced(AudioGroup group, bool silenced);
    bool IsGroupSilenced(AudioGroup group) const { return groupTarget_[Slot(group)] == 0.0f; }
    float GroupFade(AudioGroup group) const { return groupFade_[Slot(group)]; } // 0..1
    using GroupResolver = std::function<AudioGroup(AudioSource&)>;
    void SetGroupResolver(GroupResolver resolver);

    void OnEndOfFrame() override;
    void OnSceneLoaded(Scene&) override {
        nextListenerSearchFrame_ = 0;
        groupTarget_ = {1.0f, 1.0f};
        groupFade_ = {1.0f, 1.0f};
    }

    // For AudioSource.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void StartVoice(AudioVoice& voice, AudioClip& clip, bool loop, float volumeScale);
    void StopVoice(AudioVoice& voice);
    void PauseVoice(AudioVoice& voice, bool paused);
    bool IsVoicePlaying(const AudioVoice& voice) const;

private:
    struct ListenerPose {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    bool OpenDevice();
    bool OpenLimitedDevice();
    bool OpenLibraryDevice();
    bool OpenLoopbackMixer(int rate);
    bool OpenLoopback(int rate);
    // SDL's audio callback, on the sound thread: renders a block, limits it, notes its peak.
    static void FillDeviceBlock(void* self, uint8_t* stream, int bytes);
    void Close();
    unsigned BufferFor(AudioClip& clip);
    void SweepBuffers();
    ListenerPose ResolveListener();
    static bool HasActiveVoice(const AudioSource& source);
    // Sets the source's gain and direction for this frame's mix (gain 0 when nothing of it plays).
    void PlaceSource(AudioSource& source, const ListenerPose& listener);
    void LimitMixedSources();
    void UpdateSource(AudioSource& source, float unscaledDelta);
    void UpdateVoice(AudioVoice& voice, float gain, Vec3 alPosition, float unscaledDelta, float pitch = 1.0f);
    void RankVoices(const ListenerPose& listener, float unscaledDelta);
    void Render(float unscaledDelta);

    Engine& engine_;
    void* device_ = nullptr;  // ALCdevice, kept out of this header
    void* context_ = nullptr; // ALCcontext
    bool loopback_ = false;
    int loopbackRate_ = kLoopbackRate;
    void* renderSamples_ = nullptr; // alcRenderSamplesSOFT, when loopback
    std::vector<AudioSource*> sources_;
    std::unordered_map<uint64_t, unsigned> buffers_; // clip id -> AL buffer
    std::vector<uint64_t> deadBuffers_;              // reused by SweepBuffers
    Ref<GameObject> listener_;
    bool listenerExplicit_ = false;
    ListenerFinder listenerFinder_;
    uint64_t nextListenerSearchFrame_ = 0;
    double renderCarry_ = 0.0;        // fraction of a frame not yet rendered
    std::vector<float> renderBuffer_; // float stereo: no dither, so silence is exact
    std::vector<float> lastBlock_;
    float lastPeak_ = 0.0f;
    PeakLimiter limiter_;
    // The sound device's: its limiter runs on the sound thread only.
    uint32_t soundDevice_ = 0; // SDL_AudioDeviceID
    bool audioSubsystem_ = false;
    bool sdlAudioRan_ = false; // SDL's audio started, whether or not it found a device
    PeakLimiter deviceLimiter_{kLoopbackRate};
    std::atomic<uint64_t> deviceBlocks_{0};
    std::atomic<float> devicePeak_{0.0f};
    // Sounding voices by their distance to the listener; capacity follows sources_, so ranking
    // does not allocate.
    std::vector<std::pair<float, uint32_t>> voiceRank_; // (distance, index in sources_)
    std::vector<std::pair<float, uint32_t>> mixRank_;   // (-gain, index in sources_)
    std::vector<Ref<AudioClip>> starting_, started_;    // capacity fixed at kMaxStartsReported
    uint64_t frame_ = 0;
    size_t mixedVoices_ = 0;
    float master_ = 1.0f, effects_ = 1.0f, voices_ = 1.0f;
    bool muted_ = false;
    static size_t Slot(AudioGroup group) { return group == AudioGroup::Voices ? 1 : 0; }
    std::array<float, 2> groupTarget_{1.0f, 1.0f}; // by Slot: 1 heard, 0 silenced
    std::array<float, 2> groupFade_{1.0f, 1.0f};
    GroupResolver groupResolver_;
};

} // namespace engine
