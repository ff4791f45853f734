/*
 * Turns a window size into one canvas scale and keeps the canvas registered with the UI system
 * while it is active.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        return 1.0f;
    }
    const float byWidth = screen.x / referenceResolution.x;
    const float byHeight = screen.y / referenceResolution.y;
    if (screenMatch == ScreenMatch::Expand) {
        return std::min(byWidth, byHeight);
    }
    if (screenMatch == ScreenMatch::Shrink) {
        return std::max(byWidth, byHeight);
    }
    // Clamping would let NaN through, so a non-finite blend falls back to the middle.
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // A 3840x1080 window on a 1920x1080 reference has logs 1 and 0; at 0.5 the scale is 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// The first canvas brings the system that lays it out and draws it.
void Canvas::OnActivate() {
    UiSystem::Get(GetEngine()).Register(*this);
}
void Canvas::OnDeactivate() {
    UiSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
