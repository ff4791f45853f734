#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace engine {

namespace {

uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// Longest block rendered in one call, in seconds; longer frames take several.
constexpr int kRenderChunksPerSecond = 4;

ALCdevice* Dev(void* device) {
    return static_cast<ALCdevice*>(device);
}
ALCcontext* Ctx(void* context) {
    return static_cast<ALCcontext*>(context);
}

LPALCRENDERSAMPLESSOFT RenderFunction(void* pointer) {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(pointer);
}

// The library that mixes, with its version ("OpenAL Soft 1.1 ALSOFT 1.19.1"); needs a current
// context.
std::string LibraryName() {
    const char* renderer = alGetString(AL_RENDERER);
    const char* version = alGetString(AL_VERSION);
    return fmt::format("{} {}", renderer ? renderer : "OpenAL", version ? version : "");
}

int DeviceRate(void* device) {
    ALCint rate = 0;
    alcGetIntegerv(Dev(device), ALC_FREQUENCY, 1, &rate);
    return rate;
}

} // namespace

AudioSystem::AudioSystem(Engine& engine, Output output)
    : engine_(engine),
      loopbackRate_(output == Output::UnheardLoopback ? kUnheardLoopbackRate : kLoopbackRate),
      limiter_(loopbackRate_) {
    renderBuffer_.resize(static_cast<size_t>(loopbackRate_ / kRenderChunksPerSecond) * 2);
    lastBlock_.reserve(static_cast<size_t>(loopbackRate_) * 2);
    starting_.reserve(kMaxStartsReported);
    started_.reserve(kMaxStartsReported);
    if (output == Output::Device && OpenDevice()) {
        return;
    }
    if (output == Output::Device) {
        EngineLog::Warning("No sound device could be opened; the game goes on silent");
    }
    if (!OpenLoopback(loopbackRate_)) {
        EngineLog::Warning("The audio mixer could not start; sounds keep time but are not mixed");
    }
}

AudioSystem::~AudioSystem() {
    Close();
}

AudioSystem& AudioSystem::Get(Engine& engine) {
    if (auto* system = engine.GetSystem<AudioSystem>()) {
        return *system;
    }
    return engine.AddSystem<AudioSystem>(engine);
}

bool AudioSystem::OpenDevice() {
    // A missing device is our one warning; OpenAL Soft's own error lines would repeat it (a
    // user who wants them sets the variable).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (OpenLimitedDevice()) {
        return true;
    }
    // SDL's audio ran and found no device: the mixer's own would find none either (and only say
    // so again in the log). It is tried where SDL's audio could not start at all.
    return !sdlAudioRan_ && OpenLibraryDevice();
}

// The loopback mix played on SDL's audio device: its callback renders each block the device
// asks for and passes it through our limiter, so the device hears what the loopback mix in
// memory is (the library's own limiter would let the mix reach full scale).
bool AudioSystem::OpenLimitedDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        EngineLog::Info("Sound: SDL's audio did not start ({}); trying the mixer's own device",
                        SDL_GetError());
        return false;
    }
    audioSubsystem_ = true;
    sdlAudioRan_ = true;
    if (!OpenLoopbackMixer(kLoopbackRate)) {
        Close();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kLoopbackRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBlockFrames;
    wanted.callback = &AudioSystem::FillDeviceBlock;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to what the hardware takes, so every block is ours.
    soundDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (soundDevice_ == 0) {
        EngineLog::Info("Sound: no audio device ({})", SDL_GetError());
        Close();
        return false;
    }
    EngineLog::Info(
        "Sound output: device \"{}\" at {} Hz in blocks of {} frames, mixed by {}, limited to -1 dBFS",
        SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", got.freq, got.samples,
        LibraryName());
    SDL_PauseAudioDevice(soundDevice_, 0);
    return true;
}

void AudioSystem::FillDeviceBlock(void* self, uint8_t* stream, int bytes) {
    auto& system = *static_cast<AudioSystem*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    RenderFunction(system.renderSamples_)(Dev(system.device_), samples, frames);
    system.deviceLimiter_.Process(samples, frames);
    float peak = system.devicePeak_.load(std::memory_order_relaxed);
    for (int i = 0; i < frames * 2; ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    system.devicePeak_.store(peak, std::memory_order_relaxed);
    system.deviceBlocks_.fetch_add(1, std::memory_order_relaxed);
}

bool AudioSystem::OpenLibraryDevice() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        return false;
    }
    // The device's mix goes through the library's limiter (on by default for integer output
    // only; asked for, so a float device is covered too). The loopback mix has ours instead:
    // the library's looks ahead, and that delay would hold a stopped sound into the next frame.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    context_ = alcCreateContext(Dev(device_), attributes);
    if (!context_ || !alcMakeContextCurrent(Ctx(context_))) {
        Close();
        return false;
    }
    alDistanceModel(AL_NONE); // distance gain is ours (see DistanceGain)
    const char* name = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER);
    EngineLog::Info("Sound output: device \"{}\" at {} Hz, through {}", name ? name : "?",
                    DeviceRate(device_), LibraryName());
    return true;
}

