/*
 * Records a chain of calls as pending layers, states and transitions that name each other by
 * string, then resolves those names into indices in Build. Setters act on the newest element of
 * the newest layer, so the order of calls decides what they change. Parameters sit in one list for
 * the whole graph and may be declared anywhere in the chain, because names are looked up only in
 * Build. Faults are logged and the faulty piece skipped, so the chain itself keeps going.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationHash.h"
#include "engine/core/EngineLog.h"

namespace engine {

namespace {

const char* ModeName(AnimatorConditionMode mode) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return "If";
    case AnimatorConditionMode::IfNot:
        return "IfNot";
    case AnimatorConditionMode::Greater:
        return "Greater";
    case AnimatorConditionMode::Less:
        return "Less";
    case AnimatorConditionMode::Equals:
        return "Equals";
    case AnimatorConditionMode::NotEqual:
        return "NotEqual";
    }
    return "?";
}

// Decides in Build whether a condition can be kept. IfNot is refused for a trigger, and Equals and
// NotEqual for a float; Greater and Less take either number type.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
        return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return type == AnimatorParameterType::Int;
    }
    return false;
}

// Filters NaN and both infinities ahead of the range limits in the setters: std::clamp would pass
// NaN through, and std::max would keep positive infinity.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(AnimatorParameter parameter) {
    // The id is derived from the name here, replacing whatever the caller's struct held. Two
    // parameters with the same id are both recorded; Build sorts out the clash.
    parameter.id = StringToHash(parameter.name);
    parameters_.push_back(std::move(parameter));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    return Parameter(std::move(p));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    return Parameter(std::move(p));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    return Parameter(std::move(p));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Trigger;
    return Parameter(std::move(p));
}

// Opens a default layer when the chain has none yet, so State or Transition may come first. The
// reference points into layers_ and lasts only until another layer is added.
AnimatorControllerBuilder::PendingLayer& AnimatorControllerBuilder::CurrentLayer() {
    if (layers_.empty()) {
        layers_.push_back({"Base Layer", 1.0f, {}, 0, {}});
    }
    return layers_.back();
}

// Returns null after logging when the layer has no state, and callers then leave the chain
// unchanged. The pointer is good only until the next state is added to the layer.
AnimatorControllerBuilder::PendingState* AnimatorControllerBuilder::CurrentState() {
    PendingLayer& layer = CurrentLayer();
    if (layer.states.empty()) {
        EngineLog::Error("animator graph \"{}\": a state setting comes before any State() in layer \"{}\"",
                         name_, layer.name);
        return nullptr;
    }
    return &layer.states.back();
}

// A non-empty transition list is not enough, since State() leaves earlier transitions in place.
// After Transition("Idle", "Walk").State("Run"), a Duration call is logged and ignored instead of
// changing Idle to Walk.
AnimatorControllerBuilder::PendingTransition* AnimatorControllerBuilder::CurrentTransition() {
    PendingLayer& layer = CurrentLayer();
    if (!transitionOpen_ || layer.transitions.empty()) {
        EngineLog::Error(
            "animator graph \"{}\": a transition setting comes before any Transition() in layer \"{}\"",
            name_, layer.name);
        return nullptr;
    }
    return &layer.transitions.back();
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Layer(std::string name, float weight) {
    // A weight of 1.5 becomes 1, -0.2 becomes 0 and NaN becomes 1. The entry index starts at 0,
    // the first state.
    layers_.push_back({std::move(name), std::clamp(Finite(weight, 1.0f), 0.0f, 1.0f), {}, 0, {}});
    transitionOpen_ = false;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string name,
                                                            std::shared_ptr<const AnimationClip> clip) {
    PendingState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    // Duplicate names are accepted at this point and dropped in Build, so positions in this list
    // can differ from those in the built layer.
    CurrentLayer().states.push_back(std::move(state));
    transitionOpen_ = false;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Entry() {
    PendingLayer& layer = CurrentLayer();
    // CurrentState reaches the same layer and adds nothing, so the reference taken above stays
    // valid. The index counts pending states, and a later Entry() in the same layer replaces it.
    if (CurrentState()) {
        layer.entry = static_cast<int>(layer.states.size()) - 1;
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Speed(float speed) {
    if (PendingState* state = CurrentState()) {
        // Only non-finite speeds are replaced; zero and negative values are kept as given.
        state->speed = Finite(speed, 1.0f);
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SpeedParameter(std::string floatParameter) {
    if (PendingState* state = CurrentState()) {
        state->speedParameter = std::move(floatParameter);
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Behaviour(AnimatorStateBehaviourFactory factory) {
    // An empty std::function is dropped here, because calling one throws; the lists handed to the
    // graph hold only callable factories.
    if (PendingState* state = CurrentState(); state && factory) {
        state->behaviours.push_back(std::move(factory));
    }
    return *this;
}

// Neither name is checked yet, so a transition may be written before the states it joins. It
// belongs to the layer current at this call and can reach only states of that layer.
AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    PendingTransition transition;
    transition.from = std::move(from);
    transition.to = std::move(to);
    CurrentLayer().transitions.push_back(std::move(transition));
    transitionOpen_ = true;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AnyState(std::string to) {
    // An empty source is the mark for any state, which Build tests with from.empty().
    return Transition({}, std::move(to));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Condition(std::string parameter,
                                                                AnimatorConditionMode mode, float threshold) {
    if (PendingTransition* transition = CurrentTransition()) {
        // Each call appends, so one transition can gather several conditions; Build keeps their
        // order and resolves the parameter names.
        transition->conditions.push_back({std::move(parameter), mode, threshold});
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::If(std::string parameter) {
    // The threshold is only a filler here, as a bool or trigger test compares with no number.
    return Condition(std::move(parameter), AnimatorConditionMode::If, 0.0f);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::IfNot(std::string parameter) {
    return Condition(std::move(parameter), AnimatorConditionMode::IfNot, 0.0f);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Greater(std::string parameter, float threshold) {
    return Condition(std::move(parameter), AnimatorConditionMode::Greater, threshold);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Less(std::string parameter, float threshold) {
    return Condition(std::move(parameter), AnimatorConditionMode::Less, threshold);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Equals(std::string parameter, int value) {
    // The integer travels in the shared float threshold, which is exact for every whole number up
    // to 16,777,216 in magnitude.
    return Condition(std::move(parameter), AnimatorConditionMode::Equals, static_cast<float>(value));
}
AnimatorControllerBuilder& AnimatorControllerBuilder::NotEqual(std::string parameter, int value) {
    return Condition(std::move(parameter), AnimatorConditionMode::NotEqual, static_cast<float>(value));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    if (PendingTransition* transition = CurrentTransition()) {
        // The flag must be set along with the time: exitTime already defaults to 1, and Build
        // looks at the flag to accept a transition that has no conditions.
        transition->settings.hasExitTime = true;
        transition->settings.exitTime = std::max(0.0f, Finite(normalizedTime, 1.0f));
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Duration(float seconds) {
    if (PendingTransition* transition = CurrentTransition()) {
        // Negative and non-finite durations both end up as 0.
        transition->settings.duration = std::max(0.0f, Finite(seconds, 0.0f));
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Offset(float normalizedTime) {
    if (PendingTransition* transition = CurrentTransition()) {
        // Only the lower end is limited, so an offset of 1.5 is stored as it is.
        transition->settings.offset = std::max(0.0f, Finite(normalizedTime, 0.0f));
    }
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::CanTransitionToSelf(bool can) {
    if (PendingTransition* transition = CurrentTransition()) {
        transition->settings.canTransitionToSelf = can;
    }
    return *this;
}

// Resolves in dependency order: parameters first, as states and conditions refer to them, then
// each layer's states, then its transitions. The pending data is copied and left intact, so
// another call builds a separate graph.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() const {
    auto graph = std::make_shared<AnimatorController>();
    graph->name_ = name_;

    for (const AnimatorParameter& parameter : parameters_) {
        // Compares ids, not names, because lookups by id could not tell two names with one hash
        // apart. The first declaration stays, and the message says whether the name or just the
        // hash is repeated.
        const auto clash = std::find_if(graph->parameters_.begin(), graph->parameters_.end(),
                                        [&](const AnimatorParameter& p) { return p.id == parameter.id; });
        if (clash != graph->parameters_.end()) {
            EngineLog::Error("animator graph \"{}\": parameter \"{}\" {}; left out", name_, parameter.name,
                             clash->name == parameter.name
                                 ? "is declared twice"
                                 : "has the same identifier as \"" + clash->name + "\"");
            continue;
        }
        // The index is taken before the push, so it equals the position the parameter is about to
        // get; skipped duplicates leave no gap.
        graph->parameterIndex_.emplace_back(parameter.id, static_cast<int>(graph->parameters_.size()));
        graph->parameters_.push_back(parameter);
    }
    // Must happen before the first FindParameter below, whose binary search relies on this order.
    // The ids are unique by now, so they alone decide it.
    std::sort(graph->parameterIndex_.begin(), graph->parameterIndex_.end());

    for (const PendingLayer& pendingLayer : layers_) {
        // Searches only the layers already built, so the first of two equal names wins and the
        // later one is dropped with all its states and transitions.
        if (graph->FindLayer(pendingLayer.name) >= 0) {
            EngineLog::Error("animator graph \"{}\": layer \"{}\" is declared twice; left out", name_,
                             pendingLayer.name);
            continue;
        }
        AnimatorLayer layer;
        layer.name = pendingLayer.name;
        layer.nameHash = StringToHash(layer.name);
        // The first layer gets full weight whatever the chain asked for: Layer("Base", 0.3f) at
        // the front is built with 1.
        layer.defaultWeight = graph->layers_.empty() ? 1.0f : pendingLayer.weight;

        // Entry as an index into the built states, whereas pendingLayer.entry counts the pending
        // ones, duplicates included.
        int entry = -1;
        for (size_t i = 0; i < pendingLayer.states.size(); ++i) {
            const PendingState& pending = pendingLayer.states[i];
            const bool duplicate =
                std::any_of(layer.states.begin(), layer.states.end(),
                            [&](const AnimatorState& s) { return s.name == pending.name; });
            if (duplicate) {
                EngineLog::Error(
                    "animator graph \"{}\": state \"{}\" is declared twice in layer \"{}\"; left out", name_,
                    pending.name, layer.name);
                continue;
            }
            AnimatorState state;
            state.name = pending.name;
            state.nameHash = StringToHash(state.name);
            // For state "Idle" in layer "Base Layer" this hashes "Base Layer.Idle", the second
            // form FindState accepts.
            state.fullPathHash = StringToHash(layer.name + "." + state.name);
            state.clip = pending.clip;
            state.speed = pending.speed;
            state.behaviours = pending.behaviours;
            if (!pending.speedParameter.empty()) {
                const int p = graph->FindParameter(pending.speedParameter);
                // The type test comes second because p is -1 on a miss and cannot index the list.
                // Either failure leaves speedParameter at -1 and keeps the state.
                if (p < 0 ||
                    graph->parameters_[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
                    EngineLog::Error(
                        "animator graph \"{}\": state \"{}\": speed parameter \"{}\" is not a float "
                        "parameter; the state runs at its own speed",
                        name_, state.name, pending.speedParameter);
                } else {
                    state.speedParameter = p;
                }
            }
            // With pending states Idle, Idle, Walk and Entry() on Walk, the pending index is 2;
            // the second Idle is dropped, so Walk is built at index 1 and entry becomes 1.
            if (static_cast<int>(i) == pendingLayer.entry) {
                entry = static_cast<int>(layer.states.size());
            }
            layer.states.push_back(std::move(state));
        }
        // If the marked state was itself a dropped duplicate, entry is still -1 and the first
        // state takes over. A layer without states gets -1.
        layer.entryState = entry >= 0 ? entry : (layer.states.empty() ? -1 : 0);

        for (const PendingTransition& pending : pendingLayer.transitions) {
            const std::string what =
                pending.from.empty() ? "transition from any state to \"" + pending.to + "\""
                                     : "transition from \"" + pending.from + "\" to \"" + pending.to + "\"";
            // Searches the states kept in this layer. The list no longer grows from here on, so
            // the returned indices stay right for the finished graph.
            auto findState = [&](const std::string& name) {
                for (size_t s = 0; s < layer.states.size(); ++s) {
                    if (layer.states[s].name == name) {
                        return static_cast<int>(s);
                    }
                }
                return -1;
            };
            const int from = pending.from.empty() ? -1 : findState(pending.from);
            const int to = findState(pending.to);
            // A from of -1 means either any state or an unknown name, and the empty test separates
            // them. Past this check, a negative from can only mean any state. When both names are
            // unknown, the message gives the target.
            if ((!pending.from.empty() && from < 0) || to < 0) {
                EngineLog::Error("animator graph \"{}\": layer \"{}\": {}: no state \"{}\"; left out", name_,
                                 layer.name, what, to < 0 ? pending.to : pending.from);
                continue;
            }
            // Brings over the timing and self-transition settings. Its condition list is still
            // empty, since the chain stores conditions by name in the pending transition.
            AnimatorTransition transition = pending.settings;
            transition.destination = to;
            bool valid = true;
            // One bad condition discards the whole transition, because keeping it without that
            // condition would let it fire when it was not meant to. The loop stops at the first
            // fault, so just one is logged.
            for (const PendingCondition& condition : pending.conditions) {
                const int p = graph->FindParameter(condition.parameter);
                if (p < 0) {
                    EngineLog::Error("animator graph \"{}\": layer \"{}\": {}: no parameter \"{}\"; left out",
                                     name_, layer.name, what, condition.parameter);
                    valid = false;
                    break;
                }
                if (!ModeFits(condition.mode, graph->parameters_[static_cast<size_t>(p)].type)) {
                    EngineLog::Error(
                        "animator graph \"{}\": layer \"{}\": {}: {} does not apply to parameter \"{}\"; "
                        "left out",
                        name_, layer.name, what, ModeName(condition.mode), condition.parameter);
                    valid = false;
                    break;
                }
                transition.conditions.push_back({p, condition.mode, condition.threshold});
            }
            // Testing valid first avoids a second message for a transition whose first condition
            // already failed and left the list empty.
            if (valid && transition.conditions.empty() && !transition.hasExitTime) {
                EngineLog::Error(
                    "animator graph \"{}\": layer \"{}\": {} has neither a condition nor an exit time; "
                    "left out",
                    name_, layer.name, what);
                valid = false;
            }
            if (!valid) {
                continue;
            }
            // Any-state transitions go to a list on the layer, the others to their source state;
            // both keep the order of the chain.
            if (from < 0) {
                layer.anyStateTransitions.push_back(std::move(transition));
            } else {
                layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(transition));
            }
        }
        // A layer without states is added too, so later layers keep their place in the order.
        graph->layers_.push_back(std::move(layer));
    }
    return graph;
}

} // namespace engine
