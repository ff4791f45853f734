#include "content/maps/OwnMapLibrary.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "content/maps/MapCheck.h"
#include "content/maps/MapLoader.h"
#include "content/menu/MapPicture.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFileHandle.h"
#include "engine/render/Texture.h"
#include "game/skins/SkinLibrary.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// The game's own temporaries, ".paperchase-import-<pid>-<serial>-<name>", as the skins folder
// has them: a start removes only those of games no longer running.
constexpr std::string_view kTempPrefix = ".paperchase-import-";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file's name as the player sees it in a message, made safe to print: never the folders above
// it, and no control character or broken UTF-8 of a hostile name.
std::string Shown(const fs::path& path) {
    std::string shown = OwnMapLibrary::CleanText(path.filename().string(), 80);
    return shown.empty() ? std::string("the file") : shown;
}

// The game's own reasons a player's file can't be used as a map, found before the map is read:
// their text ids in the language tables (the card shows them in the chosen language, the file's
// name for "{}") and their words in messages and the log.
struct FixedReason {
    const char* id;
    const char* english;
};
constexpr FixedReason kMissing{"maps.reason.missing", "the file is not there"};
constexpr FixedReason kFolder{"maps.reason.folder", "a folder, not a file"};
constexpr FixedReason kNotRegular{"maps.reason.notRegular", "not a regular file"};
constexpr FixedReason kUnreadable{"maps.reason.unreadable", "it cannot be read"};
constexpr FixedReason kEmpty{"maps.reason.empty", "the file is empty"};
constexpr FixedReason kTooLarge{"maps.reason.tooLarge", "the file is larger than 64 MB"};
static_assert(MapLoader::kMaxFileBytes == size_t{64} << 20, "kTooLarge's words name the cap");

// Why the file can't be used, before it is read; none when it can.
const FixedReason* Unusable(const engine::PlayerFileHandle& file) {
    using Problem = engine::PlayerFileHandle::Problem;
    switch (file.GetProblem()) {
    case Problem::Missing:
        return &kMissing;
    case Problem::Folder:
        return &kFolder;
    case Problem::NotRegular:
        return &kNotRegular;
    case Problem::Unreadable:
        return &kUnreadable;
    case Problem::None:
        break;
    }
    if (file.Size() == 0) {
        return &kEmpty;
    }
    if (file.Size() > MapLoader::kMaxFileBytes) {
        return &kTooLarge;
    }
    return nullptr;
}

