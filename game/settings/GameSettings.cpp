/*
 * Turns the player's settings into JSON text and back, and replaces or sets aside the file that
 * holds them. Loading first clears leftover temporaries, then reads the file, checks it key by key
 * through one reader that collects errors and warnings, and moves a file it cannot use to a free
 * name before defaults are returned. Saving runs the other way: values become text, and the text
 * goes into a temporary file that is renamed over the old one. A wrong type rejects the whole
 * file, while a number merely out of range is clamped with a warning. Failures come back as text
 * or an outcome.
 */
#include "game/settings/GameSettings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/PlayerFile.h"
#include "game/settings/LanguageTables.h"

namespace {

// No setting comes near this; a number beyond it was not written by the game.
constexpr double kBeyondAnySetting = 1e6;
// Written by SettingsToJson and demanded by ParseSettings, so raising it makes files with the old
// number unusable unless the check there learns to accept them.
constexpr int kFileVersion = 1;
constexpr size_t kMaxFileBytes = 64 * 1024; // ours is a few hundred bytes
constexpr int kMaxAsideNames = 999;         // ".bad" to ".bad-999"
constexpr int kMaxLinkHops = 40;            // as the kernel allows

// Where `"key":` first stands in the text, as "LINE:COLUMN" (1-based); "1:1" if not found.
std::string PositionOfKey(std::string_view text, std::string_view key) {
    // The quotes are part of the search, so a key is not found inside a longer one.
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = 0;
    while ((at = text.find(quoted, at)) != std::string_view::npos) {
        size_t after = at + quoted.size();
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) {
            ++after;
        }
        // The same quoted word may also stand as a value. In {"x": "palette", "palette": 1} the
        // first hit is followed by a comma, so the search goes on to the second, which has the
        // colon.
        if (after < text.size() && text[after] == ':') {
            break;
        }
        at += quoted.size();
    }
    if (at == std::string_view::npos) {
        return "1:1";
    }
    const std::string_view before = text.substr(0, at);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    return fmt::format("{}:{}", line, column);
}

const char* TypeName(const nlohmann::json& value) {
    return value.type_name();
}

// Copies keys of one parsed object into settings fields and reports into one SettingsLoad. An
// absent key leaves its field untouched, so the fields must hold their defaults beforehand;
// several warnings name the field's current value as the one used.
class Reader {
public:
    Reader(std::string_view text, const std::string& source, SettingsLoad& out)
        : text_(text), source_(source), out_(out) {}

    bool Failed() const { return !out_.error.empty(); }

    // The first failure is the one kept: later ones are dropped, since one is enough to make the
    // file unusable.
    void Fail(std::string_view key, const std::string& what) {
        if (out_.error.empty()) {
            out_.error = fmt::format("{}:{}: \"{}\": {}", source_, PositionOfKey(text_, key), key, what);
        }
    }
    void Warn(std::string_view key, const std::string& what) {
        out_.warnings.push_back(
            fmt::format("{}:{}: \"{}\": {}", source_, PositionOfKey(text_, key), key, what));
    }

    // A finite number within reason, or a failure; nothing when the key is absent.
    const nlohmann::json* Number(const nlohmann::json& root, std::string_view key) {
        // find rather than indexing: a missing key is normal and means the default stays.
        const auto it = root.find(key);
        if (it == root.end()) {
            return nullptr;
        }
        if (!it->is_number()) {
            Fail(key, fmt::format("expected a number, found {}", TypeName(*it)));
            return nullptr;
        }
        const double value = it->get<double>();
        // Comparing against the limit alone would let NaN through, because comparisons with it are
        // false.
        if (!std::isfinite(value) || std::fabs(value) > kBeyondAnySetting) {
            Fail(key, fmt::format("{} is beyond any setting", it->dump()));
            return nullptr;
        }
        // Points into root, so it is valid for as long as the parsed document lives and is not
        // changed.
        return &*it;
    }

