#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// A value between `minValue` and `maxValue` set by pressing or dragging along its rectangle
// (left to right). `fillRect`'s right anchor follows the value, `handleRect` sits at it.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float GetValue() const { return value_; }
    // Clamped (and rounded with `wholeNumbers`); listeners hear only real changes.
    void SetValue(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    using Listener = std::function<void(float)>;
    int AddListener(Listener listener);

protected:
    void OnAfterFrame() override;

private:
    float value_ = 0.0f;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
};

} // namespace engine