// FNV-1a, 64 bits, over the file's bytes: stable across builds and machines, unlike std::hash.
uint64_t ContentKey(std::string_view bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

std::string PlanEntry(uint64_t key) {
    char name[24];
    std::snprintf(name, sizeof name, "%016llx.plan", static_cast<unsigned long long>(key));
    return name;
}

// The names the plan cache writes: "<16 hex digits>.plan", with ".tmp-" before it while it is
// being written. Nothing else in the folder is the cache's to remove.
bool IsPlanName(std::string_view name) {
    if (name.starts_with(".tmp-")) {
        const size_t dash = name.find('-', 5);
        if (dash == std::string_view::npos) {
            return false;
        }
        name.remove_prefix(dash + 1);
    }
    return name.size() == 21 && name.ends_with(".plan") &&
           std::all_of(name.begin(), name.begin() + 16,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The cache folder only when it is a folder of its own (never a link a copied data folder could
// hold, or its tidying would delete files wherever it points). Made when missing.
bool PlansUsable(const fs::path& plans) {
    std::error_code error;
    if (fs::symlink_status(plans, error).type() == fs::file_type::not_found) {
        fs::create_directory(plans, error);
    }
    return fs::symlink_status(plans, error).type() == fs::file_type::directory && !error;
}

// A refusal as one line of at most kMaxReasonBytes.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    text = OwnMapLibrary::CleanText(text, text.size());
    if (text.size() > OwnMapLibrary::kMaxReasonBytes) {
        size_t cut = OwnMapLibrary::kMaxReasonBytes - 3;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
            --cut; // not inside a character
        }
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// A plan entry: what the check found for one file content, so that a start need not check it
// again. Little-endian:
//   8 bytes "PCPLAN1\n", u64 content key, u64 file bytes, u8 playable, u8 sandbox, u16 0,
//   u32 warnings, u32 title bytes + title, u32 reason bytes + reason, u32 width, u32 height,
//   width × height RGBA (0 × 0 when refused).
// Anything else in an entry is a miss, and the file is checked again. Change the magic when the
// check's rules change, so that no verdict of an older game is trusted.
constexpr char kPlanMagic[8] = {'P', 'C', 'P', 'L', 'A', 'N', '1', '\n'};

struct Plan {
    bool playable = false;
    bool sandbox = false;
    uint32_t warnings = 0;
    std::string title; // the file's own title, cleaned; empty: none
    std::string reason;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xffu);
    }
}

// Reads `bytes` little-endian at `at`, moving `at` on; false past the end.
bool GetLe(std::string_view in, size_t& at, int bytes, uint64_t& value) {
    if (in.size() < at || in.size() - at < static_cast<size_t>(bytes)) {
        return false;
    }
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= uint64_t(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    }
    at += static_cast<size_t>(bytes);
    return true;
}

bool GetText(std::string_view in, size_t& at, size_t cap, std::string& text) {
    uint64_t length = 0;
    if (!GetLe(in, at, 4, length) || length > cap || in.size() - at < length) {
        return false;
    }
    text.assign(in.substr(at, static_cast<size_t>(length)));
    at += static_cast<size_t>(length);
    return true;
}

std::optional<Plan> ReadPlan(const fs::path& entry, uint64_t key, uint64_t fileBytes) {
    constexpr size_t kMaxEntry =
        1024 + size_t(OwnMapLibrary::kPictureWidth) * OwnMapLibrary::kPictureHeight * 4;
    const engine::PlayerFileRead read = engine::ReadPlayerFile(entry, kMaxEntry);
    const std::string_view in = read.text;
    if (read.status != engine::PlayerFileRead::Status::Read || in.size() < sizeof kPlanMagic ||
        std::memcmp(in.data(), kPlanMagic, sizeof kPlanMagic) != 0) {
        return std::nullopt;
    }
    size_t at = sizeof kPlanMagic;
    uint64_t storedKey = 0, storedBytes = 0, playable = 0, sandbox = 0, pad = 0, warnings = 0, width = 0,
             height = 0;
    Plan plan;
    if (!GetLe(in, at, 8, storedKey) || storedKey != key || !GetLe(in, at, 8, storedBytes) ||
        storedBytes != fileBytes || !GetLe(in, at, 1, playable) || playable > 1 ||
        !GetLe(in, at, 1, sandbox) || sandbox > 1 || !GetLe(in, at, 2, pad) || !GetLe(in, at, 4, warnings) ||
        !GetText(in, at, OwnMapLibrary::kMaxTitleBytes, plan.title) ||
        !GetText(in, at, OwnMapLibrary::kMaxReasonBytes, plan.reason) || !GetLe(in, at, 4, width) ||
        !GetLe(in, at, 4, height)) {
        return std::nullopt;
    }
    const bool pictured = width == OwnMapLibrary::kPictureWidth && height == OwnMapLibrary::kPictureHeight;
    if (!(pictured || (width == 0 && height == 0)) || pictured != (playable == 1) ||
        in.size() - at != width * height * 4) {
        return std::nullopt;
    }
    plan.playable = playable == 1;
    plan.sandbox = sandbox == 1;
    plan.warnings = static_cast<uint32_t>(warnings);
    plan.width = static_cast<int>(width);
    plan.height = static_cast<int>(height);
    plan.pixels.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    return plan;
}

// The cache is only a help: a plan that cannot be written is checked again next time.
void WritePlan(const fs::path& entry, uint64_t key, uint64_t fileBytes, const Plan& plan) {
    if (!PlansUsable(entry.parent_path())) {
        return;
    }
    std::string out(kPlanMagic, sizeof kPlanMagic);
    PutLe(out, key, 8);
    PutLe(out, fileBytes, 8);
    PutLe(out, plan.playable ? 1 : 0, 1);
    PutLe(out, plan.sandbox ? 1 : 0, 1);
    PutLe(out, 0, 2);
    PutLe(out, plan.warnings, 4);
    PutLe(out, plan.title.size(), 4);
    out += plan.title;
    PutLe(out, plan.reason.size(), 4);
    out += plan.reason;
    PutLe(out, static_cast<uint64_t>(plan.width), 4);
    PutLe(out, static_cast<uint64_t>(plan.height), 4);
    out.append(reinterpret_cast<const char*>(plan.pixels.data()), plan.pixels.size());
    std::error_code error;
    // Two workers may check the same content (two copies of a file) at once: the thread tells
    // their temporaries apart.
    const size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const fs::path temp =
        entry.parent_path() / (".tmp-" + std::to_string(thread) + "-" + entry.filename().string());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.close();
        if (!file) {
            fs::remove(temp, error);
            return;
        }
    }
    fs::rename(temp, entry, error);
    if (error) {
        fs::remove(temp, error);
    }
}

// The title a map file gives itself: its settings' title, else its asset's, else the played
// scene's name unless it is an editor's default ("Scene"); empty when it gives none.
std::string OwnTitle(const MapData& map) {
    if (std::string title = OwnMapLibrary::CleanTitle(map.settings.title); !title.empty()) {
        return title;
    }
    if (std::string title = OwnMapLibrary::CleanTitle(map.assetTitle); !title.empty()) {
        return title;
    }
    std::string scene = OwnMapLibrary::CleanTitle(map.sceneName);
    return Lower(scene) == "scene" ? std::string() : scene;
}

// Checks the file's bytes as `--check-map` checks a file: the loader, then the map check.
Plan Check(std::string_view bytes, const std::string& shown) {
    Plan plan;
    MapLoadResult loaded = MapLoader::LoadBytes(bytes, shown);
    if (!loaded.Ok()) {
        plan.reason = OneLine(loaded.error);
        return plan;
    }
    const MapCheck::Result checked = MapCheck::Map(*loaded.map);
    if (checked.verdict == MapCheck::Verdict::Refused) {
        plan.reason =
            OneLine(checked.refusal.empty() ? shown + ": refused by the map check" : checked.refusal);
        return plan;
    }
    plan.playable = true;
    plan.sandbox = loaded.map->settings.mode == MapMode::Sandbox;
    plan.warnings = static_cast<uint32_t>(checked.problems.size());
    plan.title = OwnTitle(*loaded.map);
    if (const auto picture =
            DrawMapPicture(*loaded.map, OwnMapLibrary::kPictureWidth, OwnMapLibrary::kPictureHeight);
        picture &&
        picture->pixels.size() == size_t(OwnMapLibrary::kPictureWidth) * OwnMapLibrary::kPictureHeight * 4) {
        plan.width = picture->width;
        plan.height = picture->height;
        plan.pixels = picture->pixels;
    } else {
        // A plain picture rather than none: every playable map has one.
        plan.width = OwnMapLibrary::kPictureWidth;
        plan.height = OwnMapLibrary::kPictureHeight;
        plan.pixels.assign(size_t(plan.width) * plan.height * 4, 60);
    }
    return plan;
}

bool PidRunning(const std::string& pid) {
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) {
        return true; // not one of ours: left alone
    }
    return !(::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH);
}

} // namespace