    void Float(const nlohmann::json& root, std::string_view key, float& field, SettingRange range) {
        if (const nlohmann::json* value = Number(root, key)) {
            // In the field's own precision: the 0.1 the game writes for its lowest sensitivity is
            // the range's 0.1f, not a hair below it. Numbers here are within a million, so the
            // conversion never overflows.
            const float given = static_cast<float>(value->get<double>());
            // Both ends of the range are allowed. A mouseSensitivity of 7 becomes 5 with a
            // warning, while exactly 5 passes silently.
            const float clamped = std::clamp(given, range.min, range.max);
            if (clamped != given) {
                Warn(key, fmt::format("{} is outside {} to {}; {} is used", value->dump(), range.min,
                                      range.max, clamped));
            }
            field = clamped;
        }
    }

    void Bool(const nlohmann::json& root, std::string_view key, bool& field) {
        const auto it = root.find(key);
        if (it == root.end()) {
            return;
        }
        // No conversion from numbers: "vsync": 1 is a failure, not true.
        if (!it->is_boolean()) {
            Fail(key, fmt::format("expected true or false, found {}", TypeName(*it)));
            return;
        }
        field = it->get<bool>();
    }

    void Quality(const nlohmann::json& root, int& field) {
        const nlohmann::json* value = Number(root, "quality");
        if (!value) {
            return;
        }
        const double given = value->get<double>();
        // Rounds before clamping, so the result is a whole level: 2.6 gives 3, 9 gives 5 and -4
        // gives 0, each with a warning because it differs from what was given. A whole number in
        // range, even written 3.0, passes without one.
        const double level = std::clamp(std::round(given), 0.0, double{kQualityLevels - 1});
        if (level != given) {
            Warn("quality", fmt::format("{} is not a level from 0 to {}; {} is used", value->dump(),
                                        kQualityLevels - 1, level));
        }
        field = static_cast<int>(level);
    }

    void MaxFps(const nlohmann::json& root, double& field) {
        const auto it = root.find("maxFps");
        if (it == root.end()) {
            return;
        }
        // This key takes two types: the word "display" or a number. Strings are dealt with here,
        // because Number would treat one as a failure.
        if (it->is_string()) {
            if (it->get<std::string>() == "display") {
                field = GameSettings::kDisplayRate;
            } else {
                // The field is not assigned, so the message holds because ParseSettings passes a
                // fresh GameSettings whose maxFps is already kDisplayRate.
                Warn("maxFps",
                     fmt::format("{} is neither a number nor \"display\"; \"display\" is used", it->dump()));
            }
            return;
        }
        const nlohmann::json* value = Number(root, "maxFps");
        if (!value) {
            return;
        }
        // A negative number in the file means no cap, even -1, which is kDisplayRate in memory;
        // the file asks for the display's rate by word. So -5 gives 0, 0.5 gives 1, 60 stays and
        // 5000 gives 1000.
        const double given = value->get<double>();
        // Below one a second the window would stop answering between frames.
        const double rate = given <= 0.0 ? 0.0 : std::clamp(given, 1.0, kMaxFpsLimit);
        if (rate != given) {
            Warn("maxFps", fmt::format("{} is neither 0 (no cap) nor 1 to {}; {} is used", value->dump(),
                                       kMaxFpsLimit, rate));
        }
        field = rate;
    }

    // One of `names` (the enum's values in order); another string keeps the default with a warning.
    template <class Enum, size_t N>
    void Named(const nlohmann::json& root, std::string_view key, Enum& field,
               const std::string_view (&names)[N]) {
        const auto it = root.find(key);
        if (it == root.end()) {
            return;
        }
        // Built before the checks because both the failure and the warning below quote the
        // permitted names.
        std::string list;
        for (std::string_view name : names) {
            list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", name);
        }
        if (!it->is_string()) {
            Fail(key, fmt::format("expected one of {}, found {}", list, TypeName(*it)));
            return;
        }
        const std::string given = it->get<std::string>();
        for (size_t i = 0; i < N; ++i) {
            if (names[i] == given) {
                // The position in the list is the enum's value, so the names must stay in the
                // enum's order, starting at 0 and without gaps.
                field = static_cast<Enum>(i);
                return;
            }
        }
        // The field still holds its default here, and that indexes its own name for the message.
        Warn(key, fmt::format("{} is not one of {}; \"{}\" is used", it->dump(), list,
                              names[static_cast<size_t>(field)]));
    }

