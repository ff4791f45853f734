#pragma once

// The player's own nextbot skins: pictures (PNG, JPG or WebP), each with an optional sound of the
// same name (WAV, OGG or FLAC), kept in the "skins" folder of the data directory. A file dropped
// on the window is checked (size and dimension caps, decoded through the picture and sound
// loaders) before anything is written, then copied in under a temporary name and renamed, so a
// refused or interrupted import leaves every skin already there as it was. Files the player put
// in the folder by hand are checked the same way when the folder is read.
//
// Decoding a big picture takes a good part of a second, so pictures and sounds are read and
// decoded on worker threads; the frame thread only takes the finished skins in (at the start
// of a frame, within a small time budget) and writes an import's files. Each picture's fitted
// face is kept in a cache beside the skins (".faces", keyed by the picture's name, size and
// modification time), so a start decodes only pictures that are new or changed. Skins join the
// list in the folder's order, then in the order they were dropped.
//
// One library per engine, like the other services: the folder is set once the data directory is
// known; until then (and without a usable folder) the library is empty and imports are refused
// with the reason.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {
class AudioClip;
class Engine;
} // namespace engine
class NextSkin;

struct CustomSkin {
    std::string name;              // also the file stem in the folder: letters, digits, ' ', '-', '_'
    std::filesystem::path picture; // in the folder
    std::filesystem::path sound;   // in the folder; empty when the skin has none
    std::shared_ptr<const NextSkin> skin;
};

class SkinLibrary final : public engine::EngineSystem {
public:
    static constexpr const char* kFolderName = "skins";
    static constexpr const char* kSettingsFile = "skins.json";
    static constexpr const char* kFaceCacheFolder = ".faces"; // in the skins folder
    static constexpr size_t kMaxNameLength = 32;              // bytes of a skin's name
    static constexpr int kDefaultPerRound = 2;
    // Frame time spent taking finished skins in, at most (a skin started below it finishes).
    static constexpr double kTakeBudgetSeconds = 0.004;

    // `workers` threads decode, started with the first file to read; 0: as many as the machine
    // spares, 1 to 4.
    explicit SkinLibrary(unsigned workers = 0);
    ~SkinLibrary() override;
    SkinLibrary(const SkinLibrary&) = delete;
    SkinLibrary& operator=(const SkinLibrary&) = delete;

    // The engine's library, made on first use.
    static SkinLibrary& Get(engine::Engine& engine);

    // The folder to keep skins in (created when missing) and read now: its settings at once, its
    // skins as the workers get through them (WaitUntilIdle waits for all). Empty: none. Skins
    // already handed to nextbots stay alive with them.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }

    const std::vector<CustomSkin>& Skins() const { return skins_; }
    const CustomSkin* Find(const std::string& name) const;

    // What a drop of one file did: the skin added, or why nothing was.
    struct Outcome {
        bool added = false;
        std::string name;    // the skin's name when added
        std::string message; // for the player: "Added Cat" / "cat.png: the file is empty"
    };
    // Checks and adds `dropped` on this thread, after everything queued before it.
    Outcome Import(const std::filesystem::path& dropped);
    // Checks `dropped` on a worker and adds it on a later frame; what became of it is a notice.
    void ImportLater(const std::filesystem::path& dropped);
    // Deletes the skin's files; false (with the reason in `message`) when it can't.
    bool Remove(const std::string& name, std::string& message);

    // Reads and imports still on their way.
    bool Busy() const { return !pending_.empty(); }
    // Blocks until every read and import queued so far is taken in (a headless start, whose
    // rounds must not depend on how fast the machine decodes; tests).
    void WaitUntilIdle();
    // Takes in the skins and imports that are done, in order, for at most `budgetSeconds`.
    void TakeFinished(double budgetSeconds = kTakeBudgetSeconds);
    void OnInput() override { TakeFinished(); }

    // How many of a chase round's nextbots wear the player's own skins (when there are that
    // many); kept in skins.json in the folder.
    int PerRound() const { return perRound_; }
    void SetPerRound(int count);

    // Messages for the screen, oldest first: imports, refusals and files in the folder that
    // can't be used. `NoticeCount` only grows; `NoticesShown` is how many of them a screen has
    // shown already (each is shown once, in whichever scene is up when it comes).
    const std::vector<std::string>& Notices() const { return notices_; }
    uint64_t NoticeCount() const { return noticeCount_; }
    uint64_t NoticesShown() const { return noticesShown_; }
    void MarkNoticesShown() { noticesShown_ = noticeCount_; }
    // Grows whenever the list of skins changes.
    uint64_t Version() const { return version_; }

    // Turns a file's stem into a skin name that is safe as a file name: any byte other than an
    // ASCII letter, digit, space, '-' or '_' becomes '_', runs of them one; trimmed, cut to
    // kMaxNameLength; `fallback` when nothing is left.
    static std::string SafeName(const std::string& stem, std::string_view fallback = "skin");

private:
    struct Job;

    void Scan();
    void Notice(std::string message);
    void LoadSettings();
    bool SaveSettings(std::string& error) const;
    std::string FreeName(const std::string& wanted) const;
    void Queue(std::shared_ptr<Job> job);
    void WorkerLoop();
    void WaitFor(Job& job);
    void Accept(Job& job, Outcome* outcome);
    void AcceptScanned(Job& job);
    void AcceptImport(Job& job, Outcome& outcome);
    void PruneFaceCache();

    std::filesystem::path folder_;
    std::vector<CustomSkin> skins_;
    std::vector<std::string> notices_;
    uint64_t noticeCount_ = 0;
    uint64_t noticesShown_ = 0;
    uint64_t version_ = 1;
    int perRound_ = kDefaultPerRound;
    // Nextbots hold a skin's clip by reference, and one that wears a skin the player has just
    // removed goes on sounding until it is gone: the clips live as long as the library.
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;

    // Frame thread only: queued work in the order it is to be taken in.
    std::deque<std::shared_ptr<Job>> pending_;
    std::vector<std::string> scanFaces_; // face cache entries the folder's read uses
    size_t scanLeft_ = 0;                // of the folder's read, not yet taken in

    // Shared with the workers.
    mutable std::mutex mutex_;
    std::condition_variable wake_; // work queued or stopping
    std::condition_variable done_; // a job finished
    std::deque<std::shared_ptr<Job>> queue_;
    uint64_t generation_ = 0; // a new folder: jobs of the old one are dropped
    bool stopping_ = false;
    unsigned workerCount_;
    std::vector<std::thread> workers_;
};
