/*
 * Evaluates a float curve through keyframes by cubic Hermite interpolation. The code rests on
 * keys_ being ordered by time: both constructors establish that through Sort, and AddKey preserves
 * it by inserting in place, so Evaluate can use a binary search. SmoothTangents works from the
 * keys present when it is called, so it has to run again after a later AddKey if the new key is to
 * be smoothed too.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Constant(float value, float startTime, float endTime) {
    return AnimationCurve{{startTime, value, 0.0f, 0.0f}, {endTime, value, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // Equal times give slope 0 instead of a division by zero.
    const float slope = endTime != startTime ? (endValue - startValue) / (endTime - startTime) : 0.0f;
    return AnimationCurve{{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return AnimationCurve{{startTime, startValue, 0.0f, 0.0f}, {endTime, endValue, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    // A time that is not a number compares false with every key; hold the first value instead
    // of searching with it.
    if (!(time > keys_.front().time)) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // First key strictly after `time`; the segment is [upper - 1, upper].
    const auto upper = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    // Here `time` lies after the first key and before the last, so upper is neither begin nor end
    // and both neighbours exist.
    const Keyframe& a = *(upper - 1);
    const Keyframe& b = *upper;
    const float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are per second while t runs from 0 to 1, so span rescales them. Linear(0, 0, 2, 10)
    // at time 0.5 has t = 0.25 and slope 5: 1.40625 + 1.5625 - 0.46875 = 2.5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        *at = key;
    } else {
        keys_.insert(at, key);
    }
}

void AnimationCurve::SmoothTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        float slope = 0.0f;
        if (n > 1) {
            // At either end the key stands in for its missing neighbour, which gives a one-sided
            // slope: keys (0, 0), (1, 4), (3, 6) get slopes 4, 2 and 1.
            const Keyframe& prev = keys_[i == 0 ? 0 : i - 1];
            const Keyframe& next = keys_[i + 1 == n ? n - 1 : i + 1];
            if (next.time != prev.time) {
                slope = (next.value - prev.value) / (next.time - prev.time);
            }
        }
        keys_[i].inTangent = slope;
        keys_[i].outTangent = slope;
    }
}

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep the order they were given in.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace engine