    void Lang(const nlohmann::json& root, Language& field) {
        const auto it = root.find("language");
        if (it == root.end()) {
            return;
        }
        if (!it->is_string()) {
            Fail("language", fmt::format("expected \"zh\" or \"en\", found {}", TypeName(*it)));
            return;
        }
        const std::string code = it->get<std::string>();
        // The permitted codes come from the built-in language tables at run time, so a language
        // added there is accepted here, and listed in the warning, without a change to this
        // method.
        if (LanguageTables::BuiltIn().Has(code)) {
            field = code;
        } else {
            std::string known;
            for (const LanguageTables::Table& table : LanguageTables::BuiltIn().Tables()) {
                known += (known.empty() ? "\"" : ", \"") + table.code + "\"";
            }
            Warn("language", fmt::format("{} is not a language of the game ({}); \"{}\" is used", it->dump(),
                                         known, LanguageCode(field)));
        }
    }

private:
    // The text and the source name are not copied. Both, and the SettingsLoad written to, must
    // outlive the reader.
    std::string_view text_;
    const std::string& source_;
    SettingsLoad& out_;
};

// Must list the keys that ParseSettings reads and SettingsToJson writes. One left out would still
// be read, yet be reported as ignored, and a file holding it alone would be refused.
constexpr std::string_view kKeys[] = {"version",          "mouseSensitivity", "invertY",
                                      "fieldOfView",      "masterVolume",     "effectsVolume",
                                      "nextbotVolume",    "fullscreen",       "vsync",
                                      "maxFps",           "quality",          "touchControls",
                                      "language",         "gamepadDeadZone",  "gamepadLookSpeed",
                                      "captions",         "fpsCounter",       "crosshairSize",
                                      "crosshairOpacity", "crosshairColour",  "palette"};

// Indexed by CrosshairColour for reading and writing alike. The order must follow the enum, and
// changing a spelling makes existing files fall back to the default colour.
constexpr std::string_view kCrosshairColourNames[kCrosshairColours] = {"white",  "cyan",    "green",
                                                                       "yellow", "magenta", "red"};
constexpr std::string_view kPaletteNames[] = {"standard", "colour-blind"};

bool IsKnownKey(std::string_view key) {
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// Where `file` leads through symbolic links (itself when it is none, or missing). A player who
// keeps the file elsewhere and links to it keeps the link: the file it leads to is the one
// replaced, as an editor would, and its temporaries lie beside that one.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& file, std::error_code& error) {
    // Walks one link at a time and stops at the first path that is not a link, which need not
    // exist. That lets a first save through a link create its target.
    std::filesystem::path at = file;
    for (int hops = 0;
         std::filesystem::symlink_status(at, error).type() == std::filesystem::file_type::symlink; ++hops) {
        // Forty links in a row are followed and a forty-first is refused, which also ends a loop
        // of links pointing at each other.
        if (hops == kMaxLinkHops) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return std::nullopt;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) {
            return std::nullopt;
        }
        // A relative target counts from the link's own folder, not the working directory:
        // /a/s.json leading to ../b/s.json becomes /a/../b/s.json.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    // Looking up a missing path can set the error although it is a normal end of the walk, so it
    // is cleared before success is returned.
    error.clear();
    return at;
}

} // namespace

// Tries the names in turn and lets the move itself find out whether one is free. A rename acts on
// the path given: if that is a symbolic link, the link is moved and the file it leads to stays
// where it is.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        // Never over another file, even one that appears between a look and the move.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        // The name is taken, so the next is tried: after ".bad" comes ".bad-2", then ".bad-3".
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return std::nullopt; // a read-only folder, the file gone
        }
        // A file system without the no-replace move: look, then move.
        std::error_code error;
        // symlink_status does not follow links, so a link that leads nowhere still counts as a
        // taken name. So does a name whose state cannot be read.
        if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found) {
            continue;
        }
        std::filesystem::rename(file, aside, error);
        return error ? std::nullopt : std::optional(aside);
    }
    return std::nullopt;
}

