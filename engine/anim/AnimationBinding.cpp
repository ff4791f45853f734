/*
 * Turns the curves of a clip set into numbered float channels and blends them into poses,
 * properties and parameters. Bind resolves names once and gives curves that drive the same target
 * one shared channel, so clips meet by index. A frame then runs BeginFrame, for each layer some
 * Accumulate calls closed by EndLayer, and finally Apply; parameter values are handed out by
 * ForEachParameter instead. sum_ and weight_ carry one layer's state from Accumulate to EndLayer,
 * values_ the result so far. Clips are held as raw pointers, so they must stay alive while they
 * are bound.
 */
#include "engine/anim/AnimationBinding.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatedPropertySink.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"

namespace engine {

// The old targets are set aside first, because their rest values have to survive a rebind: reading
// the objects again would take a pose left by the previous animation for the rest pose. Channels
// and clips are numbered afresh, so a clip index taken before this call may no longer hold.
void AnimationBinding::Bind(GameObject& root, std::span<const AnimationClip* const> clips,
                            const ParameterLookup& lookup, std::string_view owner) {
    std::vector<TransformTarget> oldTransforms = std::move(transforms_);
    std::vector<PropertyTarget> oldProperties = std::move(properties_);
    transforms_.clear();
    properties_.clear();
    channels_.clear();
    clips_.clear();
    std::vector<std::string> warned; // one warning per missing target and bind

    auto warnOnce = [&](std::string message) {
        if (std::find(warned.begin(), warned.end(), message) == warned.end()) {
            EngineLog::Warning("{}", message);
            warned.push_back(std::move(message));
        }
    };
    auto addChannel = [&](Kind kind, int target, int axis, float rest) {
        channels_.push_back({kind, target, axis, rest});
        return static_cast<int>(channels_.size()) - 1;
    };
    // Without a lookup the curve is dropped silently; with one, an unknown name also warns. Clips
    // that drive the same slot share its channel.
    auto parameterChannel = [&](const AnimationClip& clip, const std::string& name) {
        const ParameterSlot slot = lookup ? lookup(name) : ParameterSlot{};
        if (slot.slot < 0) {
            if (lookup) {
                warnOnce(
                    fmt::format("{}: clip \"{}\" drives \"{}\", which is not a float parameter of the graph; "
                                "that curve is ignored",
                                owner, clip.GetName(), name));
            }
            return -1;
        }
        for (size_t c = 0; c < channels_.size(); ++c) {
            if (channels_[c].kind == Kind::Parameter && channels_[c].target == slot.slot) {
                return static_cast<int>(c);
            }
        }
        return addChannel(Kind::Parameter, slot.slot, 0, slot.defaultValue);
    };
    auto findObject = [&](const AnimationClip& clip, const std::string& path) -> GameObject* {
        Transform* transform = root.GetTransform().Find(path);
        if (!transform) {
            warnOnce(fmt::format(
                "{}: clip \"{}\" animates \"{}\", which is not a child of \"{}\"; those curves are "
                "ignored",
                owner, clip.GetName(), path, root.GetName()));
            return nullptr;
        }
        return &transform->GetGameObject();
    };
    auto transformChannel = [&](const AnimationClip& clip, const TransformCurve& curve) {
        GameObject* object = findObject(clip, curve.path);
        if (!object) {
            return -1;
        }
        const Ref<GameObject> ref(object);
        auto target = std::find_if(transforms_.begin(), transforms_.end(),
                                   [&](const auto& t) { return t.object == ref; });
        if (target == transforms_.end()) {
            TransformTarget fresh;
            fresh.object = ref;
            const auto old = std::find_if(oldTransforms.begin(), oldTransforms.end(),
                                          [&](const auto& t) { return t.object == ref; });
            // An object bound before keeps its recorded rest pose; only a new one is read from its
            // current pose.
            if (old != oldTransforms.end()) {
                fresh.restPosition = old->restPosition;
                fresh.restEuler = old->restEuler;
            } else {
                fresh.restPosition = object->GetTransform().GetLocalPosition();
                fresh.restEuler = object->GetTransform().GetLocalEulerAngles();
            }
            transforms_.push_back(fresh);
            // push_back may move the vector's storage, so the iterator is taken anew before it is
            // used below.
            target = transforms_.end() - 1;
        }
        // Channels 0 to 2 are the position axes and 3 to 5 the Euler axes: EulerY is 4 and takes
        // its rest from restEuler[1]. The first curve on an axis creates the channel and later
        // ones, from whichever clip, reuse it.
        const int axis = static_cast<int>(curve.channel);
        if (target->channel[axis] < 0) {
            const float rest = axis < 3 ? target->restPosition[axis] : target->restEuler[axis - 3];
            target->channel[axis] =
                addChannel(Kind::Transform, static_cast<int>(target - transforms_.begin()), axis, rest);
            (axis < 3 ? target->drivesPosition : target->drivesEuler) = true;
        }
        return target->channel[axis];
    };
    auto propertyChannel = [&](const AnimationClip& clip, const PropertyCurve& curve) {
        GameObject* object = findObject(clip, curve.path);
        if (!object) {
            return -1;
        }
        Component* component = nullptr;
        AnimatedPropertySink* sink = nullptr;
        int index = -1;
        // The first component that knows the property wins, so with two candidates on one object
        // their order in the component list decides.
        for (const auto& candidate : object->GetComponentList()) {
            if (auto* s = dynamic_cast<AnimatedPropertySink*>(candidate.get())) {
                if (const int i = s->FindAnimatedProperty(curve.property); i >= 0) {
                    component = candidate.get();
                    sink = s;
                    index = i;
                    break;
                }
            }
        }
        if (!sink) {
            warnOnce(fmt::format(
                "{}: clip \"{}\" animates property \"{}\" of \"{}\", which no component there has; "
                "that curve is ignored",
                owner, clip.GetName(), curve.property, object->GetName()));
            return -1;
        }
        const Ref<Component> ref(component);
        for (const PropertyTarget& existing : properties_) {
            if (existing.component == ref && existing.index == index) {
                return existing.channel;
            }
        }
        // The value read here may be one the previous binding animated, so an old record of the
        // same property replaces it in the loop below. The channel stays -1 until addChannel,
        // which needs the final rest value.
        PropertyTarget target{ref, sink, index, sink->GetAnimatedProperty(index), -1};
        for (const PropertyTarget& old : oldProperties) {
            if (old.component == ref && old.index == index) {
                target.rest = old.rest;
            }
        }
        target.channel = addChannel(Kind::Property, static_cast<int>(properties_.size()), 0, target.rest);
        properties_.push_back(target);
        return target.channel;
    };

    for (const AnimationClip* clip : clips) {
        // ClipIndex searches the clips bound so far, so a clip listed twice is bound once, and
        // null entries take no index.
        if (!clip || ClipIndex(clip) >= 0) {
            continue;
        }
        BoundClip bound;
        bound.clip = clip;
        for (const ParameterCurve& curve : clip->ParameterCurves()) {
            // A -1 is stored too, so that entry i stays matched with curve i of the clip, which
            // Accumulate relies on.
            bound.parameterChannels.push_back(parameterChannel(*clip, curve.parameter));
        }
        for (const TransformCurve& curve : clip->TransformCurves()) {
            bound.transformChannels.push_back(transformChannel(*clip, curve));
        }
        for (const PropertyCurve& curve : clip->PropertyCurves()) {
            bound.propertyChannels.push_back(propertyChannel(*clip, curve));
        }
        clips_.push_back(std::move(bound));
    }
    RestoreUnused(oldTransforms, oldProperties);
    // values_ holds zeros until BeginFrame, so Apply must not run before it; sum_ and weight_ must
    // be zero when a layer starts.
    values_.assign(channels_.size(), 0.0f);
    sum_.assign(channels_.size(), 0.0f);
    weight_.assign(channels_.size(), 0.0f);
}

// Position and rotation are judged separately: an object that had both driven and now only its
// position gets its rotation back here. A single axis that lost its curve needs no care, because
// Apply writes the rest value for undriven axes of a vector that is still driven. Destroyed
// objects are skipped.
void AnimationBinding::RestoreUnused(const std::vector<TransformTarget>& oldTransforms,
                                     const std::vector<PropertyTarget>& oldProperties) {
    for (const TransformTarget& old : oldTransforms) {
        GameObject* object = old.object.Get();
        if (!object) {
            continue;
        }
        const auto now = std::find_if(transforms_.begin(), transforms_.end(),
                                      [&](const auto& t) { return t.object == old.object; });
        Transform& transform = object->GetTransform();
        const bool position = old.drivesPosition && (now == transforms_.end() || !now->drivesPosition);
        const bool euler = old.drivesEuler && (now == transforms_.end() || !now->drivesEuler);
        if (position) {
            transform.SetLocalPosition(old.restPosition);
        }
        if (euler) {
            transform.SetLocalEulerAngles(old.restEuler);
        }
    }
    for (const PropertyTarget& old : oldProperties) {
        if (!old.component) {
            continue;
        }
        const bool kept = std::any_of(properties_.begin(), properties_.end(), [&](const PropertyTarget& p) {
            return p.component == old.component && p.index == old.index;
        });
        if (!kept) {
            old.sink->SetAnimatedProperty(old.index, old.rest);
        }
    }
}

// The target lists are emptied before RestoreUnused runs, so it finds nothing still driven and
// restores every old target that is still alive.
void AnimationBinding::Clear() {
    std::vector<TransformTarget> oldTransforms = std::move(transforms_);
    std::vector<PropertyTarget> oldProperties = std::move(properties_);
    transforms_.clear();
    properties_.clear();
    channels_.clear();
    clips_.clear();
    values_.clear();
    sum_.clear();
    weight_.clear();
    RestoreUnused(oldTransforms, oldProperties);
}

int AnimationBinding::ClipIndex(const AnimationClip* clip) const {
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].clip == clip) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AnimationBinding::BeginFrame() {
    for (size_t c = 0; c < channels_.size(); ++c) {
        values_[c] = channels_[c].rest;
    }
}

