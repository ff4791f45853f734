#include "game/skins/SkinLibrary.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFile.h"
#include "engine/core/PlayerFileHandle.h"
#include "engine/render/Texture.h"
#include "game/ai/NextSkin.h"
#include "game/skins/SkinPicture.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 4> kPictureKinds{".png", ".jpg", ".jpeg", ".webp"};
constexpr std::array<const char*, 3> kSoundKinds{".wav", ".ogg", ".flac"};
// The game's own temporaries, ".paperchase-import-<pid>-<name>": a name no player gives a skin,
// and the process that writes it, so a start removes only those of games no longer running.
constexpr std::string_view kTempPrefix = ".paperchase-import-";
constexpr int kMaxPerRound = 64;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <size_t N> bool OneOf(const std::string& ext, const std::array<const char*, N>& kinds) {
    return std::find_if(kinds.begin(), kinds.end(), [&](const char* kind) { return ext == kind; }) !=
           kinds.end();
}

// The file's name as the player sees it in a message: never the folders above it.
std::string Shown(const fs::path& path) {
    return path.filename().string();
}

// The reason a player's file can't be used, for a message: a regular file of 1 to `cap` bytes
// is fine (empty).
std::string Unusable(const engine::PlayerFileHandle& file, uintmax_t cap) {
    using Problem = engine::PlayerFileHandle::Problem;
    switch (file.GetProblem()) {
    case Problem::Missing:
        return "the file is not there";
    case Problem::Folder:
        return "a folder, not a file";
    case Problem::NotRegular:
        return "not a regular file";
    case Problem::Unreadable:
        return "it cannot be read";
    case Problem::None:
        break;
    }
    if (file.Size() == 0) {
        return "the file is empty";
    }
    if (file.Size() > cap) {
        return "the file is larger than " + std::to_string(cap >> 20) + " MB";
    }
    return {};
}

// The file read whole, with the checks above; false and why.
bool ReadCapped(engine::PlayerFileHandle& file, uintmax_t cap, std::string& bytes, std::string& reason) {
    reason = Unusable(file, cap);
    if (!reason.empty()) {
        return false;
    }
    engine::PlayerFileRead read = file.ReadAll(static_cast<size_t>(cap));
    if (read.status != engine::PlayerFileRead::Status::Read || read.text.empty()) {
        reason = read.text.empty() && read.status == engine::PlayerFileRead::Status::Read
                     ? "the file is empty"
                     : "it cannot be read";
        return false;
    }
    bytes = std::move(read.text);
    return true;
}

// A file beside `path` with the same stem and one of `kinds` as its extension (any case).
template <size_t N> fs::path Sibling(const fs::path& path, const std::array<const char*, N>& kinds) {
    for (const char* kind : kinds) {
        std::string upper(kind);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        for (const std::string& ext : {std::string(kind), upper}) {
            fs::path candidate = path;
            candidate.replace_extension(ext);
            // Anything of the name, so that one that can't be used (a folder, a pipe) is reported
            // when it is read rather than passed over without a word.
            std::error_code error;
            if (fs::exists(candidate, error)) {
                return candidate;
            }
        }
    }
    return {};
}

// The cache of fitted faces: one file per picture, named by a hash of the picture's file name,
// size and modification time, so a picture that changes (or a new one of an old name) gets a new
// entry. An entry holds its picture's size and time again (a hash that matches by chance is
// not trusted) and the face's pixels as they are:
//   8 bytes "PCFACE1\n", u32 side, u64 picture bytes, i64 picture time (ns), side² RGBA
// little-endian. Anything else in an entry is a miss, and the picture is decoded again.
constexpr char kFaceMagic[8] = {'P', 'C', 'F', 'A', 'C', 'E', '1', '\n'};
constexpr size_t kFaceHeader = 8 + 4 + 8 + 8;
constexpr size_t kFaceBytes = kFaceHeader + size_t(kFaceSide) * kFaceSide * 4;

std::string FaceKey(const std::string& fileName, uint64_t size, int64_t modified) {
    // FNV-1a, 64 bits: stable across builds, unlike std::hash.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t length) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < length; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    mix(fileName.data(), fileName.size());
    mix(&size, sizeof size);
    mix(&modified, sizeof modified);
    char name[24];
    std::snprintf(name, sizeof name, "%016llx.face", static_cast<unsigned long long>(hash));
    return name;
}