// One file's way through the worker: what the frame thread asks for, then (once `done`) what the
// worker found. Nothing here touches the library.
struct OwnMapLibrary::Job {
    enum class Kind { Scan, Import };
    Kind kind = Kind::Scan;
    uint64_t generation = 0;
    fs::path folder;
    fs::path file;     // a scan: in the folder; an import: the file dropped
    fs::path temp;     // an import: where the checked copy goes before it is renamed
    bool done = false; // under the library's mutex

    std::string reason;   // why the file can't be read at all
    std::string reasonId; // its text id, when it is one of the fixed reasons
    uint64_t key = 0;
    Plan plan;
    bool written = false; // an import's copy is at `temp`

    void Run();
};

void OwnMapLibrary::Job::Run() {
    const std::string shown = Shown(file);
    if (kind == Kind::Import) {
        std::error_code error;
        if (folder.empty()) {
            reason = "there is no maps folder to keep it in";
            return;
        }
        if (!IsMapFile(file)) {
            reason = "not a map (a glTF binary, .glb)";
            return;
        }
        if (fs::equivalent(file.parent_path(), folder, error)) {
            reason = "already in the maps folder";
            return;
        }
    }
    // Read once through an open handle: what is checked is what is written, even when the file
    // changes or its path is swapped while this runs.
    engine::PlayerFileHandle handle(file);
    const FixedReason* fixed = Unusable(handle);
    engine::PlayerFileRead read;
    if (!fixed) {
        read = handle.ReadAll(MapLoader::kMaxFileBytes);
        if (read.status != engine::PlayerFileRead::Status::Read || read.text.empty()) {
            fixed = read.status == engine::PlayerFileRead::Status::Read ? &kEmpty : &kUnreadable;
        }
    }
    if (fixed) {
        reason = fixed->english;
        reasonId = fixed->id;
        return;
    }
    const std::string& bytes = read.text;
    key = ContentKey(bytes);
    const fs::path entry = folder / kPlanFolder / PlanEntry(key);
    if (std::optional<Plan> cached =
            PlansUsable(folder / kPlanFolder) ? ReadPlan(entry, key, bytes.size()) : std::nullopt) {
        plan = std::move(*cached);
    } else {
        plan = Check(bytes, shown);
        // A refused drop is not kept, so neither is its plan; a refused file in the folder is.
        if (kind == Kind::Scan || plan.playable) {
            WritePlan(entry, key, bytes.size(), plan);
        }
    }
    if (kind != Kind::Import || !plan.playable) {
        return;
    }
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    written = static_cast<bool>(out);
    if (!written) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        reason = "cannot write into the maps folder";
    }
}

