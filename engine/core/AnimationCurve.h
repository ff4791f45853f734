#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope (value per second) arriving at the key
    float outTangent = 0.0f; // slope leaving the key
};

// A float over time through keyframes, cubic Hermite between neighbouring keys. Before the first
// key it holds the first value and after the last key the last value (clamped, no looping).
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float value, float startTime = 0.0f, float endTime = 1.0f);
    static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
    // Zero tangents at both ends: slow in and out.
    static AnimationCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    float Evaluate(float time) const;
    // Keeps the keys sorted by time; a key at an existing time replaces it.
    void AddKey(Keyframe key);
    // Sets each key's tangents to the slope between its neighbours (a smooth curve through them).
    void SmoothTangents();

    const std::vector<Keyframe>& Keys() const { return keys_; }
    size_t KeyCount() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }
    // Time of the last key (0 without keys): how long the curve runs.
    float Duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

} // namespace engine
