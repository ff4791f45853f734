// Clips from sound files a player dropped in, and the synthesis toolkit.

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/EngineLog.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioSynth;

namespace {

struct SoundFiles : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("paperchase-sounds-" + std::to_string(getpid()));
    SoundFiles() { fs::create_directories(dir); }
    // Removes the whole folder with whatever the test put there, the named pipe included, so each
    // test starts with an empty one.
    ~SoundFiles() override { fs::remove_all(dir); }

    // Writes `frames` frames of a tone on every channel.
    fs::path WriteSound(const char* name, int format, int channels, int rate, int frames) {
        const fs::path path = dir / name;
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        // Samples are interleaved, frame by frame. With 0 frames the buffer is empty and the file
        // holds a header without sound, which the "no samples" case needs.
        std::vector<float> data(static_cast<size_t>(frames * channels));
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                // The channels differ on purpose: a stereo mean is (0.5 - 0.1) / 2 = 0.2, while
                // taking only the left channel would give 0.5 and a plain sum 0.4.
                data[static_cast<size_t>(i * channels + c)] = c == 0 ? 0.5f : -0.1f;
            }
        }
        // The count here is in frames, not in single samples.
        sf_writef_float(file, data.data(), frames);
        // Closing completes the file on disk, so it has to come before the path is handed to a
        // reader.
        sf_close(file);
        return path;
    }
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A loader that opened it that way would hang the test.
    fs::path Fifo(const char* name) {
        EXPECT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
        return dir / name;
    }
    fs::path WriteBytes(const char* name, const std::string& bytes) {
        const fs::path path = dir / name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(SoundFiles, ReadableFormatsBecomeMonoClipsNamedAfterTheFile) {
    struct Case {
        const char* name;
        int format;
        int channels;
        float expected; // mean of the channels
    };
    const Case cases[] = {{"scream.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5f},
                          {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 0.2f},
                          {"roar.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = AudioClip::LoadFile(WriteSound(c.name, c.format, c.channels, 22050, 11025));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetName(), fs::path(c.name).stem().string());
        EXPECT_EQ(clip->GetSampleRate(), 22050);
        // Counted after the mix to mono: a stereo file holds 22050 single values but gives 11025
        // samples, 0.5 s at 22050 Hz.
        EXPECT_EQ(clip->GetSampleCount(), 11025u);
        EXPECT_NEAR(clip->GetLength(), 0.5, 1e-9);
        // The tolerance leaves room for the rounding of the 16-bit formats.
        EXPECT_NEAR(clip->GetSamples()[100], c.expected, 1e-3f);
    }
}

TEST_F(SoundFiles, BadFilesAreReportedByNameAndSkipped) {
    // Small limits keep the test files small. huge.wav has 200000 samples of 2 bytes, about 400000
    // bytes. It is also over 2 s long, so its expected reason shows that the size is checked
    // before the length. long.wav is about 48000 bytes, within the size limit, but lasts 24000 /
    // 8000 = 3 s.
    AudioClip::FileLimits limits;
    limits.maxBytes = 200000;
    limits.maxSeconds = 2.0;
    struct Case {
        fs::path path;
        const char* reason;
    };
    std::string truncated;
    {
        const fs::path whole = WriteSound("whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
        std::ifstream in(whole, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
        truncated.resize(30); // the header cut in the middle
    }
    const Case cases[] = {
        {dir / "missing.wav", "cannot be read"},
        {WriteBytes("notes.wav", "these are not samples, just text"), "not a sound file"},
        {WriteBytes("cut.wav", truncated), "not a sound file"},
        {WriteBytes("empty.ogg", ""), "not a sound file"},
        {WriteSound("huge.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 200000), "bytes is more than"},
        {WriteSound("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 24000), "longer than"},
        {WriteSound("silent.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 0), "no samples"},
        {Fifo("pipe.wav"), "not a regular file"}, // never opened for a blocking read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A new capture for each case, so the count of one error belongs to this file alone.
        engine::LogCapture log;
        EXPECT_EQ(AudioClip::LoadFile(c.path, limits), nullptr);
        // Fatal on a mismatch, because the message below reads the first captured line.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.path.string()));
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains("skipped"));
    }
}

TEST(AudioClipFromMemory, KeepsSamplesInRange) {
    AudioClip clip("raw", {0.5f, 2.0f, -3.0f, NAN, INFINITY}, 0);
    // Finite values are clamped to -1..1. Infinity becomes 0 like NaN, not 1.
    EXPECT_EQ(clip.GetSamples(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(clip.GetSampleRate(), 44100); // a rate of 0 would divide by zero in the length
}

// Counts changes of sign between neighbours. Zero counts as positive, so a wave that lands exactly
// on 0 while rising is counted once, not twice. A steady tone crosses about twice per period.
int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    }
    return crossings;
}

// Largest absolute value in the half-open range from..to. The end is cut to the size, so the
// default covers everything, and an empty range gives 0.
float Peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

TEST(Synth, TonesHaveTheirFrequencyAndLength) {
    for (const auto wave : {AudioSynth::Wave::Sine, AudioSynth::Wave::Square, AudioSynth::Wave::Saw,
                            AudioSynth::Wave::Triangle}) {
        const auto tone = AudioSynth::Tone(wave, 441.0f, 441.0f, 1.0f, 44100);
        ASSERT_EQ(tone.size(), 44100u);
        // 441 Hz at 44100 Hz is exactly 100 samples per period. One second has 441 periods with
        // two crossings each, 882; the margin covers the edges of the sound.
        EXPECT_NEAR(ZeroCrossings(tone), 882, 3) << static_cast<int>(wave);
        EXPECT_LE(Peak(tone), 1.0f);
        EXPECT_GT(Peak(tone), 0.95f);
    }
    const auto sweep = AudioSynth::Tone(AudioSynth::Wave::Sine, 100.0f, 1000.0f, 1.0f, 44100);
    // Compares the first and last tenth of a second: a rising sweep must cross zero more often at
    // its end.
    EXPECT_LT(ZeroCrossings({sweep.begin(), sweep.begin() + 4410}),
              ZeroCrossings({sweep.end() - 4410, sweep.end()}));
    // A negative length or a rate of 0 gives an empty sound.
    EXPECT_TRUE(AudioSynth::Tone(AudioSynth::Wave::Sine, 440.0f, 440.0f, -1.0f).empty());
    EXPECT_TRUE(AudioSynth::Tone(AudioSynth::Wave::Sine, 440.0f, 440.0f, 1.0f, 0).empty());
}

TEST(Synth, NoiseIsRepeatableBySeed) {
    EXPECT_EQ(AudioSynth::Noise(0.1f, 7), AudioSynth::Noise(0.1f, 7));
    EXPECT_NE(AudioSynth::Noise(0.1f, 7), AudioSynth::Noise(0.1f, 8));
    EXPECT_LE(Peak(AudioSynth::Noise(0.5f, 1)), 1.0f);
}

TEST(Synth, EnvelopeShapesTheLevel) {
    std::vector<float> ones(1000, 1.0f);
    AudioSynth::Envelope(ones, 0.1f, 0.1f, 0.5f, 0.2f, 1000); // 100, 100, hold 600, 200 samples
    // The attack is already one step up at the first sample, 1 / 100, and so reaches full level at
    // sample 99. The decay likewise arrives at 0.5 on sample 199, and the release at 0 on the last
    // one.
    EXPECT_NEAR(ones[0], 0.01f, 1e-6f);
    EXPECT_NEAR(ones[99], 1.0f, 1e-6f);
    EXPECT_NEAR(ones[199], 0.5f, 1e-6f);
    EXPECT_NEAR(ones[500], 0.5f, 1e-6f);
    EXPECT_NEAR(ones[799], 0.5f, 1e-6f);
    EXPECT_NEAR(ones[999], 0.0f, 1e-6f);

    std::vector<float> shortSound(50, 1.0f); // segments longer than the sound: release first
    AudioSynth::Envelope(shortSound, 1.0f, 1.0f, 0.5f, 1.0f, 1000);
    // The release takes all 50 samples and leaves none for attack and decay, so it falls from 1,
    // not from the sustain level of 0.5: the first step gives 0.98.
    EXPECT_NEAR(shortSound[0], 1.0f - 1.0f / 50.0f, 1e-6f);
    EXPECT_NEAR(shortSound[49], 0.0f, 1e-6f);

    std::vector<float> tail(1000, 1.0f);
    // The time is a half-life: 0.1 s is 100 samples, so the level halves with every 100.
    AudioSynth::Decay(tail, 0.1f, 1000);
    EXPECT_NEAR(tail[100], 0.5f, 1e-3f);
    EXPECT_NEAR(tail[200], 0.25f, 1e-3f);
}

TEST(Synth, FiltersPassTheirBandAndStopTheOther) {
    struct Case {
        bool lowPass;
        float toneHz;
        bool passes;
    };
    // Both tones lie far from the 800 Hz cutoff, one 8 times below and one 10 times above, so
    // loose limits are enough to tell passing from stopping.
    const Case cases[] = {
        {true, 100.0f, true}, {true, 8000.0f, false}, {false, 100.0f, false}, {false, 8000.0f, true}};
    for (const Case& c : cases) {
        auto tone = AudioSynth::Tone(AudioSynth::Wave::Sine, c.toneHz, c.toneHz, 0.5f, 44100);
        c.lowPass ? AudioSynth::LowPass(tone, 800.0f, 44100) : AudioSynth::HighPass(tone, 800.0f, 44100);
        const float peak = Peak(tone, 4410); // after the filter settles
        if (c.passes) {
            EXPECT_GT(peak, 0.7f) << c.toneHz << " Hz";
        } else {
            EXPECT_LT(peak, 0.2f) << c.toneHz << " Hz";
        }
    }
    auto untouched = AudioSynth::Noise(0.1f, 3, 8000);
    const auto before = untouched;
    AudioSynth::LowPass(untouched, 4000.0f, 8000); // at Nyquist: nothing to cut
    // Exact equality: the samples must be left alone, not filtered with a tiny effect.
    EXPECT_EQ(untouched, before);
}

TEST(Synth, MixNormalizeAndClip) {
    std::vector<float> base(100, 0.25f);
    // The gain is 2 and the start 0.5 s at a rate of 100, which is sample 50. The added sound ends
    // at 150, so the base grows. Where both overlap the sum is 0.25 + 2 × 0.5 = 1.25, and past the
    // old end only 1.0 remains. Mixing does not clamp.
    AudioSynth::MixInto(base, std::vector<float>(100, 0.5f), 2.0f, 0.5f, 100); // from sample 50
    ASSERT_EQ(base.size(), 150u);
    EXPECT_FLOAT_EQ(base[49], 0.25f);
    EXPECT_FLOAT_EQ(base[50], 1.25f);
    EXPECT_FLOAT_EQ(base[149], 1.0f);
    // Both calls work in place, so clipping gets a copy and Normalize still sees the peak of 1.25,
    // which it scales by 0.4 to reach 0.5.
    auto clipped = base;
    AudioSynth::Clip(clipped);
    EXPECT_FLOAT_EQ(Peak(clipped), 1.0f);
    AudioSynth::Normalize(base, 0.5f);
    EXPECT_FLOAT_EQ(Peak(base), 0.5f);
    // Silence has no peak to scale from, so it has to stay silence.
    std::vector<float> silence(10, 0.0f);
    AudioSynth::Normalize(silence);
    EXPECT_EQ(Peak(silence), 0.0f);
}

TEST(Synth, FadeEndsRampsBothEdgesToSilenceAndLeavesTheMiddle) {
    struct Case {
        size_t length;
        size_t fade; // samples of 1/100 s at 1000 Hz: 10, shortened for short sounds
    };
    // The fade is 10 samples but at most half the sound, and at least one: 12 samples give 6, 3
    // give 1, and a single sample is both edges at once.
    for (const Case c : {Case{100, 10}, Case{12, 6}, Case{3, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.length);
        std::vector<float> samples(c.length, -0.6f);
        AudioSynth::FadeEnds(samples, 0.01f, 1000);
        EXPECT_EQ(samples.front(), 0.0f);
        EXPECT_EQ(samples.back(), 0.0f);
        // Stays in the first half, so each sample is compared with its mirror image in the second.
        // The level is negative, hence the absolute values. For lengths 3 and 1 the loop does not
        // run.
        for (size_t i = 1; i < c.fade && i < c.length / 2; ++i) {
            EXPECT_LT(std::abs(samples[i - 1]), std::abs(samples[i])) << "rises steadily at " << i;
            EXPECT_FLOAT_EQ(samples[i], samples[c.length - 1 - i]) << "the same ramp at both ends";
        }
        // For length 100 this covers samples 10 to 89, for length 3 only the middle one; the other
        // two lengths have nothing between their fades.
        for (size_t i = c.fade; i + c.fade < c.length; ++i) {
            EXPECT_EQ(samples[i], -0.6f) << "untouched between the fades, at " << i;
        }
    }
    std::vector<float> empty;
    AudioSynth::FadeEnds(empty);
    EXPECT_TRUE(empty.empty());
}

} // namespace