void RemoveStaleTemporaries(const std::filesystem::path& linked) {
    std::error_code error;
    // Follows the link as WriteFileAtomically does, because the temporaries lie beside the real
    // file. If the links cannot be followed, the given path's own folder is searched.
    const std::filesystem::path file = FollowLinks(linked, error).value_or(linked);
    const std::string prefix = file.filename().string() + ".tmp-";
    // A bare file name has an empty parent path, which cannot be listed; "." stands for the
    // working directory.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // The forms that take an error code do not throw on a file system error. A missing or
    // unreadable folder ends the loop quietly, as there is nothing to clear.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string pid = name.substr(prefix.size());
        // Digits alone and at most nine of them, so the number fits both stol and pid_t: 999999999
        // is below the 32-bit limit. A sign or other text would otherwise reach kill, where
        // negative numbers address process groups.
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a name the game gives
        }
        std::error_code ignored;
        // is_regular_file looks through a link at its target, so links need the second test.
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) {
            continue;
        }
        // A game still running may be saving into it right now.
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
            // Signal 0 delivers nothing and merely asks whether the process exists. ESRCH says it
            // does not; any other error, such as EPERM for another user's process, leaves the file
            // in place.
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

std::string_view CrosshairColourName(CrosshairColour colour) {
    const auto index = static_cast<size_t>(colour);
    // A value outside the enum gives "white" instead of reading past the array, so what is saved
    // can be read back.
    return index < std::size(kCrosshairColourNames) ? kCrosshairColourNames[index] : kCrosshairColourNames[0];
}

std::string_view PaletteName(HudPalette palette) {
    return palette == HudPalette::ColourBlind ? kPaletteNames[1] : kPaletteNames[0];
}

std::string_view LanguageCode(const Language& language) {
    return language;
}

// Starts from defaults and overwrites what the text supplies. The result is all or nothing: after
// any error no value from the text survives.
SettingsLoad ParseSettings(std::string_view text, const std::string& source) {
    SettingsLoad out;
    out.outcome = SettingsLoad::Outcome::Read;
    std::string error;
    const std::optional<nlohmann::json> parsed = engine::ParsePlayerJson(text, source, error);
    if (!parsed) {
        out.error = error;
    } else if (!parsed->is_object()) {
        out.error = fmt::format("{}:1:1: not a settings file: expected a JSON object, found {}", source,
                                parsed->type_name());
    } else {
        const nlohmann::json& root = *parsed;
        Reader reader(text, source, out);
        // A missing version is accepted. The comparison is numeric, so 1.0 passes as 1, while 2
        // rejects the file.
        if (const nlohmann::json* version = reader.Number(root, "version");
            version && version->get<double>() != kFileVersion) {
            reader.Fail("version", fmt::format("version {} is not one this game reads ({})", version->dump(),
                                               kFileVersion));
        }
        bool anyKnown = false;
        for (const auto& [key, value] : root.items()) {
            if (IsKnownKey(key)) {
                anyKnown = true;
            } else {
                reader.Warn(key, "not a setting of the game; ignored");
            }
        }
        // Foreign JSON such as {"name": "x"} is refused, so it gets moved aside and not
        // overwritten by the next save. An empty object is fine and means all defaults; one known
        // key, even just the version, is enough to count as ours.
        if (!anyKnown && !root.empty()) {
            out.error =
                fmt::format("{}:1:1: not a settings file: it holds none of the game's settings", source);
            out.warnings.clear();
        }
        GameSettings& s = out.settings;
        reader.Float(root, "mouseSensitivity", s.mouseSensitivity, kSensitivityRange);
        reader.Bool(root, "invertY", s.invertY);
        reader.Float(root, "fieldOfView", s.fieldOfView, kFieldOfViewRange);
        reader.Float(root, "masterVolume", s.masterVolume, kVolumeRange);
        reader.Float(root, "effectsVolume", s.effectsVolume, kVolumeRange);
        reader.Float(root, "nextbotVolume", s.nextbotVolume, kVolumeRange);
        reader.Bool(root, "fullscreen", s.fullscreen);
        reader.Bool(root, "vsync", s.vsync);
        reader.MaxFps(root, s.maxFps);
        reader.Quality(root, s.quality);
        reader.Bool(root, "touchControls", s.touchControls);
        reader.Bool(root, "captions", s.captions);
        reader.Bool(root, "fpsCounter", s.fpsCounter);
        reader.Float(root, "crosshairSize", s.crosshairSize, kCrosshairSizeRange);
        reader.Float(root, "crosshairOpacity", s.crosshairOpacity, kCrosshairOpacityRange);
        reader.Named(root, "crosshairColour", s.crosshairColour, kCrosshairColourNames);
        reader.Named(root, "palette", s.palette, kPaletteNames);
        reader.Lang(root, s.language);
        reader.Float(root, "gamepadDeadZone", s.gamepadDeadZone, kDeadZoneRange);
        reader.Float(root, "gamepadLookSpeed", s.gamepadLookSpeed, kLookSpeedRange);
    }
    // Reading goes on after a failure, so fields may be half filled by now. They are reset here,
    // and the warnings go too, since they describe values that are not used.
    if (!out.error.empty()) {
        out.settings = GameSettings{};
        out.warnings.clear();
        out.outcome = SettingsLoad::Outcome::Unusable;
    }
    return out;
}

