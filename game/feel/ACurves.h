#pragma once

#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "game/feel/Spring.h"

namespace Vantor::Tessark {

// The curves that drive one motion with the spring settings of its two channels. Curves run
// over time (jump, fall, land, recoil) or over an input value (sway, leaning), exactly three per
// channel (x, y, z); any other count reads as zero.
struct ACurves {
    float locationMultiplier = 1.0f;
    SpringSettings locationSpring = SpringSettings::Default();
    std::vector<engine::AnimationCurve> locationCurves; // metres
    float rotationMultiplier = 1.0f;
    SpringSettings rotationSpring = SpringSettings::Default();
    std::vector<engine::AnimationCurve> rotationCurves; // Euler degrees

    float LocationMultiplier() const { return locationMultiplier; }
    const SpringSettings& LocationSpring() const { return locationSpring; }
    const std::vector<engine::AnimationCurve>& LocationCurves() const { return locationCurves; }
    float RotationMultiplier() const { return rotationMultiplier; }
    const SpringSettings& RotationSpring() const { return rotationSpring; }
    const std::vector<engine::AnimationCurve>& RotationCurves() const { return rotationCurves; }

    // The location and rotation curves at `time` (no multiplier).
    engine::Vec3 Location(float time) const;
    engine::Vec3 Rotation(float time) const;
    // The longest of the six curves, seconds (the time of its last key).
    float Length() const;
};

// Authored once, shared by every preset and item that names it; read-only at run time.
using ACurvesRef = std::shared_ptr<const ACurves>;

} // namespace Vantor::Tessark
