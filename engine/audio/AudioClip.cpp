#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <sndfile.h>

#include "engine/core/EngineLog.h"

namespace engine {

namespace {

// Rates the mixer resamples from without trouble; anything else is a damaged header.
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 8;

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    // Out-of-range or non-finite samples would clip or poison the mix; keep them in -1..1.
    for (float& sample : samples_) {
        sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    }
}

double AudioClip::GetLength() const {
    return static_cast<double>(samples_.size()) / static_cast<double>(sampleRate_);
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    return LoadFile(path, FileLimits{});
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path, const FileLimits& limits) {
    std::string reason;
    return LoadFile(path, limits, reason);
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path, const FileLimits& limits,
                                               std::string& reason) {
    const std::string shown = path.string();
    reason.clear();
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
        EngineLog::Error("Sound file {}: {}; skipped", shown, why);
        reason = why;
        return nullptr;
    };
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        return fail("cannot be read (" + error.message() + ")");
    }
    if (bytes > limits.maxBytes) {
        return fail(fmt::format("{} bytes is more than the limit of {}", bytes, limits.maxBytes));
    }
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(shown.c_str(), SFM_READ, &info));
    if (!file) {
        return fail(std::string("not a sound file libsndfile can read (") + sf_strerror(nullptr) + ")");
    }
    if (info.channels <= 0 || info.channels > kMaxChannels) {
        return fail(fmt::format("{} channels (1 to {} are played)", info.channels, kMaxChannels));
    }
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate) {
        return fail(fmt::format("sample rate {} Hz is outside {}..{}", info.samplerate, kMinSampleRate,
                                kMaxSampleRate));
    }
    if (info.frames <= 0) {
        return fail("it holds no samples");
    }
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (seconds > limits.maxSeconds) {
        return fail(fmt::format("{:.1f} s is longer than the limit of {:.1f} s", seconds, limits.maxSeconds));
    }
    // Decode in blocks: the frame count in a header can lie, the data read cannot.
    const size_t channels = static_cast<size_t>(info.channels);
    std::vector<float> block(4096 * channels);
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(info.frames));
    const size_t maxFrames = static_cast<size_t>(limits.maxSeconds * info.samplerate) + 1;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), 4096);
        if (got <= 0) {
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (size_t c = 0; c < channels; ++c) {
                sum += block[static_cast<size_t>(frame) * channels + c];
            }
            mono.push_back(sum / static_cast<float>(channels));
        }
        if (mono.size() > maxFrames) {
            return fail("it decodes to more samples than its header claims");
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        return fail(std::string("damaged sound data (") + sf_strerror(file.get()) + ")");
    }
    if (mono.empty()) {
        return fail("it holds no samples");
    }
    return std::make_unique<AudioClip>(path.stem().string(), std::move(mono), info.samplerate);
}

} // namespace engine