// The cache folder only when it is a folder of its own: a skins folder passed around could hold
// a link named like it, and the cache's tidying would then delete files wherever it points.
// Made when missing.
bool FaceCacheUsable(const fs::path& cache) {
    std::error_code error;
    if (fs::symlink_status(cache, error).type() == fs::file_type::not_found) {
        fs::create_directory(cache, error); // another worker may just have made it
    }
    return fs::symlink_status(cache, error).type() == fs::file_type::directory && !error;
}

// The names the cache writes: "<16 hex digits>.face", and ".tmp-<n>-" before one while it is
// being written. Nothing else in the folder is the cache's to remove.
bool IsFaceCacheName(const std::string& name) {
    std::string entry = name;
    if (entry.starts_with(".tmp-")) {
        const size_t dash = entry.find('-', 5);
        if (dash == std::string::npos) {
            return false;
        }
        entry = entry.substr(dash + 1);
    }
    return entry.size() == 21 && entry.ends_with(".face") &&
           std::all_of(entry.begin(), entry.begin() + 16,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xffu);
    }
}

uint64_t GetLe(const std::string& in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= uint64_t(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    }
    return value;
}

std::shared_ptr<engine::Texture> ReadFace(const fs::path& entry, uint64_t size, int64_t modified) {
    const engine::PlayerFileRead read = engine::ReadPlayerFile(entry, kFaceBytes);
    const std::string& bytes = read.text;
    if (read.status != engine::PlayerFileRead::Status::Read || bytes.size() != kFaceBytes ||
        std::memcmp(bytes.data(), kFaceMagic, sizeof kFaceMagic) != 0 || GetLe(bytes, 8, 4) != kFaceSide ||
        GetLe(bytes, 12, 8) != size || static_cast<int64_t>(GetLe(bytes, 20, 8)) != modified) {
        return nullptr;
    }
    std::vector<uint8_t> pixels(bytes.begin() + kFaceHeader, bytes.end());
    auto face = engine::Texture::FromPixels(kFaceSide, kFaceSide, std::move(pixels));
    if (face) {
        face->repeat = false;
    }
    return face;
}

// The cache is only a help: a face that cannot be written is decoded again next time.
void WriteFace(const fs::path& entry, const engine::Texture& face, uint64_t size, int64_t modified) {
    if (face.width != kFaceSide || face.height != kFaceSide ||
        face.pixels.size() + kFaceHeader != kFaceBytes) {
        return;
    }
    std::string bytes(kFaceMagic, sizeof kFaceMagic);
    PutLe(bytes, kFaceSide, 4);
    PutLe(bytes, size, 8);
    PutLe(bytes, static_cast<uint64_t>(modified), 8);
    bytes.append(reinterpret_cast<const char*>(face.pixels.data()), face.pixels.size());
    if (!FaceCacheUsable(entry.parent_path())) {
        return;
    }
    std::error_code error;
    // Several workers write entries at once, each at most one at a time: the thread tells
    // their temporary names apart.
    const size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const fs::path temp =
        entry.parent_path() / (".tmp-" + std::to_string(thread) + "-" + entry.filename().string());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, error);
            return;
        }
    }
    fs::rename(temp, entry, error);
    if (error) {
        fs::remove(temp, error);
    }
}

// Writes `bytes` under a temporary name in the folder, then renames it to `target`; a failure
// leaves no file behind.
bool WriteInto(const fs::path& target, const std::string& bytes, std::string& error) {
    const fs::path temp = target.parent_path() / (std::string(kTempPrefix) + std::to_string(::getpid()) +
                                                  "-" + target.filename().string());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            error = "cannot write into the skins folder";
            return false;
        }
    }
    std::error_code code;
    fs::rename(temp, target, code);
    if (code) {
        fs::remove(temp, code);
        error = "cannot write into the skins folder";
        return false;
    }
    return true;
}

// The skin of one checked picture (and sound) under `name`.
std::shared_ptr<const NextSkin>
MakeSkin(const std::string& name, const std::shared_ptr<engine::Texture>& face, engine::AudioClip* clip) {
    auto skin = std::make_shared<NextSkin>();
    skin->name = name;
    face->name = "Skin " + name;
    skin->spr = face;
    if (clip) {
        skin->audioClip = clip;
    }
    return skin;
}

} // namespace

