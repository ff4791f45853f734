/*
 * Holds a number within limits and shows it through the anchors of two optional rectangles.
 * Changes go through SetValue, which tells the listeners at once; the rectangles follow after the
 * frame.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetValue(float value) {
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    // NaN and infinities become the lower limit; NaN would pass through a clamp.
    float next = std::isfinite(value) ? std::clamp(value, low, high) : low;
    if (wholeNumbers) {
        next = std::round(next);
    }
    if (next == value_) {
        return;
    }
    value_ = next;
    // Calls a copy, so a listener may add another without upsetting the loop.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) {
        listener(value_);
    }
}

float Slider::NormalizedValue() const {
    const float range = maxValue - minValue;
    // Reversed limits work: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return range == 0.0f ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * fraction);
}

int Slider::AddListener(Listener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void Slider::OnAfterFrame() {
    const float fraction = NormalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0.0f;
        fillRect->anchorMax.x = fraction;
    }
    if (handleRect) {
        handleRect->anchorMin.x = handleRect->anchorMax.x = fraction;
    }
}

} // namespace engine