bool AudioSystem::OpenLoopback(int rate) {
    if (!OpenLoopbackMixer(rate)) {
        return false;
    }
    loopback_ = true;
    EngineLog::Info("Sound output: loopback mix into memory at {} Hz stereo (nothing is heard), through {}",
                    rate, LibraryName());
    return true;
}

bool AudioSystem::OpenLoopbackMixer(int rate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !renderSamples_) {
        return false;
    }
    device_ = open(nullptr);
    if (!device_) {
        return false;
    }
    if (!supported(Dev(device_), rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Close();
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 0};
    context_ = alcCreateContext(Dev(device_), attributes);
    if (!context_ || !alcMakeContextCurrent(Ctx(context_))) {
        Close();
        return false;
    }
    alDistanceModel(AL_NONE);
    return true;
}

void AudioSystem::Close() {
    // First: the callback renders from the device closed below (this waits for a running one).
    if (soundDevice_ != 0) {
        SDL_CloseAudioDevice(soundDevice_);
        soundDevice_ = 0;
    }
    if (context_) {
        alcMakeContextCurrent(Ctx(context_));
        for (AudioSource* source : sources_) {
            StopVoice(source->main_);
            for (AudioVoice& shot : source->shots_) {
                StopVoice(shot);
            }
        }
        for (const auto& [key, buffer] : buffers_) {
            alDeleteBuffers(1, &buffer);
        }
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
        context_ = nullptr;
    }
    for (AudioSource* source : sources_) {
        source->system_ = nullptr;
    }
    sources_.clear();
    if (device_) {
        alcCloseDevice(Dev(device_));
        device_ = nullptr;
    }
    loopback_ = false;
    if (audioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
    }
}

// Tests may hold two engines; each AL call must reach this system's context.
#define PAPERCHASE_AL_CURRENT()                                                                              \
    do {                                                                                                     \
        if (context_ && alcGetCurrentContext() != Ctx(context_)) {                                           \
            alcMakeContextCurrent(Ctx(context_));                                                            \
        }                                                                                                    \
    } while (false)

void AudioSystem::SetListener(Transform* listener) {
    listener_ = listener ? Ref<GameObject>(&listener->GetGameObject()) : Ref<GameObject>();
    listenerExplicit_ = listener != nullptr;
    nextListenerSearchFrame_ = 0;
}

void AudioSystem::SetListenerFinder(ListenerFinder finder) {
    listenerFinder_ = std::move(finder);
    nextListenerSearchFrame_ = 0;
}

GameObject* AudioSystem::GetListenerObject() {
    ResolveListener();
    return listener_.Get();
}

float AudioSystem::DistanceGain(float metres) {
    if (!(metres > kReferenceDistance)) {
        return 1.0f;
    }
    const float fadeStart = 0.75f * kMaxDistance;
    if (metres >= kMaxDistance) {
        return 0.0f;
    }
    float gain = kReferenceDistance / metres;
    if (metres > fadeStart) {
        const float t = (metres - fadeStart) / (kMaxDistance - fadeStart);
        gain *= 1.0f - t * t * (3.0f - 2.0f * t);
    }
    return gain;
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
        voiceRank_.reserve(sources_.capacity());
        mixRank_.reserve(sources_.capacity());
        if (groupResolver_ && source.group == AudioGroup::Effects) {
            source.group = groupResolver_(source);
        }
    }
}

void AudioSystem::SetVolumes(float master, float effects, float voices) {
    const auto level = [](float value) {
        return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    };
    master_ = level(master);
    effects_ = level(effects);
    voices_ = level(voices);
}