// One file's way through a worker: what the frame thread asks for, then (once `done`) what the
// worker found. Nothing here touches the library; the frame thread takes the results in.
struct SkinLibrary::Job {
    enum class Kind { Scan, Import };
    Kind kind = Kind::Scan;
    uint64_t generation = 0;
    fs::path folder;       // the skins folder when queued
    fs::path dropped;      // an import: the file dropped
    fs::path picture;      // a read: in the folder; an import: found by the worker
    fs::path sound;        // beside the picture; empty: none
    std::string faceEntry; // a read: the face cache entry's file name

    bool done = false; // under the library's mutex
    bool ok = false;
    std::string reason;       // why the picture is refused
    std::string soundProblem; // why its sound is left out
    std::shared_ptr<engine::Texture> face;
    bool hasSound = false;
    engine::AudioClip::Samples samples;
    std::string pictureBytes, soundBytes; // an import's, written by the frame thread

    void Run();
    void ReadSound();
};

void SkinLibrary::Job::ReadSound() {
    if (sound.empty()) {
        return;
    }
    const engine::AudioClip::FileLimits limits;
    engine::PlayerFileHandle file(sound);
    std::string why;
    if (!ReadCapped(file, limits.maxBytes, soundBytes, why) ||
        !engine::AudioClip::Decode(soundBytes, limits, samples, why)) {
        soundProblem = Shown(sound) + ": " + why;
        soundBytes.clear();
        return;
    }
    hasSound = true;
}

void SkinLibrary::Job::Run() {
    if (kind == Kind::Import) {
        std::error_code error;
        if (folder.empty()) {
            reason = "there is no skins folder to keep it in";
            return;
        }
        if (fs::equivalent(dropped.parent_path(), folder, error)) {
            reason = "already in the skins folder";
            return;
        }
        const std::string ext = Lower(dropped.extension().string());
        if (OneOf(ext, kPictureKinds)) {
            picture = dropped;
            sound = Sibling(dropped, kSoundKinds);
        } else if (OneOf(ext, kSoundKinds)) {
            picture = Sibling(dropped, kPictureKinds);
            if (picture.empty()) {
                reason = "a sound without a picture; drop a PNG, JPG or WebP of the same name beside it";
                return;
            }
            sound = dropped;
        } else if (ext == ".glb") {
            // The menu takes maps; anywhere else a map is dropped by mistake.
            reason = "a map: drop it on the menu to play it";
            return;
        } else {
            reason = "not a picture (PNG, JPG or WebP) or a sound (WAV, OGG or FLAC)";
            return;
        }
    }
    engine::PlayerFileHandle file(picture);
    if (const std::string why = Unusable(file, engine::Texture::kMaxFileBytes); !why.empty()) {
        reason = why;
    } else if (kind == Kind::Scan) {
        faceEntry = FaceKey(picture.filename().string(), file.Size(), file.ModifiedNanoseconds());
        if (FaceCacheUsable(folder / kFaceCacheFolder)) {
            face = ReadFace(folder / kFaceCacheFolder / faceEntry, file.Size(), file.ModifiedNanoseconds());
        }
    }
    if (reason.empty() && !face) {
        std::string bytes;
        if (ReadCapped(file, engine::Texture::kMaxFileBytes, bytes, reason)) {
            if (const auto decoded = DecodeSkinPicture(bytes, Shown(picture), reason)) {
                face = FitIntoSquare(*decoded);
                if (!face) {
                    reason = "the picture cannot be fitted";
                } else if (kind == Kind::Scan) {
                    WriteFace(folder / kFaceCacheFolder / faceEntry, *face, file.Size(),
                              file.ModifiedNanoseconds());
                } else {
                    pictureBytes = std::move(bytes);
                }
            }
        }
    }
    if (!reason.empty()) {
        face.reset();
        if (kind == Kind::Import && picture != dropped) {
            reason = Shown(picture) + ": " + reason;
        }
        return;
    }
    ReadSound();
    ok = true;
}

SkinLibrary::SkinLibrary(unsigned workers)
    : workerCount_(workers > 0 ? workers : std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u)) {}

SkinLibrary::~SkinLibrary() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

SkinLibrary& SkinLibrary::Get(engine::Engine& engine) {
    if (auto* library = engine.GetSystem<SkinLibrary>()) {
        return *library;
    }
    return engine.AddSystem<SkinLibrary>();
}

void SkinLibrary::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job->Run();
        {
            const std::lock_guard lock(mutex_);
            job->done = true;
        }
        done_.notify_all();
    }
}

