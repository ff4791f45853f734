#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
class AnimatedPropertySink;

// Connects the curves of a set of clips to what they drive below one root object (float
// parameters of the owner, local poses of children, component properties) and blends them:
// each frame starts from the rest values, every layer blends its clips over what the layers
// before it produced, by the layer's weight. A target that no clip of the current layer drives
// keeps the value from below. Rest values are taken when a target is first bound; targets that
// a new binding no longer drives get their rest values back. Everything is sized at Bind, so a
// frame allocates nothing.
class AnimationBinding {
public:
    struct ParameterSlot {
        int slot = -1; // the owner's float parameter, -1 when it has none of that name
        float defaultValue = 0.0f;
    };
    using ParameterLookup = std::function<ParameterSlot(std::string_view name)>;

    // `owner` names the binding in warnings (missing children, parameters, properties).
    void Bind(GameObject& root, std::span<const AnimationClip* const> clips, const ParameterLookup& lookup,
              std::string_view owner);
    // Gives every target its rest value back and forgets them.
    void Clear();

    int ClipIndex(const AnimationClip* clip) const;
    bool Empty() const { return channels_.empty(); }

    void BeginFrame();
    void Accumulate(int clipIndex, double sampleTime, float weight);
    void EndLayer(float layerWeight);
    // Writes the poses and properties of this frame.
    void Apply();
    // write(slot, value) for every driven float parameter.
    template <class F> void ForEachParameter(F&& write) const {
        for (size_t c = 0; c < channels_.size(); ++c) {
            if (channels_[c].kind == Kind::Parameter) {
                write(channels_[c].target, values_[c]);
            }
        }
    }

private:
    enum class Kind : uint8_t { Parameter, Transform, Property };
    struct Channel {
        Kind kind = Kind::Parameter;
        int target = -1; // parameter slot, transform target or property target
        int axis = 0;    // TransformChannel of a transform channel
        float rest = 0.0f;
    };
    struct TransformTarget {
        Ref<GameObject> object;
        Vec3 restPosition{0.0f};
        Vec3 restEuler{0.0f};
        int channel[6] = {-1, -1, -1, -1, -1, -1};
        bool drivesPosition = false;
        bool drivesEuler = false;
        Vec3 lastEuler{0.0f};
        Quat lastRotation{math::kIdentity};
        bool hasLast = false;
    };
    struct PropertyTarget {
        Ref<Component> component;
        AnimatedPropertySink* sink = nullptr;
        int index = -1;
        float rest = 0.0f;
        int channel = -1;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::vector<int> parameterChannels; // per curve, -1 unbound
        std::vector<int> transformChannels;
        std::vector<int> propertyChannels;
    };

    void RestoreUnused(const std::vector<TransformTarget>& oldTransforms,
                       const std::vector<PropertyTarget>& oldProperties);

    std::vector<Channel> channels_;
    std::vector<float> values_;
    std::vector<float> sum_;
    std::vector<float> weight_;
    std::vector<TransformTarget> transforms_;
    std::vector<PropertyTarget> properties_;
    std::vector<BoundClip> clips_;
};

} // namespace engine