void AudioSystem::SetGroupResolver(GroupResolver resolver) {
    groupResolver_ = std::move(resolver);
    if (!groupResolver_) {
        return;
    }
    for (AudioSource* source : sources_) {
        if (source->group == AudioGroup::Effects) {
            source->group = groupResolver_(*source);
        }
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    const auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
}

unsigned AudioSystem::BufferFor(AudioClip& clip) {
    const uint64_t key = Key(clip.GetId());
    if (const auto it = buffers_.find(key); it != buffers_.end()) {
        return it->second;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    std::vector<int16_t> pcm(clip.GetSampleCount());
    std::transform(clip.GetSamples().begin(), clip.GetSamples().end(), pcm.begin(),
                   [](float s) { return static_cast<int16_t>(std::lround(s * 32767.0f)); });
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip.GetSampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(key, buffer);
    return buffer;
}

void AudioSystem::StartVoice(AudioVoice& voice, AudioClip& clip, bool loop, float volumeScale) {
    if (starting_.size() < starting_.capacity()) {
        starting_.emplace_back(&clip);
    }
    voice.clip = &clip;
    voice.loop = loop;
    voice.volumeScale = volumeScale;
    voice.active = true;
    voice.paused = false;
    voice.starting = true;
    voice.remaining = clip.GetLength();
    if (!context_) {
        return;
    }
    PAPERCHASE_AL_CURRENT();
    const ALuint buffer = clip.GetSampleCount() > 0 ? BufferFor(clip) : 0;
    if (buffer == 0) {
        return; // an empty clip or no buffer: the voice keeps time by itself
    }
    if (voice.alSource == 0) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            return; // out of device voices: time-keeping only
        }
        voice.alSource = source;
        voice.pitch = 1.0f; // a new mixer voice plays at its clip's rate
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    } else {
        alSourceStop(voice.alSource);
        voice.mixing = false;
    }
    alSourcei(voice.alSource, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::StopVoice(AudioVoice& voice) {
    if (voice.alSource != 0 && context_) {
        PAPERCHASE_AL_CURRENT();
        alSourceStop(voice.alSource);
        alSourcei(voice.alSource, AL_BUFFER, 0);
        alDeleteSources(1, &voice.alSource);
    }
    voice.alSource = 0;
    voice.active = false;
    voice.paused = false;
    voice.starting = false;
    voice.mixing = false;
}

void AudioSystem::PauseVoice(AudioVoice& voice, bool paused) {
    if (!voice.active || voice.paused == paused) {
        return;
    }
    voice.paused = paused;
    // Held at once; UpdateVoice takes it up again at the end of the frame it is let go in.
    if (paused && voice.mixing && context_) {
        PAPERCHASE_AL_CURRENT();
        alSourcePause(voice.alSource);
        voice.mixing = false;
    }
}

bool AudioSystem::IsVoicePlaying(const AudioVoice& voice) const {
    // The voice's clock, not the mixer's state: see UpdateVoice.
    return voice.active && !voice.paused && (voice.starting || voice.loop || voice.remaining > 0.0);
}

AudioSystem::ListenerPose AudioSystem::ResolveListener() {
    if (!listener_ && listenerExplicit_) {
        listenerExplicit_ = false; // the set listener is gone: back to the camera by name
        nextListenerSearchFrame_ = 0;
    }
    // A search visits every object: at most every kListenerSearchInterval frames. With a finder
    // the search repeats while a listener lives, to follow camera switches.
    if (!listenerExplicit_ && (!listener_ || listenerFinder_) && frame_ >= nextListenerSearchFrame_) {
        listener_ = listenerFinder_ ? listenerFinder_(engine_) : engine_.FindObject("Main Camera");
        nextListenerSearchFrame_ = frame_ + kListenerSearchInterval;
    }
    ListenerPose pose;
    if (GameObject* object = listener_.Get()) {
        pose.position = object->GetTransform().GetPosition();
        pose.rotation = object->GetTransform().GetRotation();
    }
    return pose;
}

void AudioSystem::UpdateVoice(AudioVoice& voice, float gain, Vec3 alPosition, float unscaledDelta,
                              float pitch) {
    if (!voice.active) {
        return;
    }
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    // The voice's own clock says when it ends, with a device, with either loopback rate or with
    // no mixer at all, so game logic waiting on a sound sees the same frames everywhere (the
    // mixer's own end moves by a resampled sample or a device's latency): a clip of L seconds
    // started in frame 0 is mixed in frames 0 .. n-1 and has ended in frame n, the first with
    // n × dt >= L. The mixer's voice, finished or within a sample of it, is let go then.
    if (!voice.paused) {
        if (voice.starting) {
            voice.starting = false;
        } else if (voice.remaining <= 0.0) {
            const double length = voice.clip ? voice.clip->GetLength() : 0.0;
            if (!voice.loop || !(length > 0.0)) {
                StopVoice(voice);
                return;
            }
            voice.remaining = std::fmod(voice.remaining, length) + length;
        }
    }
    if (voice.alSource != 0) {
        // Only what is heard is mixed: a voice kept silent by the crowd, a volume of 0 or the
        // pause menu holds its mixer voice, and the clock above keeps its place.
        const float alGain = std::max(0.0f, gain * voice.volumeScale);
        if (!voice.paused && alGain > 0.0f) {
            alSourcef(voice.alSource, AL_GAIN, alGain);
            if (pitch != voice.pitch) {
                alSourcef(voice.alSource, AL_PITCH, pitch);
                voice.pitch = pitch;
            }
            alSource3f(voice.alSource, AL_POSITION, alPosition.x, alPosition.y, alPosition.z);
            if (!voice.mixing) {
                const double length = voice.clip ? voice.clip->GetLength() : 0.0;
                const double at = length - voice.remaining;
                alSourcef(voice.alSource, AL_SEC_OFFSET,
                          at > 0.0 && at < length ? static_cast<float>(at) : 0.0f);
                alSourcePlay(voice.alSource);
                voice.mixing = true;
            }
        } else if (voice.mixing) {
            alSourcePause(voice.alSource);
            voice.mixing = false;
        }
    }
    if (!voice.paused) {
        voice.remaining -= static_cast<double>(unscaledDelta) * pitch;
    }
}

bool AudioSystem::HasActiveVoice(const AudioSource& source) {
    return source.main_.active || std::any_of(source.shots_.begin(), source.shots_.end(),
                                              [](const AudioVoice& v) { return v.active; });
}

void AudioSystem::PlaceSource(AudioSource& source, const ListenerPose& listener) {
    if (!HasActiveVoice(source)) {
        source.mixGain_ = 0.0f;
        return;
    }
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    // Direction in the listener's frame (+Z ahead), blended from straight ahead (flat) to the
    // source's true direction; OpenAL looks down -Z, so Z flips.
    const Vec3 offset =
        glm::inverse(listener.rotation) * (source.GetTransform().GetPosition() - listener.position);
    const float distance = glm::length(offset);
    Vec3 direction = distance > 1e-4f ? offset / distance : math::kForward;
    Vec3 blended = glm::mix(math::kForward, direction, blend);
    direction = glm::length(blended) > 1e-3f ? glm::normalize(blended) : direction;
    source.mixPosition_ = Vec3{direction.x, direction.y, -direction.z};
    const float gain = std::max(0.0f, source.volume) * (muted_ ? 0.0f : master_) * GroupVolume(source.group) *
                       groupFade_[Slot(source.group)] * glm::mix(1.0f, DistanceGain(distance), blend) *
                       source.budgetGain_;
    source.mixGain_ = std::isfinite(gain) ? gain : 0.0f;
}

void AudioSystem::LimitMixedSources() {
    mixRank_.clear();
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& source = *sources_[i];
        source.mixHeld_ = false;
        if (source.mixGain_ > 0.0f) {
            mixRank_.emplace_back(-source.mixGain_, static_cast<uint32_t>(i));
        }
    }
    if (mixRank_.size() <= kMixedSourceLimit) {
        return;
    }
    // The loudest first; ties go to the earlier source, so that runs with the same input mix the same.
    std::nth_element(mixRank_.begin(), mixRank_.begin() + static_cast<std::ptrdiff_t>(kMixedSourceLimit),
                     mixRank_.end());
    for (size_t rank = kMixedSourceLimit; rank < mixRank_.size(); ++rank) {
        sources_[mixRank_[rank].second]->mixHeld_ = true;
    }
}

void AudioSystem::UpdateSource(AudioSource& source, float unscaledDelta) {
    const float gain = source.mixHeld_ ? 0.0f : source.mixGain_;
    UpdateVoice(source.main_, gain, source.mixPosition_, unscaledDelta, source.pitch);
    for (AudioVoice& shot : source.shots_) {
        UpdateVoice(shot, gain, source.mixPosition_, unscaledDelta);
    }
}

void AudioSystem::RankVoices(const ListenerPose& listener, float unscaledDelta) {
    voiceRank_.clear();
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& source = *sources_[i];
        const bool sounding = source.group == AudioGroup::Voices && !source.paused_ && HasActiveVoice(source);
        if (!sounding) {
            source.budgetGain_ = source.budgetTarget_ = 1.0f;
            source.budgetSounding_ = false;
            continue;
        }
        // A flat voice is heard as if at the player's ear, so it ranks nearest.
        const float distance = glm::length(source.GetTransform().GetPosition() - listener.position) *
                               std::clamp(source.spatialBlend, 0.0f, 1.0f);
        voiceRank_.emplace_back(std::isfinite(distance) ? distance : std::numeric_limits<float>::max(),
                                static_cast<uint32_t>(i));
    }
    const size_t heard = std::min(kVoiceBudget, voiceRank_.size());
    // Ties go to the earlier source, so that runs with the same input mix the same.
    std::nth_element(voiceRank_.begin(), voiceRank_.begin() + static_cast<std::ptrdiff_t>(heard),
                     voiceRank_.end());
    const float step = std::max(0.0f, unscaledDelta) / kVoiceFadeSeconds;
    for (size_t rank = 0; rank < voiceRank_.size(); ++rank) {
        AudioSource& source = *sources_[voiceRank_[rank].second];
        source.budgetTarget_ = rank < heard ? 1.0f : 0.0f;
        if (!source.budgetSounding_) {
            source.budgetGain_ = source.budgetTarget_; // a voice that starts begins where it belongs
            source.budgetSounding_ = true;
        } else if (source.budgetGain_ < source.budgetTarget_) {
            source.budgetGain_ = std::min(source.budgetTarget_, source.budgetGain_ + step);
        } else {
            source.budgetGain_ = std::max(source.budgetTarget_, source.budgetGain_ - step);
        }
    }
}

