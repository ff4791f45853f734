#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Rim point of the rectangle in the direction `angle` (radians, 0 up, clockwise on screen)
// from its centre, as a fraction of the rectangle (0..1, y down).
Vec2 RimPoint(float angle) {
    const Vec2 direction(std::sin(angle), -std::cos(angle));
    const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
    return Vec2(0.5f) + direction * reach;
}

} // namespace

UiRect Image::DrawRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || rect.size.x <= 0.0f ||
        rect.size.y <= 0.0f) {
        return rect;
    }
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const Vec2 size = rect.size.x / rect.size.y > aspect ? Vec2(rect.size.y * aspect, rect.size.y)
                                                         : Vec2(rect.size.x, rect.size.x / aspect);
    return {rect.Center() - size * 0.5f, size};
}

void Image::Draw(UiDrawList& list, const UiRect& placed, float, float alpha) {
    const UiRect rect = DrawRect(placed);
    const Vec4 drawColor = DrawColor(alpha);
    if (drawColor.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    const float amount = fillMethod == FillMethod::None ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    const Texture* texture = sprite.get();
    // Fractions of the rectangle (x right, y down) to window pixels; uv follows the fraction.
    auto at = [&](Vec2 f) { return rect.min + f * rect.size; };
    if (fillMethod != FillMethod::Radial) {
        Vec2 low(0.0f), high(1.0f);
        if (fillMethod == FillMethod::Horizontal) {
            (fillOrigin == 1 ? low.x : high.x) = fillOrigin == 1 ? 1.0f - amount : amount;
        } else if (fillMethod == FillMethod::Vertical) {
            // Screen y runs down: "bottom" is fraction 1.
            (fillOrigin == 1 ? high.y : low.y) = fillOrigin == 1 ? amount : 1.0f - amount;
        }
        const Vec2 corners[4] = {at(low), at({high.x, low.y}), at(high), at({low.x, high.y})};
        const Vec2 uvs[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
        list.AddQuad(texture, corners, uvs, drawColor);
        return;
    }
    // Radial: a fan from the centre; corners become samples so the rim stays on the rectangle.
    constexpr float kOrigins[4] = {glm::pi<float>(), glm::half_pi<float>(), 0.0f, 1.5f * glm::pi<float>()};
    const float origin = kOrigins[std::clamp(fillOrigin, 0, 3)]; // bottom, right, top, left
    const float sweep = amount * glm::two_pi<float>() * (fillClockwise ? 1.0f : -1.0f);
    const float step = glm::quarter_pi<float>(); // corners lie at odd multiples of 45 degrees
    const float low = std::min(origin, origin + sweep), high = std::max(origin, origin + sweep);
    std::vector<float> angles{low};
    for (int k = static_cast<int>(std::floor(low / step)) + 1; static_cast<float>(k) * step < high; ++k) {
        angles.push_back(static_cast<float>(k) * step);
    }
    angles.push_back(high);
    if (!fillClockwise) {
        std::reverse(angles.begin(), angles.end());
    }
    std::vector<Vec2> rim, uvs;
    rim.reserve(angles.size());
    uvs.reserve(angles.size());
    for (const float a : angles) {
        const Vec2 f = RimPoint(a);
        rim.push_back(at(f));
        uvs.push_back(f);
    }
    list.AddFan(texture, rect.Center(), Vec2(0.5f), rim, uvs, drawColor);
}

} // namespace engine