void SkinLibrary::Queue(std::shared_ptr<Job> job) {
    // Started with the first work: most engines (tests, a run without a skins folder) never
    // read a skin.
    while (workers_.size() < workerCount_) {
        workers_.emplace_back([this] { WorkerLoop(); });
    }
    {
        const std::lock_guard lock(mutex_);
        job->generation = generation_;
        queue_.push_back(job);
    }
    pending_.push_back(std::move(job));
    wake_.notify_one();
}

void SkinLibrary::WaitFor(Job& job) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return job.done; });
}

void SkinLibrary::WaitUntilIdle() {
    while (!pending_.empty()) {
        const std::shared_ptr<Job> job = pending_.front();
        WaitFor(*job);
        pending_.pop_front();
        Accept(*job, nullptr);
    }
}

void SkinLibrary::TakeFinished(double budgetSeconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!pending_.empty()) {
        const std::shared_ptr<Job> job = pending_.front();
        {
            const std::lock_guard lock(mutex_);
            if (!job->done) {
                return;
            }
        }
        pending_.pop_front();
        Accept(*job, nullptr);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
            budgetSeconds) {
            return;
        }
    }
}

std::string SkinLibrary::SafeName(const std::string& stem, std::string_view fallback) {
    std::string name;
    bool replaced = false;
    for (const char c : stem) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = u < 0x80 && (std::isalnum(u) || c == ' ' || c == '-' || c == '_');
        if (keep) {
            name += c;
            replaced = false;
        } else if (!replaced) {
            name += '_';
            replaced = true;
        }
    }
    const size_t first = name.find_first_not_of(" _");
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.size() > kMaxNameLength) {
        name.resize(kMaxNameLength);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '_')) {
        name.pop_back();
    }
    return name.empty() ? std::string(fallback) : name;
}

const CustomSkin* SkinLibrary::Find(const std::string& name) const {
    for (const CustomSkin& skin : skins_) {
        if (skin.name == name) {
            return &skin;
        }
    }
    return nullptr;
}

void SkinLibrary::Notice(std::string message) {
    engine::EngineLog::Info("Skins: {}", message);
    notices_.push_back(std::move(message));
    ++noticeCount_;
    // Only the latest few are ever shown.
    if (notices_.size() > 16) {
        notices_.erase(notices_.begin());
    }
}

void SkinLibrary::SetFolder(const fs::path& folder) {
    {
        // Work queued for the old folder is dropped; what a worker is busy with is let finish.
        const std::lock_guard lock(mutex_);
        ++generation_;
        queue_.clear();
    }
    pending_.clear();
    scanFaces_.clear();
    scanLeft_ = 0;
    folder_.clear();
    skins_.clear();
    perRound_ = kDefaultPerRound;
    ++version_;
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        engine::EngineLog::Error("Skins folder {} cannot be used ({}); custom skins are off", folder.string(),
                                 error ? error.message() : "it is not a folder");
        Notice("The skins folder cannot be used; custom skins are off");
        return;
    }
    folder_ = folder;
    LoadSettings();
    Scan();
}

std::string SkinLibrary::FreeName(const std::string& wanted) const {
    auto taken = [&](const std::string& name) {
        const std::string lower = Lower(name);
        for (const CustomSkin& skin : skins_) {
            if (Lower(skin.name) == lower) {
                return true;
            }
        }
        std::error_code error;
        for (const auto& kinds : {std::vector<const char*>(kPictureKinds.begin(), kPictureKinds.end()),
                                  std::vector<const char*>(kSoundKinds.begin(), kSoundKinds.end())}) {
            for (const char* kind : kinds) {
                if (fs::exists(folder_ / (name + kind), error)) {
                    return true;
                }
            }
        }
        return false;
    };
    if (!taken(wanted)) {
        return wanted;
    }
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        std::string base = wanted.substr(0, std::min(wanted.size(), kMaxNameLength - suffix.size()));
        if (!taken(base + suffix)) {
            return base + suffix;
        }
    }
}

