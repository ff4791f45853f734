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
    // How many times the picture was rasterised: once per change of what it shows, also when
    // that fails (a text that cannot be drawn is not tried again every frame).
    int RasterCount() const { return rasterCount_; }
    // What the last rasterising made; none when it failed.
    const Texture* Picture() const { return picture_.get(); }

private:
    Font* GetFont();
    std::shared_ptr<Texture> picture_;
    bool rasterised_ = false; // the picture (or its failure) matches the three below
    std::string pictureText_;
    int picturePixels_ = 0;
    int pictureWrap_ = -1;
    int rasterCount_ = 0;
};

} // namespace engine
