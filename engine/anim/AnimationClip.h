#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"

namespace engine {

// A named moment of a clip, delivered to the animated object's listeners (AnimationEventReceiver).
struct AnimationEvent {
    float time = 0.0f; // seconds from the clip's start, within [0, length]
    std::string name;
    int32_t nameHash = 0;
    int value = 0; // the integer argument; 0 when the event carries none
    bool hasValue = false;
};

// One axis of a child's local pose. Euler axes are degrees, applied as the Transform applies them.
enum class TransformChannel : uint8_t { PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ };

// Writes the animator's float parameter of that name (an animator's graph only).
struct ParameterCurve {
    std::string parameter;
    AnimationCurve curve;
};

// Drives one axis of the local pose of the object at `path` below the animated object ('/'
// separated names of children; empty for the animated object itself).
struct TransformCurve {
    std::string path;
    TransformChannel channel = TransformChannel::PositionX;
    AnimationCurve curve;
};

// Drives a float property of a component of the object at `path` (see AnimatedPropertySink).
struct PropertyCurve {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

// Animation data, immutable once built (AnimationClipBuilder) and shared between every graph and
// player that uses it. Times are seconds of clip time; a state's speed scales how fast it runs.
class AnimationClip {
public:
    const std::string& GetName() const { return name_; }
    float GetLength() const { return length_; }
    bool IsLooping() const { return loop_; }
    // Sorted by time (events at the same time keep the order they were added in).
    const std::vector<AnimationEvent>& Events() const { return events_; }
    const std::vector<ParameterCurve>& ParameterCurves() const { return parameterCurves_; }
    const std::vector<TransformCurve>& TransformCurves() const { return transformCurves_; }
    const std::vector<PropertyCurve>& PropertyCurves() const { return propertyCurves_; }

    // Where in the clip a playback that has run `playbackTime` seconds stands: wrapped for a
    // looping clip, held at the ends otherwise.
    double SampleTime(double playbackTime) const;

    // Calls emit(const AnimationEvent&) for every event instance whose time lies between `from`
    // and `to` (playback seconds, `to` included, `from` only when `includeFrom`), in the order
    // the playback meets them: forward or backward, once per loop of a looping clip. A frame
    // longer than kMaxLoopsPerCall loops is cut there (a guard against near-zero lengths).
    template <class F> void ForEachEventCrossed(double from, double to, bool includeFrom, F&& emit) const;

    static constexpr int kMaxLoopsPerCall = 64;

private:
    friend class AnimationClipBuilder;

    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<AnimationEvent> events_;
    std::vector<ParameterCurve> parameterCurves_;
    std::vector<TransformCurve> transformCurves_;
    std::vector<PropertyCurve> propertyCurves_;
};

template <class F>
void AnimationClip::ForEachEventCrossed(double from, double to, bool includeFrom, F&& emit) const {
    if (events_.empty() || (from == to && !includeFrom)) {
        return;
    }
    const bool forward = to >= from;
    auto inRange = [&](double t) {
        if (forward) {
            return (includeFrom ? t >= from : t > from) && t <= to;
        }
        return (includeFrom ? t <= from : t < from) && t >= to;
    };
    if (!loop_ || length_ <= 0.0f) {
        if (forward) {
            for (const AnimationEvent& event : events_) {
                if (inRange(event.time)) {
                    emit(event);
                }
            }
        } else {
            for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
                if (inRange(it->time)) {
                    emit(*it);
                }
            }
        }
        return;
    }
    const double length = length_;
    const double low = forward ? from : to;
    const double high = forward ? to : from;
    double firstLoop = std::floor(low / length);
    double lastLoop = std::floor(high / length);
    if (lastLoop - firstLoop > kMaxLoopsPerCall) {
        if (forward) {
            lastLoop = firstLoop + kMaxLoopsPerCall;
        } else {
            firstLoop = lastLoop - kMaxLoopsPerCall;
        }
    }
    if (forward) {
        for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
            for (const AnimationEvent& event : events_) {
                if (inRange(loop * length + event.time)) {
                    emit(event);
                }
            }
        }
    } else {
        for (double loop = lastLoop; loop >= firstLoop; loop -= 1.0) {
            for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
                if (inRange(loop * length + it->time)) {
                    emit(*it);
                }
            }
        }
    }
}

} // namespace engine