SettingsLoad LoadSettingsFile(const std::filesystem::path& file) {
    // Done before reading, so leftovers are cleared even when the settings file itself is missing
    // or unusable.
    RemoveStaleTemporaries(file);
    const engine::PlayerFileRead read = engine::ReadPlayerFile(file, kMaxFileBytes);
    SettingsLoad out;
    // A fresh SettingsLoad already says Missing and holds the defaults.
    if (read.status == engine::PlayerFileRead::Status::Missing) {
        return out;
    }
    if (read.status == engine::PlayerFileRead::Status::Read) {
        out = ParseSettings(read.text, file.string());
    } else {
        out.outcome = SettingsLoad::Outcome::Unusable;
        out.error = read.error;
    }
    if (out.outcome != SettingsLoad::Outcome::Unusable) {
        return out;
    }
    // The error text stays set in both cases, so the caller can say what was wrong as well as
    // where the file went.
    if (const std::optional<std::filesystem::path> aside = MoveAside(file)) {
        out.outcome = SettingsLoad::Outcome::KeptAside;
        out.keptAs = *aside;
    }
    return out;
}

// A float as the player would write it: 1.3, not 1.2999999523162842.
static double Tidy(float value) {
    // Three decimals: 1.3f widens to about 1.29999995, times 1000 rounds to 1300, and that over
    // 1000 prints as 1.3. Anything finer is lost, which the ranges' steps, the smallest being
    // 0.025, do not need.
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0;
}

// Values go out as they are, without clamping, so ClampSettings belongs before this. A NaN would
// be dumped as null, which ParseSettings rejects as not a number.
std::string SettingsToJson(const GameSettings& settings) {
    nlohmann::json root{
        {"version", kFileVersion},
        {"mouseSensitivity", Tidy(settings.mouseSensitivity)},
        {"invertY", settings.invertY},
        {"fieldOfView", Tidy(settings.fieldOfView)},
        {"masterVolume", Tidy(settings.masterVolume)},
        {"effectsVolume", Tidy(settings.effectsVolume)},
        {"nextbotVolume", Tidy(settings.nextbotVolume)},
        {"fullscreen", settings.fullscreen},
        {"vsync", settings.vsync},
        {"quality", settings.quality},
        {"touchControls", settings.touchControls},
        {"captions", settings.captions},
        {"fpsCounter", settings.fpsCounter},
        {"crosshairSize", Tidy(settings.crosshairSize)},
        {"crosshairOpacity", Tidy(settings.crosshairOpacity)},
        {"crosshairColour", std::string(CrosshairColourName(settings.crosshairColour))},
        {"palette", std::string(PaletteName(settings.palette))},
        {"language", std::string(LanguageCode(settings.language))},
        {"gamepadDeadZone", Tidy(settings.gamepadDeadZone)},
        {"gamepadLookSpeed", Tidy(settings.gamepadLookSpeed)},
    };
    // Must be the word: a written -1 would be read back as 0, no cap.
    if (settings.maxFps < 0.0) {
        root["maxFps"] = "display";
    } else {
        root["maxFps"] = settings.maxFps;
    }
    return root.dump(2) + "\n";
}

std::string SaveSettingsFile(const std::filesystem::path& file, const GameSettings& settings) {
    return WriteFileAtomically(file, SettingsToJson(settings));
}