void AudioSystem::SweepBuffers() {
    deadBuffers_.clear();
    for (const auto& [key, buffer] : buffers_) {
        if (!ObjectRegistry::Resolve(
                ObjectId{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)})) {
            deadBuffers_.push_back(key);
        }
    }
    for (const uint64_t key : deadBuffers_) {
        ALuint buffer = buffers_[key];
        alGetError();
        alDeleteBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) { // still queued on a finishing voice: next sweep
            buffers_.erase(key);
        }
    }
}

void AudioSystem::Render(float unscaledDelta) {
    lastBlock_.clear();
    lastPeak_ = 0.0f;
    if (!loopback_) {
        return;
    }
    const double exact = unscaledDelta * static_cast<double>(loopbackRate_) + renderCarry_;
    int frames = static_cast<int>(exact);
    renderCarry_ = exact - frames;
    auto render = RenderFunction(renderSamples_);
    float peak = 0.0f;
    while (frames > 0) {
        const int chunk = std::min(frames, loopbackRate_ / kRenderChunksPerSecond);
        render(Dev(device_), renderBuffer_.data(), chunk);
        limiter_.Process(renderBuffer_.data(), chunk);
        for (int i = 0; i < chunk * 2; ++i) {
            const float sample = renderBuffer_[static_cast<size_t>(i)];
            peak = std::max(peak, std::abs(sample));
            if (lastBlock_.size() < lastBlock_.capacity()) {
                lastBlock_.push_back(sample);
            }
        }
        frames -= chunk;
    }
    lastPeak_ = peak;
}