// Adds one clip to the current layer. The clip's loop flag is not consulted here, so sampleTime
// has to be a position within the clip, as SampleTime returns it. A clipIndex of -1 is ignored,
// and the negated comparison rejects a NaN weight as well as zero and negative ones.
void AnimationBinding::Accumulate(int clipIndex, double sampleTime, float weight) {
    if (clipIndex < 0 || !(weight > 0.0f) || !std::isfinite(sampleTime)) {
        return;
    }
    const BoundClip& bound = clips_[static_cast<size_t>(clipIndex)];
    const float t = static_cast<float>(sampleTime);
    auto add = [&](int channel, const AnimationCurve& curve) {
        if (channel >= 0) {
            sum_[static_cast<size_t>(channel)] += weight * curve.Evaluate(t);
            weight_[static_cast<size_t>(channel)] += weight;
        }
    };
    const auto& parameters = bound.clip->ParameterCurves();
    for (size_t i = 0; i < parameters.size(); ++i) {
        add(bound.parameterChannels[i], parameters[i].curve);
    }
    const auto& transforms = bound.clip->TransformCurves();
    for (size_t i = 0; i < transforms.size(); ++i) {
        add(bound.transformChannels[i], transforms[i].curve);
    }
    const auto& properties = bound.clip->PropertyCurves();
    for (size_t i = 0; i < properties.size(); ++i) {
        add(bound.propertyChannels[i], properties[i].curve);
    }
}

