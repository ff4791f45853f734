#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a plain colour without one) filling its rectangle, optionally only in part:
// `fillAmount` 0..1 of it, growing from `fillOrigin` — Horizontal: 0 left, 1 right; Vertical:
// 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise unless
// `fillClockwise` is false. With `preserveAspect` a sprite is drawn as large as fits inside the
// rectangle at its own width-to-height ratio, centred (a round picture stays round however its
// rectangle is stretched).
class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial };

    std::shared_ptr<Texture> sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Where the picture goes inside `rect` (window pixels): `rect` itself, or the centred fit.
    UiRect DrawRect(const UiRect& rect) const;

    void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) override;
};

} // namespace engine