void AudioSystem::SetGroupSilenced(AudioGroup group, bool silenced) {
    groupTarget_[Slot(group)] = silenced ? 0.0f : 1.0f;
}

void AudioSystem::OnEndOfFrame() {
    ++frame_;
    const float unscaledDelta = engine_.GetTime().UnscaledDeltaTime();
    const float fadeStep = std::max(0.0f, unscaledDelta) / kGroupFadeSeconds;
    for (size_t i = 0; i < groupFade_.size(); ++i) {
        groupFade_[i] = groupFade_[i] < groupTarget_[i] ? std::min(groupTarget_[i], groupFade_[i] + fadeStep)
                                                        : std::max(groupTarget_[i], groupFade_[i] - fadeStep);
    }
    PAPERCHASE_AL_CURRENT();
    const ListenerPose listener = ResolveListener();
    RankVoices(listener, unscaledDelta);
    for (AudioSource* source : sources_) {
        PlaceSource(*source, listener);
    }
    LimitMixedSources();
    mixedVoices_ = 0;
    for (AudioSource* source : sources_) {
        UpdateSource(*source, unscaledDelta);
        mixedVoices_ += source->main_.mixing;
        for (const AudioVoice& shot : source->shots_) {
            mixedVoices_ += shot.mixing;
        }
    }
    // Voices started since the last mix begin in this one.
    started_.swap(starting_);
    starting_.clear();
    if (context_) {
        if (frame_ % 60 == 0) {
            SweepBuffers();
        }
        Render(unscaledDelta);
    }
}

} // namespace engine
