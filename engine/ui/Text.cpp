#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

Font* Text::GetFont() {
    if (!font) {
        font = Font::Default();
    }
    return font.get();
}

Vec2 Text::PreferredSize() {
    Font* f = GetFont();
    return f ? f->Measure(text, static_cast<int>(std::lround(fontSize))) : Vec2(0.0f);
}

void Text::Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) {
    const Vec4 drawColor = DrawColor(alpha);
    Font* f = GetFont();
    if (!f || text.empty() || drawColor.a <= 0.0f) {
        return;
    }
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(rect.size.x)) : 0;
    // Rasterised again only when what it shows changes, not every frame; a failure counts as a
    // result, so that a text that cannot be drawn costs one try, not one a frame.
    if (!rasterised_ || pictureText_ != text || picturePixels_ != pixels || pictureWrap_ != wrapWidth) {
        auto fresh = f->Render(text, pixels, wrapWidth);
        ++rasterCount_;
        rasterised_ = true;
        if (!fresh) {
            picture_.reset(); // the old text must not stand in for the new one
        } else if (picture_) {
            // Same picture object, new pixels: the GPU copy is updated in place instead of a
            // new texture for every change of a readout.
            picture_->width = fresh->width;
            picture_->height = fresh->height;
            picture_->pixels = std::move(fresh->pixels);
            picture_->MarkChanged();
        } else {
            picture_ = std::move(fresh);
        }
        pictureText_ = text;
        picturePixels_ = pixels;
        pictureWrap_ = wrapWidth;
    }
    if (!picture_) {
        return;
    }
    const Vec2 size(static_cast<float>(picture_->width), static_cast<float>(picture_->height));
    const int column = static_cast<int>(alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;    // 0 top, 1 middle, 2 bottom (y down)
    const Vec2 slack = rect.size - size;
    const Vec2 origin(std::floor(rect.min.x + slack.x * 0.5f * static_cast<float>(column)),
                      std::floor(rect.min.y + slack.y * 0.5f * static_cast<float>(row)));
    const Vec2 corners[4] = {origin, origin + Vec2(size.x, 0.0f), origin + size, origin + Vec2(0.0f, size.y)};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    list.AddQuad(picture_.get(), corners, uvs, drawColor);
}

} // namespace engine
