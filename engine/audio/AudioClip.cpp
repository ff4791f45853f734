/*
 * Turns sound files into mono float clips. LoadFile reads the whole file through PlayerFileHandle,
 * passes the bytes to Decode and builds the clip from what comes back; Decode runs libsndfile over
 * those bytes and averages the channels. Decode reports a refusal through `reason` alone, while
 * LoadFile also logs it and returns null. Both check the byte limit: LoadFile before it reads
 * anything, Decode for callers that bring their own bytes.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFileHandle.h"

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

// A rate of 0 or less becomes 44100, so GetLength has no zero to divide by.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    // Out-of-range or non-finite samples would clip or poison the mix; keep them in -1..1.
    for (float& sample : samples_) {
        // The finite test has to come first, since clamp would let NaN through. An infinity
        // becomes 0 too, not full scale.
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
    // Read whole and then decoded from memory: the reader never blocks on a FIFO or a device
    // put in the file's place, as a decoder opening the path itself would.
    PlayerFileHandle handle(path);
    // Handle errors that begin with the path lose it below, because fail puts the path in the log
    // line itself.
    const std::string head = shown + ": ";
    if (handle.GetProblem() == PlayerFileHandle::Problem::Missing) {
        return fail("cannot be read (it is not there)");
    }
    if (!handle.IsOpen()) {
        return fail(handle.Error().starts_with(head) ? handle.Error().substr(head.size()) : handle.Error());
    }
    if (handle.Size() > limits.maxBytes) {
        return fail(fmt::format("{} bytes is more than the limit of {}", handle.Size(), limits.maxBytes));
    }
    const PlayerFileRead read = handle.ReadAll(static_cast<size_t>(limits.maxBytes));
    if (read.status != PlayerFileRead::Status::Read) {
        return fail(read.error.starts_with(head) ? read.error.substr(head.size()) : read.error);
    }
    Samples samples;
    if (!Decode(read.text, limits, samples, reason)) {
        return fail(reason);
    }
    // Decode does not clamp: a float file can hold values beyond 1, and the constructor brings
    // them into range.
    return std::make_unique<AudioClip>(path.stem().string(), std::move(samples.mono), samples.sampleRate);
}

namespace {

// libsndfile reads through these from a file already in memory.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t at = 0;
};

SF_VIRTUAL_IO MemoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
    };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        const auto size = static_cast<sf_count_t>(file->bytes.size());
        const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? size : 0;
        // Keeps `at` within 0..size, which the subtraction in read relies on. In a 100-byte file,
        // 10 past SEEK_END lands on 100.
        file->at = std::clamp<sf_count_t>(base + offset, 0, size);
        return file->at;
    };
    io.read = [](void* out, sf_count_t count, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        const auto size = static_cast<sf_count_t>(file->bytes.size());
        // With 100 bytes and `at` at 90, a request for 64 gives 10 and the next one 0, which tells
        // libsndfile the data has ended.
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file->at);
        std::memcpy(out, file->bytes.data() + file->at, static_cast<size_t>(n));
        file->at += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
    io.tell = [](void* user) { return static_cast<MemoryFile*>(user)->at; };
    return io;
}

} // namespace

bool AudioClip::Decode(std::string_view bytes, const FileLimits& limits, Samples& out, std::string& reason) {
    reason.clear();
    // Filled only at the very end, so a refused sound leaves `out` empty.
    out = {};
    if (bytes.size() > limits.maxBytes) {
        reason = fmt::format("{} bytes is more than the limit of {}", bytes.size(), limits.maxBytes);
        return false;
    }
    // `memory` and `io` are declared before `file`, so they outlive it: the decoder holds a
    // pointer to `memory` until it is closed.
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        // libsndfile's reason for a failed open sits in one global; on a worker it could be
        // another thread's, so none is told.
        reason = "not a sound file libsndfile can read";
        return false;
    }
    // The channel count sizes the block and divides each sum, and the rate divides the frame
    // count, so both are checked first.
    if (info.channels <= 0 || info.channels > kMaxChannels) {
        reason = fmt::format("{} channels (1 to {} are played)", info.channels, kMaxChannels);
        return false;
    }
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate) {
        reason = fmt::format("sample rate {} Hz is outside {}..{}", info.samplerate, kMinSampleRate,
                             kMaxSampleRate);
        return false;
    }
    if (info.frames <= 0) {
        reason = "it holds no samples";
        return false;
    }
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (seconds > limits.maxSeconds) {
        reason = fmt::format("{:.1f} s is longer than the limit of {:.1f} s", seconds, limits.maxSeconds);
        return false;
    }
    // Decode in blocks: the frame count in a header can lie, the data read cannot.
    const size_t channels = static_cast<size_t>(info.channels);
    std::vector<float> block(4096 * channels);
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(info.frames));
    // Taken from the limit, not the header: 30 s at 44100 Hz allows 1323001 frames. Tested once
    // per block, so `mono` can pass it by up to a block before the sound is refused.
    const size_t maxFrames = static_cast<size_t>(limits.maxSeconds * info.samplerate) + 1;
    for (;;) {
        // Counts frames, not floats. 0 means the end or an error, which sf_error tells apart after
        // the loop.
        const sf_count_t got = sf_readf_float(file.get(), block.data(), 4096);
        if (got <= 0) {
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (size_t c = 0; c < channels; ++c) {
                // Channels are interleaved, frame by frame. A stereo frame of 0.5 and -0.1 becomes
                // 0.2; the division below keeps channels that agree from adding up past full
                // scale.
                sum += block[static_cast<size_t>(frame) * channels + c];
            }
            mono.push_back(sum / static_cast<float>(channels));
        }
        if (mono.size() > maxFrames) {
            reason = "it decodes to more samples than its header claims";
            return false;
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        reason = std::string("damaged sound data (") + sf_strerror(file.get()) + ")";
        return false;
    }
    // The header promised frames, but none could be read.
    if (mono.empty()) {
        reason = "it holds no samples";
        return false;
    }
    out.mono = std::move(mono);
    out.sampleRate = info.samplerate;
    return true;
}

} // namespace engine
