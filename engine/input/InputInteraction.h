#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One interaction as the action map writes it: "Hold", "Hold(duration=0.3,pressPoint=0.4)",
// "Tap", "Tap(duration=0.1)", "Press", or none (the empty string). Durations are seconds of
// unscaled time, so a stopped game clock (time scale 0) still finishes a hold.
struct InputInteraction {
    enum class Kind { None, Press, Hold, Tap };

    // Used when the document gives no parameter (docs/input-devices.md).
    static constexpr float kDefaultPressPoint = 0.5f;
    static constexpr float kDefaultHoldTime = 0.4f;
    static constexpr float kDefaultTapTime = 0.2f;
    // A pressed control counts as released below this share of its press point, so an analog
    // trigger resting near the threshold does not chatter.
    static constexpr float kReleaseShare = 0.75f;

    Kind kind = Kind::None;
    float duration = 0.0f;
    float pressPoint = kDefaultPressPoint;

    float ReleasePoint() const { return pressPoint * kReleaseShare; }
    // "Hold", "Tap", "Press" or "" (what a handler compares against).
    std::string_view Name() const;

    // Parses the first interaction of a comma-separated list; on a fault returns none and puts
    // the reason in `error`. A list with more than one entry keeps the first and says so.
    static InputInteraction Parse(std::string_view text, std::string* error);
};

} // namespace engine