// The old file stays untouched until the final rename, so a failure at any earlier step leaves it
// whole. Those steps remove the temporary on their way out, and what a killed process leaves is
// for RemoveStaleTemporaries.
std::string WriteFileAtomically(const std::filesystem::path& linked, std::string_view text) {
    std::error_code error;
    const std::optional<std::filesystem::path> followed = FollowLinks(linked, error);
    if (!followed) {
        return fmt::format("{}: cannot follow the link: {}", linked.string(), error.message());
    }
    const std::filesystem::path& file = *followed;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return fmt::format("{}: cannot make the folder: {}", file.parent_path().string(),
                               error.message());
        }
    }
    // Unique per process, so two games saving at once never write into one temporary file.
    std::filesystem::path temporary = file;
    temporary += fmt::format(".tmp-{}", ::getpid());
    // O_TRUNC empties a leftover from an earlier process with the same id, and O_NOFOLLOW refuses
    // a link placed under that name. The new file's mode is 0644 less the umask, whatever the old
    // file had.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return fmt::format("{}: cannot write: {}", temporary.string(), std::strerror(errno));
    }
    size_t written = 0;
    // write may take fewer bytes than asked, so it resumes after those already written. An empty
    // text skips the loop and gives an empty file.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // Interrupted by a signal before anything was written: the same bytes are tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Taken before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            std::filesystem::remove(temporary, error);
            return fmt::format("{}: cannot write: {}", temporary.string(), why);
        }
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename: otherwise a power cut could leave the new name on a file whose
    // contents never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    const std::string syncError = synced ? "" : std::strerror(errno);
    ::close(fd);
    if (!synced) {
        std::filesystem::remove(temporary, error);
        return fmt::format("{}: cannot write: {}", temporary.string(), syncError);
    }
    // Both names are in one folder and so normally on one file system, where rename swaps them in
    // a single step: a reader finds the old file or the new one, not a part.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // A separate code, so that clearing up does not overwrite the reason reported below.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fmt::format("{}: cannot replace it: {}", file.string(), error.message());
    }
    return {};
}

// For settings that did not come through ParseSettings. Takes a copy, so the caller's own values
// are unchanged.
GameSettings ClampSettings(GameSettings s, std::vector<std::string>* warnings) {
    const auto clampFloat = [&](float& value, SettingRange range, const char* name) {
        // clamp would hand a NaN straight back, so anything not finite becomes the minimum,
        // positive infinity included: an infinite masterVolume turns into 0.
        const float clamped = std::isfinite(value) ? std::clamp(value, range.min, range.max) : range.min;
        // NaN differs from everything, itself included, so replacing it is reported too.
        if (clamped != value && warnings) {
            warnings->push_back(fmt::format("{} {} is outside {} to {}; {} is used", name, value, range.min,
                                            range.max, clamped));
        }
        value = clamped;
    };
    clampFloat(s.mouseSensitivity, kSensitivityRange, "mouseSensitivity");
    clampFloat(s.fieldOfView, kFieldOfViewRange, "fieldOfView");
    clampFloat(s.masterVolume, kVolumeRange, "masterVolume");
    clampFloat(s.effectsVolume, kVolumeRange, "effectsVolume");
    clampFloat(s.nextbotVolume, kVolumeRange, "nextbotVolume");
    clampFloat(s.gamepadDeadZone, kDeadZoneRange, "gamepadDeadZone");
    clampFloat(s.gamepadLookSpeed, kLookSpeedRange, "gamepadLookSpeed");
    clampFloat(s.crosshairSize, kCrosshairSizeRange, "crosshairSize");
    clampFloat(s.crosshairOpacity, kCrosshairOpacityRange, "crosshairOpacity");
    // Here kDisplayRate is a proper value and other negatives become it, whereas in the file a
    // negative number means no cap. Zero matches neither branch and stays as no cap; 0.5 becomes
    // 1.
    if (!std::isfinite(s.maxFps) || (s.maxFps < 0.0 && s.maxFps != GameSettings::kDisplayRate)) {
        s.maxFps = GameSettings::kDisplayRate;
    } else if (s.maxFps > 0.0) {
        s.maxFps = std::clamp(s.maxFps, 1.0, kMaxFpsLimit);
    }
    s.quality = std::clamp(s.quality, 0, kQualityLevels - 1);
    return s;
}