// Averages the layer by its weights, then blends the average over the value from below. Clips at 4
// and 8 with weights 0.25 and 0.75 sum to 7 with total weight 1, so the average is 7; over a value
// of 3 with layerWeight 0.5 the result is 5. A total below 1 lowers the cover, not the average: a
// lone clip at weight 0.5 in a full layer moves the value halfway. Totals above 1 count as 1.
void AnimationBinding::EndLayer(float layerWeight) {
    for (size_t c = 0; c < channels_.size(); ++c) {
        const float w = weight_[c];
        if (w > 0.0f) {
            const float value = sum_[c] / w;
            const float cover = std::min(w, 1.0f) * layerWeight;
            values_[c] = cover >= 1.0f ? value : values_[c] + (value - values_[c]) * cover;
        }
        sum_[c] = 0.0f;
        weight_[c] = 0.0f;
    }
}

void AnimationBinding::Apply() {
    for (TransformTarget& target : transforms_) {
        GameObject* object = target.object.Get();
        if (!object) {
            continue;
        }
        Transform& transform = object->GetTransform();
        if (target.drivesPosition) {
            Vec3 position = target.restPosition;
            for (int a = 0; a < 3; ++a) {
                if (target.channel[a] >= 0) {
                    position[a] = values_[static_cast<size_t>(target.channel[a])];
                }
            }
            if (transform.GetLocalPosition() != position) {
                transform.SetLocalPosition(position);
            }
        }
        if (target.drivesEuler) {
            Vec3 euler = target.restEuler;
            for (int a = 0; a < 3; ++a) {
                if (target.channel[3 + a] >= 0) {
                    euler[a] = values_[static_cast<size_t>(target.channel[3 + a])];
                }
            }
            // Euler to rotation costs trigonometry: skip it while neither the pose nor the
            // transform (moved by code since) changed.
            if (!target.hasLast || euler != target.lastEuler ||
                transform.GetLocalRotation() != target.lastRotation) {
                transform.SetLocalRotation(math::FromEuler(euler));
                target.lastEuler = euler;
                // Read back instead of kept from FromEuler, so that next frame's comparison is
                // with what the transform actually returns.
                target.lastRotation = transform.GetLocalRotation();
                target.hasLast = true;
            }
        }
    }
    for (PropertyTarget& target : properties_) {
        if (target.component) {
            target.sink->SetAnimatedProperty(target.index, values_[static_cast<size_t>(target.channel)]);
        }
    }
}

} // namespace engine