OwnMapLibrary::OwnMapLibrary() = default;

OwnMapLibrary::~OwnMapLibrary() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    // Copies checked but never taken in are not the player's yet.
    for (const std::shared_ptr<Job>& job : pending_) {
        if (job->done && job->written) {
            std::error_code ignored;
            fs::remove(job->temp, ignored);
        }
    }
}

OwnMapLibrary& OwnMapLibrary::Get(engine::Engine& engine) {
    if (auto* library = engine.GetSystem<OwnMapLibrary>()) {
        return *library;
    }
    return engine.AddSystem<OwnMapLibrary>();
}

bool OwnMapLibrary::IsMapFile(const fs::path& path) {
    return Lower(path.extension().string()) == ".glb";
}

std::string OwnMapLibrary::CleanTitle(std::string_view raw) {
    return CleanText(raw, kMaxTitleBytes);
}

std::string OwnMapLibrary::CleanText(std::string_view raw, size_t maxBytes) {
    std::string clean;
    bool blank = false;
    for (size_t i = 0; i < raw.size();) {
        const auto lead = static_cast<unsigned char>(raw[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xe  ? 3
                        : (lead >> 3) == 0x1e ? 4
                                              : 0;
        bool valid = length > 0 && i + length <= raw.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(raw[i + k]) & 0xc0) == 0x80;
        }
        if (!valid) {
            ++i; // a broken byte is dropped
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7f);
        if (control || lead == ' ') {
            blank = !clean.empty();
            i += length;
            continue;
        }
        const size_t needed = length + (blank ? 1 : 0);
        if (clean.size() + needed > maxBytes) {
            break;
        }
        if (blank) {
            clean += ' ';
            blank = false;
        }
        clean.append(raw.substr(i, length));
        i += length;
    }
    return clean;
}

void OwnMapLibrary::WorkerLoop() {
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

void OwnMapLibrary::Queue(std::shared_ptr<Job> job) {
    // Started with the first work: most engines (tests, a run without a data folder) never read
    // a map of their own.
    // Two checks at a time at most: each may hold a map of up to 512 MB while it is checked.
    const unsigned wanted = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 2u);
    while (workers_.size() < wanted) {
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

void OwnMapLibrary::WaitUntilIdle() {
    while (!pending_.empty()) {
        const std::shared_ptr<Job> job = pending_.front();
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return job->done; });
        }
        pending_.pop_front();
        Accept(*job, nullptr);
    }
}

void OwnMapLibrary::TakeFinished() {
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
    }
}

const OwnMap* OwnMapLibrary::Find(const std::string& name) const {
    for (const OwnMap& map : maps_) {
        if (map.name == name) {
            return &map;
        }
    }
    return nullptr;
}

void OwnMapLibrary::Notice(std::string message) {
    engine::EngineLog::Info("Maps: {}", message);
    notices_.push_back(std::move(message));
    ++noticeCount_;
    if (notices_.size() > 16) {
        notices_.erase(notices_.begin());
    }
}

