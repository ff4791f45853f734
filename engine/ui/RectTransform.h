#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Where a canvas element sits inside its parent's rectangle. Anchors are fractions of the parent
// (0,0 bottom left, 1,1 top right); when both anchors are equal the element keeps `sizeDelta`
// as its size, otherwise it stretches with the parent and `sizeDelta` adds to the stretch.
// `anchoredPosition` moves the pivot from the anchors' reference point. Units: canvas units
// (reference-resolution pixels).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    // This element's rectangle given its parent's (both canvas units, y up).
    UiRect Place(const UiRect& parent) const;

    // Anchors at one point of the parent (`anchor`), pivot there too, at `position`, `size` big.
    void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = pivot = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Fills the parent, inset by `inset` canvas units on every side.
    void SetStretch(float inset = 0.0f) {
        anchorMin = Vec2(0.0f);
        anchorMax = Vec2(1.0f);
        pivot = Vec2(0.5f);
        anchoredPosition = Vec2(0.0f);
        sizeDelta = Vec2(-2.0f * inset);
    }
};

} // namespace engine
