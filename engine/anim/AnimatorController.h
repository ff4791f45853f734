#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorStateBehaviour.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int32_t id = 0; // StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If/IfNot test a bool (or a set trigger); Greater/Less a float or int against the threshold;
// Equals/NotEqual an int.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1; // index into the graph's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1; // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f; // normalised time of the source; below 1 on a looping source: every loop
    float duration = 0.0f; // cross-fade, seconds
    float offset = 0.0f;   // normalised time at which the destination starts
    bool canTransitionToSelf = false; // from-any-state transitions only
};

using AnimatorStateBehaviourFactory = std::function<std::shared_ptr<AnimatorStateBehaviour>()>;

struct AnimatorState {
    std::string name;
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    std::shared_ptr<const AnimationClip> clip; // none: an empty state that drives nothing
    float speed = 1.0f;
    int speedParameter = -1; // float parameter index multiplying `speed`, or -1
    std::vector<AnimatorStateBehaviourFactory> behaviours;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int32_t nameHash = 0;
    float defaultWeight = 1.0f; // the first layer always counts fully
    std::vector<AnimatorState> states;
    int entryState = -1;
    std::vector<AnimatorTransition> anyStateTransitions; // checked before the state's own
};

// A state-machine graph: parameters with defaults, layers (later ones override earlier ones by
// their weight), states and transitions. Immutable once built (AnimatorControllerBuilder) and
// shared by every Animator that installs it; run-time values live in the Animator.
class AnimatorController {
public:
    const std::string& GetName() const { return name_; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }

    int FindParameter(int32_t id) const;
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    // By the state's name hash or its "<layer>.<state>" hash; -1 when the layer has none.
    int FindState(int layer, int32_t hash) const;

private:
    friend class AnimatorControllerBuilder;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::pair<int32_t, int>> parameterIndex_; // sorted by id
};

} // namespace engine