void OwnMapLibrary::SetFolder(const fs::path& folder) {
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
        queue_.clear();
    }
    // What the worker already finished for the old folder is dropped with it (a checked copy
    // that was never renamed in goes too); what it is busy with lands in a generation no one
    // takes in, and its copy is a temporary the next read of that folder removes.
    for (const std::shared_ptr<Job>& job : pending_) {
        const std::lock_guard lock(mutex_);
        if (job->done && job->written) {
            std::error_code ignored;
            fs::remove(job->temp, ignored);
        }
    }
    pending_.clear();
    scanPlans_.clear();
    scanLeft_ = 0;
    folder_.clear();
    maps_.clear();
    ++version_;
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        engine::EngineLog::Error("Maps folder {} cannot be used ({}); own maps are off", folder.string(),
                                 error ? error.message() : "it is not a folder");
        Notice("The maps folder cannot be used; own maps are off");
        return;
    }
    folder_ = folder;
    Scan();
}

void OwnMapLibrary::Scan() {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        files.push_back(it->path());
    }
    if (error) {
        Notice("The maps folder cannot be read (" + error.message() + ")");
    }
    std::sort(files.begin(), files.end());
    size_t queued = 0, left = 0;
    for (const fs::path& file : files) {
        const std::string filename = file.filename().string();
        if (filename.starts_with(kTempPrefix)) {
            // Left by an import that was cut off (the map is not in), unless its game still runs.
            const size_t from = kTempPrefix.size();
            if (!PidRunning(filename.substr(from, filename.find('-', from) - from))) {
                std::error_code ignored;
                fs::remove(file, ignored);
            }
            continue;
        }
        if (filename.starts_with(".")) {
            continue;
        }
        if (!IsMapFile(file)) {
            Notice(Shown(file) + ": not a map (a glTF binary, .glb); skipped");
            continue;
        }
        if (queued == kMaxMaps) {
            ++left;
            continue;
        }
        auto job = std::make_shared<Job>();
        job->kind = Job::Kind::Scan;
        job->folder = folder_;
        job->file = file;
        Queue(std::move(job));
        ++queued;
    }
    if (left > 0) {
        Notice(std::to_string(left) + " more maps in the maps folder are not read (at most " +
               std::to_string(kMaxMaps) + ")");
    }
    scanLeft_ = queued;
    if (scanLeft_ == 0) {
        PrunePlans();
    }
}

void OwnMapLibrary::Accept(Job& job, Outcome* outcome) {
    bool current = false;
    {
        const std::lock_guard lock(mutex_);
        current = job.generation == generation_;
    }
    if (!current) {
        if (job.written) {
            std::error_code ignored;
            fs::remove(job.temp, ignored);
        }
        return;
    }
    if (job.kind == Job::Kind::Import) {
        Outcome local;
        AcceptImport(job, outcome ? *outcome : local);
        return;
    }
    OwnMap map;
    map.name = job.file.stem().string();
    map.file = job.file;
    map.contentKey = job.key;
    if (!job.reason.empty()) {
        map.reason = OneLine(Shown(job.file) + ": " + job.reason);
        map.reasonId = job.reasonId;
    } else {
        scanPlans_.push_back(PlanEntry(job.key));
        map.playable = job.plan.playable;
        map.reason = job.plan.reason;
    }
    if (map.playable) {
        map.sandbox = job.plan.sandbox;
        map.warnings = static_cast<int>(job.plan.warnings);
        map.picture = engine::Texture::FromPixels(job.plan.width, job.plan.height, std::move(job.plan.pixels),
                                                  "own map " + map.name);
        if (map.picture) {
            map.picture->repeat = false;
        }
    } else {
        Notice(map.reason + "; not played");
    }
    map.title = job.plan.title.empty() ? CleanTitle(map.name) : job.plan.title;
    if (map.title.empty()) {
        map.title = "map";
    }
    maps_.push_back(std::move(map));
    ++version_;
    if (--scanLeft_ == 0) {
        PrunePlans();
    }
}

std::string OwnMapLibrary::FreeName(const std::string& wanted) const {
    auto taken = [&](const std::string& name) {
        const std::string lower = Lower(name);
        for (const OwnMap& map : maps_) {
            if (Lower(map.name) == lower) {
                return true;
            }
        }
        std::error_code error;
        return fs::exists(fs::symlink_status(folder_ / (name + ".glb"), error)) ||
               fs::exists(fs::symlink_status(folder_ / (name + ".GLB"), error));
    };
    if (!taken(wanted)) {
        return wanted;
    }
    for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        const std::string base = wanted.substr(0, std::min(wanted.size(), kMaxNameLength - suffix.size()));
        if (!taken(base + suffix)) {
            return base + suffix;
        }
    }
}