void SkinLibrary::Scan() {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        files.push_back(it->path());
    }
    if (error) {
        Notice("The skins folder cannot be read (" + error.message() + ")");
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    for (const fs::path& file : files) {
        const std::string filename = file.filename().string();
        if (filename.starts_with(kTempPrefix)) {
            // Left by an import that was cut off (the skin is not in), unless its game still runs.
            const std::string pid = filename.substr(
                kTempPrefix.size(), filename.find('-', kTempPrefix.size()) - kTempPrefix.size());
            if (!pid.empty() && pid.size() <= 9 && pid.find_first_not_of("0123456789") == std::string::npos &&
                ::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                fs::remove(file, ignored);
            }
            continue;
        }
        if (filename.starts_with(".") || filename == kSettingsFile) {
            continue;
        }
        const std::string ext = Lower(file.extension().string());
        if (OneOf(ext, kSoundKinds)) {
            if (Sibling(file, kPictureKinds).empty()) {
                Notice(filename + ": a sound without a picture of the same name; skipped");
            }
            continue;
        }
        if (!OneOf(ext, kPictureKinds)) {
            Notice(filename + ": not a picture (PNG, JPG or WebP) or a sound (WAV, OGG or FLAC); skipped");
            continue;
        }
        const std::string name = SafeName(file.stem().string());
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            Notice(filename + ": another picture is already named " + name + "; skipped");
            continue;
        }
        names.push_back(name);
        auto job = std::make_shared<Job>();
        job->kind = Job::Kind::Scan;
        job->folder = folder_;
        job->picture = file;
        job->sound = Sibling(file, kSoundKinds);
        Queue(std::move(job));
        ++scanLeft_;
    }
    if (scanLeft_ == 0) {
        PruneFaceCache();
    }
}

void SkinLibrary::Accept(Job& job, Outcome* outcome) {
    bool current = false;
    {
        const std::lock_guard lock(mutex_);
        current = job.generation == generation_;
    }
    if (!current) {
        return;
    }
    if (job.kind == Job::Kind::Scan) {
        AcceptScanned(job);
        if (--scanLeft_ == 0) {
            PruneFaceCache();
        }
        return;
    }
    Outcome local;
    AcceptImport(job, outcome ? *outcome : local);
}

void SkinLibrary::AcceptScanned(Job& job) {
    const std::string filename = Shown(job.picture);
    if (!job.ok) {
        Notice(filename + ": " + job.reason + "; skipped");
        return;
    }
    scanFaces_.push_back(job.faceEntry);
    if (!job.soundProblem.empty()) {
        Notice(job.soundProblem + "; the skin is silent");
    }
    const std::string name = SafeName(job.picture.stem().string());
    engine::AudioClip* clip = nullptr;
    if (job.hasSound) {
        clips_.push_back(std::make_unique<engine::AudioClip>(
            job.sound.stem().string(), std::move(job.samples.mono), job.samples.sampleRate));
        clip = clips_.back().get();
    }
    skins_.push_back(
        CustomSkin{name, job.picture, clip ? job.sound : fs::path(), MakeSkin(name, job.face, clip)});
    ++version_;
}

void SkinLibrary::AcceptImport(Job& job, Outcome& outcome) {
    const std::string shown = Shown(job.dropped);
    auto refuse = [&](const std::string& reason) {
        outcome.message = (shown.empty() ? std::string("The dropped file") : shown) + ": " + reason;
        Notice(outcome.message);
    };
    if (!job.ok) {
        refuse(job.reason);
        return;
    }
    if (folder_.empty()) {
        refuse("there is no skins folder to keep it in");
        return;
    }
    const std::string name = FreeName(SafeName(job.picture.stem().string()));
    const fs::path pictureTarget = folder_ / (name + Lower(job.picture.extension().string()));
    fs::path soundTarget;
    std::string writeError;
    std::string soundProblem = job.soundProblem;
    bool hasSound = job.hasSound;
    if (hasSound) {
        soundTarget = folder_ / (name + Lower(job.sound.extension().string()));
        if (!WriteInto(soundTarget, job.soundBytes, writeError)) {
            soundProblem = Shown(job.sound) + ": " + writeError;
            hasSound = false;
            soundTarget.clear();
        }
    }
    if (!WriteInto(pictureTarget, job.pictureBytes, writeError)) {
        std::error_code error;
        if (!soundTarget.empty()) {
            fs::remove(soundTarget, error);
        }
        refuse(writeError);
        return;
    }
    // The face goes into the cache under the copy's own size and time, for the next start.
    if (const engine::PlayerFileHandle copy(pictureTarget); copy.IsOpen()) {
        const std::string entry =
            FaceKey(pictureTarget.filename().string(), copy.Size(), copy.ModifiedNanoseconds());
        WriteFace(folder_ / kFaceCacheFolder / entry, *job.face, copy.Size(), copy.ModifiedNanoseconds());
        scanFaces_.push_back(entry);
    }
    if (!soundProblem.empty()) {
        Notice(soundProblem + "; the skin is silent");
    }
    engine::AudioClip* clip = nullptr;
    if (hasSound) {
        clips_.push_back(
            std::make_unique<engine::AudioClip>(name, std::move(job.samples.mono), job.samples.sampleRate));
        clip = clips_.back().get();
    }
    skins_.push_back(CustomSkin{name, pictureTarget, soundTarget, MakeSkin(name, job.face, clip)});
    ++version_;
    outcome.added = true;
    outcome.name = name;
    outcome.message = "Added " + name + (soundTarget.empty() ? "" : " with its sound");
    Notice(outcome.message);
}

