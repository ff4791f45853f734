// Fuzzes the settings loader with arbitrary text, as a player's hand-edited settings.json could
// be. Whatever the text, parsing returns; a refusal names the file, a line and a column; a
// loaded file saves to text that loads again, without a warning, to the same settings, and that
// text saves unchanged (the file does not drift from one run to the next).

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/settings/GameSettings.h"

namespace {

constexpr std::string_view kSource = "fuzz/settings.json";

// "SOURCE:LINE:COLUMN: ..." with both numbers at least 1.
bool NamesPosition(std::string_view message) {
    if (!message.starts_with(kSource) || message.size() <= kSource.size() || message[kSource.size()] != ':') {
        return false;
    }
    size_t at = kSource.size() + 1;
    for (int part = 0; part < 2; ++part) {
        const size_t start = at;
        while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at]))) {
            ++at;
        }
        if (at == start || at >= message.size() || message[at] != ':' ||
            std::stoul(std::string(message.substr(start, at - start))) == 0) {
            return false;
        }
        ++at;
    }
    return true;
}

// Saving keeps three decimals of a slider's value (what a player would write), so a value
// loaded with more may come back that close to it, never further.
bool Near(float a, float b) {
    return std::fabs(a - b) <= 0.0006f;
}

bool SameSettings(const GameSettings& a, const GameSettings& b) {
    GameSettings exact = b;
    exact.mouseSensitivity = a.mouseSensitivity;
    exact.fieldOfView = a.fieldOfView;
    exact.masterVolume = a.masterVolume;
    exact.effectsVolume = a.effectsVolume;
    exact.nextbotVolume = a.nextbotVolume;
    exact.gamepadDeadZone = a.gamepadDeadZone;
    exact.gamepadLookSpeed = a.gamepadLookSpeed;
    return exact == a && Near(a.mouseSensitivity, b.mouseSensitivity) && Near(a.fieldOfView, b.fieldOfView) &&
           Near(a.masterVolume, b.masterVolume) && Near(a.effectsVolume, b.effectsVolume) &&
           Near(a.nextbotVolume, b.nextbotVolume) && Near(a.gamepadDeadZone, b.gamepadDeadZone) &&
           Near(a.gamepadLookSpeed, b.gamepadLookSpeed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SettingsLoad loaded = ParseSettings(text, std::string(kSource));
    for (const std::string& warning : loaded.warnings) {
        if (!NamesPosition(warning)) {
            std::abort(); // every warning points into the file
        }
    }
    if (loaded.outcome == SettingsLoad::Outcome::Unusable) {
        if (!NamesPosition(loaded.error) || !loaded.warnings.empty() ||
            !(loaded.settings == GameSettings{})) {
            std::abort(); // a refusal names its place, and the defaults stand
        }
        return 0;
    }
    if (!loaded.error.empty() || ClampSettings(loaded.settings) != loaded.settings) {
        std::abort(); // what is read is within every range
    }
    const std::string saved = SettingsToJson(loaded.settings);
    const SettingsLoad again = ParseSettings(saved, "saved");
    if (again.outcome != SettingsLoad::Outcome::Read || !again.warnings.empty() ||
        !SameSettings(loaded.settings, again.settings) || SettingsToJson(again.settings) != saved) {
        std::abort();
    }
    return 0;
}
