/*
 * Collects a clip's events and curves through chained calls and turns them into a shared, constant
 * AnimationClip. Build settles the length first and then fits the events to it, so Length may be
 * called before or after the events are added. Build copies the collected data, so one builder can
 * produce several clips.
 */
#include "engine/anim/AnimationClipBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationCurves.h"
#include "engine/anim/AnimationHash.h"
#include "engine/core/EngineLog.h"

namespace engine {

AnimationClipBuilder::AnimationClipBuilder(std::string name) : name_(std::move(name)) {}

// An invalid length becomes 0, not a negative value, because Build reads a negative length_ as a
// request to derive it from the contents.
AnimationClipBuilder& AnimationClipBuilder::Length(float seconds) {
    length_ = seconds;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        EngineLog::Warning("animation clip \"{}\": length {} is not a time; using 0", name_, seconds);
        length_ = 0.0f;
    }
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Loop(bool loop) {
    loop_ = loop;
    return *this;
}

// The time is not checked here, since the clip's length may still change; Build drops or clamps
// it. The name is copied into the event because the hash is taken from it afterwards.
AnimationClipBuilder& AnimationClipBuilder::Event(float time, std::string name) {
    events_.push_back({{time, name, StringToHash(name), 0, false}, false});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Event(float time, std::string name, int value) {
    events_.push_back({{time, name, StringToHash(name), value, true}, false});
    return *this;
}

// The time of 0 is a placeholder that Build replaces with the final length.
AnimationClipBuilder& AnimationClipBuilder::EventAtEnd(std::string name) {
    events_.push_back({{0.0f, name, StringToHash(name), 0, false}, true});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::EventAtEnd(std::string name, int value) {
    events_.push_back({{0.0f, name, StringToHash(name), value, true}, true});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Parameter(std::string parameter, AnimationCurve curve) {
    parameterCurves_.push_back({std::move(parameter), std::move(curve)});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Channel(std::string path, TransformChannel channel,
                                                    AnimationCurve curve) {
    transformCurves_.push_back({std::move(path), channel, std::move(curve)});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Position(std::string path, std::initializer_list<Vec3Key> keys,
                                                     Interpolation interpolation) {
    return Vec3Channels(std::move(path), TransformChannel::PositionX, keys, interpolation);
}

AnimationClipBuilder& AnimationClipBuilder::Euler(std::string path, std::initializer_list<Vec3Key> keys,
                                                  Interpolation interpolation) {
    return Vec3Channels(std::move(path), TransformChannel::EulerX, keys, interpolation);
}

// Splits vector keys into one curve per axis, each with the same key times. The channel is first
// plus axis, so with EulerX (3) axis 2 gives EulerZ (5), which relies on the order of the enum.
// Keys start with zero tangents and keep them for an interpolation other than Smooth or Linear.
AnimationClipBuilder& AnimationClipBuilder::Vec3Channels(std::string path, TransformChannel first,
                                                         std::initializer_list<Vec3Key> keys,
                                                         Interpolation interpolation) {
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<Keyframe> frames;
        frames.reserve(keys.size());
        for (const Vec3Key& key : keys) {
            frames.push_back({key.time, key.value[axis], 0.0f, 0.0f});
        }
        AnimationCurve curve(std::move(frames));
        if (interpolation == Interpolation::Smooth) {
            curve.SmoothTangents();
        } else if (interpolation == Interpolation::Linear) {
            curve = AnimationCurves::WithLinearTangents(std::move(curve));
        }
        transformCurves_.push_back(
            {path, static_cast<TransformChannel>(static_cast<int>(first) + axis), std::move(curve)});
    }
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Property(std::string path, std::string property,
                                                     AnimationCurve curve) {
    propertyCurves_.push_back({std::move(path), std::move(property), std::move(curve)});
    return *this;
}

std::shared_ptr<const AnimationClip> AnimationClipBuilder::Build() const {
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = name_;
    clip->loop_ = loop_;
    clip->parameterCurves_ = parameterCurves_;
    clip->transformCurves_ = transformCurves_;
    clip->propertyCurves_ = propertyCurves_;

    float length = length_;
    // The derived length is the latest finite event time or curve duration: an event at 1.5 and a
    // curve lasting 2 give 2. End events are left out because their time is what this result
    // decides.
    if (length < 0.0f) {
        length = 0.0f;
        for (const PendingEvent& pending : events_) {
            if (!pending.atEnd && std::isfinite(pending.event.time)) {
                length = std::max(length, pending.event.time);
            }
        }
        for (const auto& c : parameterCurves_) {
            length = std::max(length, c.curve.Duration());
        }
        for (const auto& c : transformCurves_) {
            length = std::max(length, c.curve.Duration());
        }
        for (const auto& c : propertyCurves_) {
            length = std::max(length, c.curve.Duration());
        }
    }
    clip->length_ = length;

    for (const PendingEvent& pending : events_) {
        AnimationEvent event = pending.event;
        // With a length of 2, an event at 2.5 moves to 2 and one at -1 to 0. A time that is not
        // finite is dropped, as a NaN would leave the sort below without a valid order.
        if (pending.atEnd) {
            event.time = length;
        } else if (!std::isfinite(event.time)) {
            EngineLog::Warning("animation clip \"{}\": event \"{}\" has no valid time; dropped", name_,
                               event.name);
            continue;
        } else if (event.time < 0.0f || event.time > length) {
            EngineLog::Warning("animation clip \"{}\": event \"{}\" at {} s lies outside 0..{} s; clamped",
                               name_, event.name, event.time, length);
            event.time = std::clamp(event.time, 0.0f, length);
        }
        clip->events_.push_back(std::move(event));
    }
    // ForEachEventCrossed walks this list from either end and emits as it goes, so it has to be in
    // time order.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

} // namespace engine
