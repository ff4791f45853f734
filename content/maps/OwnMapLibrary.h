#pragma once

// The player's own maps: glTF binaries (.glb) kept in the "maps" folder of the data directory.
// A file dropped on the window is read once into memory, checked as `--check-map` checks a map
// (the loader, then the map check on what it read), and only then written into the folder under
// a temporary name and renamed, so a refused, cut-off or changing file leaves every map already
// there as it was: what was checked is what is written. Files the player put in the folder by
// hand are checked the same way when the folder is read; a refused one stays where it is and is
// listed with its reason.
//
// A check builds the map's navigation mesh, which takes from milliseconds to a second or two, so
// checks run on worker threads (two at most); the frame thread only takes the results in (at the start of a
// frame) and renames an import's copy into place. What a check found (its verdict, the title,
// the reason of a refusal and the map's picture) is kept in ".plans" inside the folder, one entry
// per file content, so a start checks only maps that are new or changed.
//
// One library per engine, like the other services: the folder is set once the data directory is
// known; until then (and without a usable folder) there are no own maps and drops are refused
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
class Engine;
class Texture;
} // namespace engine

namespace content {

struct OwnMap {
    std::string name;           // the file's stem in the folder
    std::filesystem::path file; // in the folder
    std::string title;          // for the map picker: the file's own title, else its name
    bool playable = false;      // false: refused by the check, `reason` says why
    bool sandbox = false;       // played as the sandbox rather than a chase round
    int warnings = 0;           // of the map check, when playable
    std::string reason;         // one line, when refused
    // The reason's text id (a "maps.reason." one, the file's name for its "{}") when it is one of
    // the game's own; empty when the reason is the loader's or the check's, in their words.
    std::string reasonId;
    std::shared_ptr<engine::Texture> picture; // drawn from the geometry; none when refused
    uint64_t contentKey = 0;                  // a hash of the file's bytes
};

class OwnMapLibrary final : public engine::EngineSystem {
public:
    static constexpr const char* kFolderName = "maps";
    static constexpr const char* kPlanFolder = ".plans"; // in the maps folder
    static constexpr size_t kMaxNameLength = 32;         // bytes of a map's file name, less ".glb"
    static constexpr size_t kMaxTitleBytes = 40;         // of a title taken from the file
    static constexpr size_t kMaxReasonBytes = 160;       // of the one line a refused map shows
    // Maps read from the folder at a start, in name order; the rest are named in a notice. Each
    // one not yet in the plan cache costs a check.
    static constexpr size_t kMaxMaps = 100;
    static constexpr int kPictureWidth = 320; // pixels; the card's picture and the loading screen's
    static constexpr int kPictureHeight = 180;

    OwnMapLibrary();
    ~OwnMapLibrary() override;
    OwnMapLibrary(const OwnMapLibrary&) = delete;
    OwnMapLibrary& operator=(const OwnMapLibrary&) = delete;

    // The engine's library, made on first use.
    static OwnMapLibrary& Get(engine::Engine& engine);

    // The folder to keep maps in (created when missing), read now: its maps come in as the
    // worker gets through them (WaitUntilIdle waits for all). Empty: none.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }
    // Drops checked at once on the frame thread instead of on the workers: a headless run, whose
    // frames must not depend on how fast the machine checks.
    void SetChecksAtOnce(bool atOnce) { checksAtOnce_ = atOnce; }

    // Playable and refused maps, in the folder's name order, then in the order they were dropped.
    const std::vector<OwnMap>& Maps() const { return maps_; }
    const OwnMap* Find(const std::string& name) const;

    // What a drop of one file did: the map added, or why nothing was.
    struct Outcome {
        bool added = false;
        std::string name;    // the map's name when added
        std::string message; // for the player: "hall.glb: not a map (.glb)"
    };
    // Checks and adds `dropped` on this thread, after everything queued before it.
    Outcome Import(const std::filesystem::path& dropped);
    // Checks `dropped` on a worker and adds it on a later frame; what became of it is a notice.
    void ImportLater(const std::filesystem::path& dropped);
    // Deletes the map's file (a link: the link only) and its plan; false, with the reason, when
    // it can't.
    bool Remove(const std::string& name, std::string& message);

    bool Busy() const { return !pending_.empty(); }
    void WaitUntilIdle();
    // Takes in the checks that are done, in order.
    void TakeFinished();
    void OnInput() override { TakeFinished(); }

    // Messages for the screen, oldest first, as the skin library keeps them.
    const std::vector<std::string>& Notices() const { return notices_; }
    uint64_t NoticeCount() const { return noticeCount_; }
    uint64_t NoticesShown() const { return noticesShown_; }
    void MarkNoticesShown() { noticesShown_ = noticeCount_; }
    // Grows whenever the list of maps changes.
    uint64_t Version() const { return version_; }

    // A title from a file for the screen: control characters and broken UTF-8 out, blanks
    // joined, cut to kMaxTitleBytes on a character's boundary; empty when nothing is left.
    static std::string CleanTitle(std::string_view raw);
    // The same for any text, cut to `maxBytes`.
    static std::string CleanText(std::string_view raw, size_t maxBytes);
    // Whether `path` names a map file by its extension (".glb", any case).
    static bool IsMapFile(const std::filesystem::path& path);

private:
    struct Job;

    void Scan();
    void Notice(std::string message);
    void Queue(std::shared_ptr<Job> job);
    void WorkerLoop();
    void Accept(Job& job, Outcome* outcome);
    void AcceptImport(Job& job, Outcome& outcome);
    std::string FreeName(const std::string& wanted) const;
    // Where an import's checked copy is written before it is renamed in.
    std::filesystem::path TempFor(const std::filesystem::path& dropped);
    void PrunePlans();

    std::filesystem::path folder_;
    std::vector<OwnMap> maps_;
    std::vector<std::string> notices_;
    uint64_t noticeCount_ = 0;
    uint64_t noticesShown_ = 0;
    uint64_t version_ = 1;
    bool checksAtOnce_ = false;
    uint64_t importSerial_ = 0; // tells the temporaries of one run's imports apart

    // Frame thread only.
    std::deque<std::shared_ptr<Job>> pending_;
    std::vector<std::string> scanPlans_; // plan entries the folder's maps use
    size_t scanLeft_ = 0;

    // Shared with the workers.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<Job>> queue_;
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_; // started with the first work
};

} // namespace content
