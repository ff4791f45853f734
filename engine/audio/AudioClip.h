#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A sound: mono PCM samples (floats in -1..1) at a sample rate, with a name. Shared by the
// sources that play it; whoever made it owns it (content, a skin loader) and sources hold it by
// Ref, so a destroyed clip simply stops being playable. The audio system uploads it to the
// device on first play.
class AudioClip : public Object {
public:
    explicit AudioClip(std::string name) : name_(std::move(name)) {}
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& GetName() const { return name_; }
    const std::vector<float>& GetSamples() const { return samples_; }
    int GetSampleRate() const { return sampleRate_; }
    size_t GetSampleCount() const { return samples_.size(); }
    // Seconds.
    double GetLength() const;

    // Limits on a sound file a player dropped in: bigger files are refused before decoding.
    struct FileLimits {
        uintmax_t maxBytes = 16u * 1024u * 1024u;
        double maxSeconds = 30.0;
    };
    // Decodes any format libsndfile reads (WAV, FLAC, Ogg Vorbis, ...), mixed down to mono. A
    // bad, oversized or unreadable file is logged as an error naming the file, and gives null.
    // The clip is named after the file's stem.
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& path, const FileLimits& limits);
    // The same, also telling why a file was refused (for a message on screen) in `reason`.
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& path, const FileLimits& limits,
                                               std::string& reason);

    // A sound file already in memory, decoded and mixed down to mono with the same checks. It
    // logs nothing and makes no engine object, so it may run on a worker thread; the clip is
    // made from `out` on the frame thread. False with `reason` set when refused.
    struct Samples {
        std::vector<float> mono;
        int sampleRate = 0;
    };
    static bool Decode(std::string_view bytes, const FileLimits& limits, Samples& out, std::string& reason);

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_ = 44100;
};

} // namespace engine
