#include "engine/anim/AnimationCurves.h"

#include <vector>

namespace engine {

namespace {

std::vector<Keyframe> Keys(std::initializer_list<AnimationCurves::Point> points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const auto& [time, value] : points) {
        keys.push_back({time, value, 0.0f, 0.0f});
    }
    return keys;
}

} // namespace

AnimationCurve AnimationCurves::Linear(std::initializer_list<Point> points) {
    return WithLinearTangents(AnimationCurve(Keys(points)));
}

AnimationCurve AnimationCurves::WithLinearTangents(AnimationCurve curve) {
    std::vector<Keyframe> keys = curve.Keys();
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float span = keys[i + 1].time - keys[i].time;
        const float slope = span > 0.0f ? (keys[i + 1].value - keys[i].value) / span : 0.0f;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurves::Smooth(std::initializer_list<Point> points) {
    AnimationCurve curve(Keys(points));
    curve.SmoothTangents();
    return curve;
}

AnimationCurve AnimationCurves::Eased(std::initializer_list<Point> points) {
    return AnimationCurve(Keys(points));
}

} // namespace engine