void OwnMapLibrary::AcceptImport(Job& job, Outcome& outcome) {
    const std::string shown = Shown(job.file);
    std::error_code error;
    auto refuse = [&](const std::string& reason) {
        if (job.written) {
            fs::remove(job.temp, error);
        }
        outcome.message = OneLine(shown + ": " + reason);
        Notice(outcome.message);
    };
    if (!job.reason.empty()) {
        refuse(job.reason);
        return;
    }
    if (!job.plan.playable) {
        // The loader's reason already starts with the file's name.
        outcome.message = job.plan.reason;
        Notice(outcome.message);
        return;
    }
    if (folder_.empty() || !job.written) {
        refuse("there is no maps folder to keep it in");
        return;
    }
    for (const OwnMap& map : maps_) {
        if (map.contentKey == job.key) {
            refuse("the same map is already yours, as \"" + map.title + "\"");
            return;
        }
    }
    const std::string name = FreeName(SkinLibrary::SafeName(job.file.stem().string(), "map"));
    const fs::path target = folder_ / (name + ".glb");
    fs::rename(job.temp, target, error);
    if (error) {
        refuse("cannot write into the maps folder");
        return;
    }
    OwnMap map;
    map.name = name;
    map.file = target;
    map.contentKey = job.key;
    map.playable = true;
    map.sandbox = job.plan.sandbox;
    map.warnings = static_cast<int>(job.plan.warnings);
    map.title = job.plan.title.empty() ? name : job.plan.title;
    map.picture = engine::Texture::FromPixels(job.plan.width, job.plan.height, std::move(job.plan.pixels),
                                              "own map " + name);
    if (map.picture) {
        map.picture->repeat = false;
    }
    scanPlans_.push_back(PlanEntry(job.key));
    outcome.added = true;
    outcome.name = name;
    outcome.message = "Added map " + map.title;
    maps_.push_back(std::move(map));
    ++version_;
    Notice(outcome.message);
}

fs::path OwnMapLibrary::TempFor(const fs::path& dropped) {
    if (folder_.empty()) {
        return {};
    }
    return folder_ /
           (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++importSerial_) +
            "-" + SkinLibrary::SafeName(dropped.stem().string(), "map") + ".glb");
}

OwnMapLibrary::Outcome OwnMapLibrary::Import(const fs::path& dropped) {
    WaitUntilIdle();
    Job job;
    job.kind = Job::Kind::Import;
    job.folder = folder_;
    job.file = dropped;
    job.temp = TempFor(dropped);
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

void OwnMapLibrary::ImportLater(const fs::path& dropped) {
    if (checksAtOnce_) {
        Import(dropped);
        return;
    }
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Import;
    job->folder = folder_;
    job->file = dropped;
    job->temp = TempFor(dropped);
    Queue(std::move(job));
}

bool OwnMapLibrary::Remove(const std::string& name, std::string& message) {
    const auto it =
        std::find_if(maps_.begin(), maps_.end(), [&](const OwnMap& map) { return map.name == name; });
    if (it == maps_.end()) {
        message = name + " is not one of your maps";
        return false;
    }
    std::error_code error;
    fs::remove(it->file, error);
    if (error) {
        message = it->title + " cannot be removed (" + error.message() + ")";
        Notice(message);
        return false;
    }
    const uint64_t key = it->contentKey;
    const std::string title = it->title;
    maps_.erase(it);
    const bool shared =
        std::any_of(maps_.begin(), maps_.end(), [&](const OwnMap& map) { return map.contentKey == key; });
    if (!shared && key != 0) {
        fs::remove(folder_ / kPlanFolder / PlanEntry(key), error);
    }
    ++version_;
    message = "Removed map " + title;
    Notice(message);
    return true;
}

// Plans of files no longer in the folder (or changed since) and temporaries of a write that was
// cut off; run once the folder's read is all in. A plan an import is writing just now is kept:
// its name is a content key some job of this run holds.
void OwnMapLibrary::PrunePlans() {
    const fs::path plans = folder_ / kPlanFolder;
    std::error_code error;
    if (!PlansUsable(plans)) {
        return;
    }
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(plans, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A write's temporary is the worker's while an import is on its way.
        if (IsPlanName(name) && (!name.starts_with(".tmp-") || pending_.empty()) &&
            std::find(scanPlans_.begin(), scanPlans_.end(), name) == scanPlans_.end()) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& entry : stale) {
        fs::remove(entry, error);
    }
}

} // namespace content