SkinLibrary::Outcome SkinLibrary::Import(const fs::path& dropped) {
    WaitUntilIdle();
    Job job;
    job.kind = Job::Kind::Import;
    job.folder = folder_;
    job.dropped = dropped;
    {
        const std::lock_guard lock(mutex_);
        job.generation = generation_;
    }
    job.Run();
    job.done = true;
    Outcome outcome;
    AcceptImport(job, outcome);
    return outcome;
}

void SkinLibrary::ImportLater(const fs::path& dropped) {
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Import;
    job->folder = folder_;
    job->dropped = dropped;
    Queue(std::move(job));
}

// Entries of pictures no longer in the folder (or changed since) and temporary files of a
// write that was cut off; run once the folder's read is all in, so no worker is writing.
void SkinLibrary::PruneFaceCache() {
    const fs::path cache = folder_ / kFaceCacheFolder;
    std::error_code error;
    if (!FaceCacheUsable(cache)) {
        return;
    }
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(cache, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsFaceCacheName(name) &&
            std::find(scanFaces_.begin(), scanFaces_.end(), name) == scanFaces_.end()) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& entry : stale) {
        fs::remove(entry, error);
    }
}

bool SkinLibrary::Remove(const std::string& name, std::string& message) {
    const auto it =
        std::find_if(skins_.begin(), skins_.end(), [&](const CustomSkin& s) { return s.name == name; });
    if (it == skins_.end()) {
        message = name + " is not one of your skins";
        return false;
    }
    std::string faceEntry;
    if (const engine::PlayerFileHandle picture(it->picture); picture.IsOpen()) {
        faceEntry = FaceKey(it->picture.filename().string(), picture.Size(), picture.ModifiedNanoseconds());
    }
    std::error_code error;
    fs::remove(it->picture, error);
    if (error) {
        message = name + " cannot be removed (" + error.message() + ")";
        Notice(message);
        return false;
    }
    if (!it->sound.empty()) {
        fs::remove(it->sound, error);
    }
    if (!faceEntry.empty()) {
        fs::remove(folder_ / kFaceCacheFolder / faceEntry, error);
    }
    skins_.erase(it);
    ++version_;
    message = "Removed " + name;
    Notice(message);
    return true;
}

void SkinLibrary::LoadSettings() {
    const fs::path file = folder_ / kSettingsFile;
    std::error_code error;
    if (!fs::exists(file, error)) {
        return;
    }
    std::string bytes, reason;
    engine::PlayerFileHandle handle(file);
    if (!ReadCapped(handle, 64u * 1024u, bytes, reason)) {
        Notice(std::string(kSettingsFile) + ": " + reason + "; " + std::to_string(kDefaultPerRound) +
               " per round");
        return;
    }
    try {
        const nlohmann::json doc = nlohmann::json::parse(bytes);
        const auto found = doc.is_object() ? doc.find("perRound") : doc.end();
        if (found == doc.end() || !found->is_number_integer()) {
            Notice(std::string(kSettingsFile) + ": \"perRound\" is missing or not a whole number; " +
                   std::to_string(kDefaultPerRound) + " per round");
            return;
        }
        perRound_ = static_cast<int>(std::clamp<int64_t>(found->get<int64_t>(), 0, kMaxPerRound));
    } catch (const nlohmann::json::exception& e) {
        Notice(std::string(kSettingsFile) + ": " + e.what() + "; " + std::to_string(kDefaultPerRound) +
               " per round");
    }
}

bool SkinLibrary::SaveSettings(std::string& error) const {
    const nlohmann::json doc = {{"perRound", perRound_}};
    return WriteInto(folder_ / kSettingsFile, doc.dump(2) + "\n", error);
}

void SkinLibrary::SetPerRound(int count) {
    perRound_ = std::clamp(count, 0, kMaxPerRound);
    std::string error;
    if (!folder_.empty() && !SaveSettings(error)) {
        Notice(std::string(kSettingsFile) + ": " + error);
    }
}
