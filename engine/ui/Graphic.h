#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Something the canvas draws inside its object's rectangle. `raycastTarget` makes it catch the
// pointer (hit-testing looks only at graphics).
class Graphic : public Component {
public:
    Vec4 color{1.0f};
    bool raycastTarget = true;
    // Set by a button for its pressed and disabled looks; multiplies `color`.
    Vec4 tint{1.0f};

    // `rect` in window pixels (y down); `scale` window pixels per canvas unit; `alpha` the
    // groups' product.
    virtual void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) = 0;

protected:
    Vec4 DrawColor(float alpha) const {
        Vec4 c = color * tint;
        c.a *= alpha;
        return c;
    }
};

} // namespace engine
