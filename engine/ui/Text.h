#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A text label (UTF-8, Latin and Chinese) inside its rectangle, wrapped at its width.
// `fontSize` is in canvas units; the picture is drawn at the window's pixel size so it stays
// sharp. Not a raycast target unless asked.
class Text : public Graphic {
public:
    enum class Align {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    float fontSize = 32.0f; // canvas units
    Align alignment = Align::UpperLeft;
    bool wrap = true;
    std::shared_ptr<Font> font; // none: the default font

    Text() { raycastTarget = false; }
    // Size in canvas units of `text` as one line at `fontSize`.
    Vec2 PreferredSize();
    void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) override;

private:
    Font* GetFont();
    std::shared_ptr<Texture> picture_;
    std::string pictureText_;
    int picturePixels_ = 0;
    int pictureWrap_ = -1;
};

} // namespace engine
