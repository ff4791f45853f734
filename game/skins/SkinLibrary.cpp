#include "game/skins/SkinLibrary.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/EngineLog.h"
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

// A regular file (after links: never a pipe or a device, which could block a read) of 1 to `cap`
// bytes; otherwise false and why.
bool PlainFile(const fs::path& path, uintmax_t cap, uintmax_t& size, std::string& reason) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        reason = "the file is not there";
        return false;
    }
    if (fs::is_directory(status)) {
        reason = "a folder, not a picture";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    size = fs::file_size(path, error);
    if (error) {
        reason = "it cannot be read (" + error.message() + ")";
        return false;
    }
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    if (size > cap) {
        reason = "the file is larger than " + std::to_string(cap >> 20) + " MB";
        return false;
    }
    return true;
}

// The same checks, then the file read whole.
bool ReadCapped(const fs::path& path, uintmax_t cap, std::string& bytes, std::string& reason) {
    uintmax_t size = 0;
    if (!PlainFile(path, cap, size, reason)) {
        return false;
    }
    bytes.assign(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        reason = "it cannot be read";
        return false;
    }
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
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                return candidate;
            }
        }
    }
    return {};
}

// The clips of every custom skin made in this run: nextbots hold them by reference, and one
// that wears a skin the player has just removed goes on sounding until it is gone.
std::vector<std::unique_ptr<engine::AudioClip>>& KeptClips() {
    static std::vector<std::unique_ptr<engine::AudioClip>> clips;
    return clips;
}

struct Checked {
    std::shared_ptr<engine::Texture> face;
    std::unique_ptr<engine::AudioClip> clip;
    std::string pictureBytes;
};

// Reads and checks a picture and its sound; the picture must pass, a bad sound is only reported
// (in `soundProblem`) and left out.
bool Check(const fs::path& picture, const fs::path& sound, Checked& out, std::string& reason,
           std::string& soundProblem) {
    if (!ReadCapped(picture, engine::Texture::kMaxFileBytes, out.pictureBytes, reason)) {
        return false;
    }
    const std::shared_ptr<engine::Texture> decoded =
        DecodeSkinPicture(out.pictureBytes, Shown(picture), reason);
    if (!decoded) {
        return false;
    }
    out.face = FitIntoSquare(*decoded);
    if (!out.face) {
        reason = "the picture cannot be fitted";
        return false;
    }
    if (!sound.empty()) {
        std::string why;
        uintmax_t size = 0;
        if (!PlainFile(sound, engine::AudioClip::FileLimits{}.maxBytes, size, why)) {
            soundProblem = Shown(sound) + ": " + why;
        } else if (!(out.clip = engine::AudioClip::LoadFile(sound, {}, why))) {
            soundProblem = Shown(sound) + ": " + why;
        }
    }
    return true;
}

std::shared_ptr<const NextSkin> MakeSkin(const std::string& name, Checked& checked) {
    auto skin = std::make_shared<NextSkin>();
    skin->name = name;
    checked.face->name = "Skin " + name;
    skin->spr = checked.face;
    if (checked.clip) {
        skin->audioClip = checked.clip.get();
        KeptClips().push_back(std::move(checked.clip));
    }
    return skin;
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

} // namespace

SkinLibrary& SkinLibrary::Get() {
    static SkinLibrary library;
    return library;
}

std::string SkinLibrary::SafeName(const std::string& stem) {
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
    return name.empty() ? "skin" : name;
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
        if (Find(name)) {
            Notice(filename + ": another picture is already named " + name + "; skipped");
            continue;
        }
        Checked checked;
        std::string reason, soundProblem;
        const fs::path sound = Sibling(file, kSoundKinds);
        if (!Check(file, sound, checked, reason, soundProblem)) {
            Notice(filename + ": " + reason + "; skipped");
            continue;
        }
        if (!soundProblem.empty()) {
            Notice(soundProblem + "; the skin is silent");
        }
        skins_.push_back(CustomSkin{name, file, checked.clip ? sound : fs::path(), MakeSkin(name, checked)});
    }
    ++version_;
}

SkinLibrary::Outcome SkinLibrary::Import(const fs::path& dropped) {
    Outcome outcome;
    const std::string shown = Shown(dropped);
    auto refuse = [&](const std::string& reason) {
        outcome.message = (shown.empty() ? std::string("The dropped file") : shown) + ": " + reason;
        Notice(outcome.message);
        return outcome;
    };
    if (folder_.empty()) {
        return refuse("there is no skins folder to keep it in");
    }
    std::error_code error;
    if (fs::equivalent(dropped.parent_path(), folder_, error)) {
        return refuse("already in the skins folder");
    }
    const std::string ext = Lower(dropped.extension().string());
    fs::path picture, sound;
    if (OneOf(ext, kPictureKinds)) {
        picture = dropped;
        sound = Sibling(dropped, kSoundKinds);
    } else if (OneOf(ext, kSoundKinds)) {
        picture = Sibling(dropped, kPictureKinds);
        if (picture.empty()) {
            return refuse("a sound without a picture; drop a PNG, JPG or WebP of the same name beside it");
        }
        sound = dropped;
    } else {
        return refuse("not a picture (PNG, JPG or WebP) or a sound (WAV, OGG or FLAC)");
    }
    Checked checked;
    std::string reason, soundProblem;
    if (!Check(picture, sound, checked, reason, soundProblem)) {
        if (picture != dropped) {
            reason = Shown(picture) + ": " + reason;
        }
        return refuse(reason);
    }
    const std::string name = FreeName(SafeName(picture.stem().string()));
    const fs::path pictureTarget = folder_ / (name + Lower(picture.extension().string()));
    fs::path soundTarget;
    std::string writeError;
    if (checked.clip) {
        std::string soundBytes, unused;
        soundTarget = folder_ / (name + Lower(sound.extension().string()));
        if (!ReadCapped(sound, engine::AudioClip::FileLimits{}.maxBytes, soundBytes, unused) ||
            !WriteInto(soundTarget, soundBytes, writeError)) {
            soundProblem = Shown(sound) + ": " + (writeError.empty() ? unused : writeError);
            checked.clip.reset();
            soundTarget.clear();
        }
    }
    if (!WriteInto(pictureTarget, checked.pictureBytes, writeError)) {
        if (!soundTarget.empty()) {
            fs::remove(soundTarget, error);
        }
        return refuse(writeError);
    }
    if (!soundProblem.empty()) {
        Notice(soundProblem + "; the skin is silent");
    }
    skins_.push_back(CustomSkin{name, pictureTarget, soundTarget, MakeSkin(name, checked)});
    ++version_;
    outcome.added = true;
    outcome.name = name;
    outcome.message = "Added " + name + (soundTarget.empty() ? "" : " with its sound");
    Notice(outcome.message);
    return outcome;
}

bool SkinLibrary::Remove(const std::string& name, std::string& message) {
    const auto it =
        std::find_if(skins_.begin(), skins_.end(), [&](const CustomSkin& s) { return s.name == name; });
    if (it == skins_.end()) {
        message = name + " is not one of your skins";
        return false;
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
    if (!ReadCapped(file, 64u * 1024u, bytes, reason)) {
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
