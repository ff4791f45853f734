#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The player's own settings and their file (config/settings.json, format in docs/settings.md).
// Plain values here; SettingsState (per engine) applies them.

// A language by its code ("zh", "en"): one of the tables of LanguageTables.
using Language = std::string;

// The colours of the heads-up display: the usual ones, or a set that stays apart for players who
// tell red from green poorly (deuteranopia, protanopia).
enum class HudPalette { Standard, ColourBlind };

// The crosshair's colour by name; its exact shade follows the palette.
enum class CrosshairColour { White, Cyan, Green, Yellow, Magenta, Red };
inline constexpr int kCrosshairColours = 6;

struct GameSettings {
    // The frame-rate cap that follows the display's refresh rate (the command line's default).
    static constexpr double kDisplayRate = -1.0;

    float mouseSensitivity = 1.0f; // times the camera's own sensitivity
    bool invertY = false;
    float fieldOfView = 100.0f; // degrees, the world camera's at rest
    float masterVolume = 1.0f;  // 0..1, every sound
    float effectsVolume = 1.0f; // 0..1, everything but the nextbots' voices
    float nextbotVolume = 1.0f; // 0..1, the nextbots' voices
    bool fullscreen = false;
    bool vsync = true;
    double maxFps = kDisplayRate; // kDisplayRate, 0 (no cap) or 1..1000 frames a second
    int quality = 3;              // the renderer's quality level, 0..5
    bool touchControls = true;
    bool captions = false;      // markers for the sounds that matter (a nextbot out of sight, a reload done)
    bool fpsCounter = false;    // frames a second in a corner
    float crosshairSize = 1.0f; // times the crosshair's own size (ring and dot)
    float crosshairOpacity = 1.0f; // 0.1..1, times the crosshair's own fades
    CrosshairColour crosshairColour = CrosshairColour::White;
    HudPalette palette = HudPalette::Standard;
    Language language = "zh";
    float gamepadDeadZone = 0.125f; // share of a physical stick's travel that reads as rest
    float gamepadLookSpeed = 1.0f;  // times the right stick's own turning rate

    bool operator==(const GameSettings&) const = default;
};

// The ranges a value is clamped to, and the steps the settings screen moves it by.
struct SettingRange {
    float min, max, step;
};
inline constexpr SettingRange kSensitivityRange{0.1f, 5.0f, 0.1f};
inline constexpr SettingRange kFieldOfViewRange{60.0f, 120.0f, 5.0f};
inline constexpr SettingRange kVolumeRange{0.0f, 1.0f, 0.1f};
inline constexpr SettingRange kDeadZoneRange{0.0f, 0.5f, 0.025f};
inline constexpr SettingRange kLookSpeedRange{0.1f, 5.0f, 0.1f};
inline constexpr SettingRange kCrosshairSizeRange{0.5f, 3.0f, 0.25f};
inline constexpr SettingRange kCrosshairOpacityRange{0.1f, 1.0f, 0.1f};
inline constexpr double kMaxFpsLimit = 1000.0;
inline constexpr int kQualityLevels = 6;

struct SettingsLoad {
    enum class Outcome {
        Missing,   // no file: defaults, nothing said
        Read,      // the file's values (some may have been clamped: see `warnings`)
        KeptAside, // unusable: moved to `keptAs`, defaults used
        Unusable,  // unusable and could not be moved aside: defaults used, the file left alone
    };
    Outcome outcome = Outcome::Missing;
    GameSettings settings;
    std::string error;                 // "PATH:LINE:COLUMN: what is wrong" when unusable
    std::vector<std::string> warnings; // "PATH:LINE:COLUMN: ..." for values clamped or ignored
    std::filesystem::path keptAs;
};

// Reads the settings file. Never throws. A file that is not ours to read (not JSON, truncated,
// not an object, a value of the wrong type, a number that is not finite or beyond any setting,
// a folder, unreadable) is moved aside to "settings.json.bad" (or ".bad-2", ... when that is
// taken) so the next save does not destroy what the player may want back.
SettingsLoad LoadSettingsFile(const std::filesystem::path& file);

// The same checks on text already read (`source` names it in messages); nothing is moved.
SettingsLoad ParseSettings(std::string_view text, const std::string& source);

// Settings as the file holds them (sorted keys, two-space indent, a final newline).
std::string SettingsToJson(const GameSettings& settings);

// Writes the file atomically: a temporary file in the same folder, flushed to disk, renamed
// over the old one; the folder is made if missing. A symbolic link stays: the file it leads to
// is replaced. "" on success, else what went wrong.
std::string SaveSettingsFile(const std::filesystem::path& file, const GameSettings& settings);

// Writes `text` to `file` the same way (the player's own input map uses it too).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

// Moves an unusable `file` to the first free name beside it: ".bad", then ".bad-2" ... ".bad-999",
// never over another file. None when every name is taken or the move fails: the file stays.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

// Removes what WriteFileAtomically left beside `file` when its game was killed mid-save:
// "FILE.tmp-<pid>" regular files of processes that no longer run. Nothing else is touched.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// Clamps every value into its range; each change is described in `warnings` if given.
GameSettings ClampSettings(GameSettings settings, std::vector<std::string>* warnings = nullptr);

std::string_view LanguageCode(const Language& language);      // "zh", "en"
std::string_view CrosshairColourName(CrosshairColour colour); // "white", "cyan", ...
std::string_view PaletteName(HudPalette palette);             // "standard", "colour-blind"
