#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/MathTypes.h"

namespace engine {

// Writes a clip in a few lines:
//
//   auto reload = AnimationClipBuilder("Reload").Length(2.1f)
//                     .Event(0.4f, "OnSetActiveMagazine", 0)
//                     .Event(1.2f, "OnAmmunitionFill", 0)
//                     .EventAtEnd("OnAnimationEndedReload")
//                     .Parameter("Alpha IK Hand Left", AnimationCurves::Linear({{0, 1}, {0.3f, 0}, {1.8f, 0},
//                     {2.1f, 1}})) .Position("Arms/Magazine", {{0, {0, 0, 0}}, {0.6f, {0, -0.3f, 0}}})
//                     .Build();
//
// Without Length the clip lasts until its last key or event. Build reports bad times (not finite,
// negative, past the given length) in the log, naming the clip, and clamps or drops them.
class AnimationClipBuilder {
public:
    struct Vec3Key {
        float time = 0.0f; // seconds
        Vec3 value{0.0f};  // metres for positions, degrees for Euler angles
    };
    enum class Interpolation { Linear, Smooth, Eased };

    explicit AnimationClipBuilder(std::string name);

    AnimationClipBuilder& Length(float seconds);
    AnimationClipBuilder& Loop(bool loop = true);
    AnimationClipBuilder& Event(float time, std::string name);
    AnimationClipBuilder& Event(float time, std::string name, int value);
    // At the clip's final length, whatever it turns out to be.
    AnimationClipBuilder& EventAtEnd(std::string name);
    AnimationClipBuilder& EventAtEnd(std::string name, int value);
    AnimationClipBuilder& Parameter(std::string parameter, AnimationCurve curve);
    AnimationClipBuilder& Channel(std::string path, TransformChannel channel, AnimationCurve curve);
    // All three axes of the local position (or Euler angles) of `path`.
    AnimationClipBuilder& Position(std::string path, std::initializer_list<Vec3Key> keys,
                                   Interpolation interpolation = Interpolation::Smooth);
    AnimationClipBuilder& Euler(std::string path, std::initializer_list<Vec3Key> keys,
                                Interpolation interpolation = Interpolation::Smooth);
    AnimationClipBuilder& Property(std::string path, std::string property, AnimationCurve curve);

    std::shared_ptr<const AnimationClip> Build() const;

private:
    struct PendingEvent {
        AnimationEvent event;
        bool atEnd = false;
    };
    AnimationClipBuilder& Vec3Channels(std::string path, TransformChannel first,
                                       std::initializer_list<Vec3Key> keys, Interpolation interpolation);

    std::string name_;
    float length_ = -1.0f; // unset
    bool loop_ = false;
    std::vector<PendingEvent> events_;
    std::vector<ParameterCurve> parameterCurves_;
    std::vector<TransformCurve> transformCurves_;
    std::vector<PropertyCurve> propertyCurves_;
};

} // namespace engine
