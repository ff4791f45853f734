#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

// The root of a screen-space interface. Its children are laid out against the reference
// resolution and scaled to the window by one factor for both axes, so shapes keep their aspect at
// every window shape (anchors that stretch an element still stretch it). How the factor is
// chosen: `MatchWidthOrHeight` — `matchWidthOrHeight` 0 follows the width, 1 the height, in
// between blends the two (in log space, so 0.5 splits a doubling evenly); `Expand` — the
// smaller of the two ratios, so the whole reference area fits and the canvas grows along the
// longer side (a phone's 20:9 screen gets a wider canvas, never a shorter one); `Shrink` — the
// larger, so the canvas never exceeds the reference on either axis. Canvases draw in
// `sortOrder`, higher on top.
class Canvas : public Component {
public:
    enum class ScreenMatch { MatchWidthOrHeight, Expand, Shrink };

    Vec2 referenceResolution{1920.0f, 1080.0f}; // canvas units
    ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // While this canvas is active it holds the pointer (an advert over the game): mouse clicks
    // and motion go to it alone, also while the cursor is locked for mouse look (the canvas then
    // shows a pointer of its own), and the game's mouse reads as untouched.
    bool takesPointer = false;

    // Window pixels per canvas unit.
    float ScaleFactor(Vec2 screenPixels) const;
    // The canvas's own size in canvas units for this window.
    Vec2 Size(Vec2 screenPixels) const { return screenPixels / ScaleFactor(screenPixels); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
