#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Writes a graph in C++, one chain of calls. Each call refers to what the chain opened last:
// State, Entry, Speed, SpeedParameter and Behaviour to the last State; If … Offset to the last
// Transition or AnyState; State and AnyState to the last Layer.
//
//   auto graph = AnimatorControllerBuilder("Rifle")
//       .Bool("Aim").Float("Aiming").Trigger("Fire")
//       .Layer("Base Layer")
//           .State("Idle", idle)
//           .State("Walk", walk).SpeedParameter("Play Rate Locomotion")
//           .Transition("Idle", "Walk").Greater("Movement", 0.1f).Duration(0.15f)
//       .Layer("Layer Overlay")
//           .State("Default")
//           .State("Fire", fire).Behaviour<MuzzleSound>([](MuzzleSound& b) { b.volume = 0.8f; })
//           .Transition("Fire", "Default").ExitTime(1.0f).Duration(0.05f)
//       .Build();
//
// A layer's entry state is its first state unless Entry() marks another. Build checks the
// graph and logs each fault as an error naming the graph (a name used twice, a transition to a
// state or on a parameter that does not exist, a condition of the wrong kind, a transition with
// neither condition nor exit time, which would fire every frame); the faulty piece is left out
// and the rest of the graph works.
class AnimatorControllerBuilder {
public:
    explicit AnimatorControllerBuilder(std::string name);

    AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0.0f);
    AnimatorControllerBuilder& Int(std::string name, int defaultValue = 0);
    AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& Trigger(std::string name);

    AnimatorControllerBuilder& Layer(std::string name, float weight = 1.0f);
    AnimatorControllerBuilder& State(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorControllerBuilder& Entry();
    AnimatorControllerBuilder& Speed(float speed);
    AnimatorControllerBuilder& SpeedParameter(std::string floatParameter);
    AnimatorControllerBuilder& Behaviour(AnimatorStateBehaviourFactory factory);
    template <class T> AnimatorControllerBuilder& Behaviour() {
        static_assert(std::is_base_of_v<AnimatorStateBehaviour, T>);
        return Behaviour(AnimatorStateBehaviourFactory([] { return std::make_shared<T>(); }));
    }
    // `configure(T&)` writes each new instance's settings.
    template <class T, class Configure> AnimatorControllerBuilder& Behaviour(Configure configure) {
        static_assert(std::is_base_of_v<AnimatorStateBehaviour, T>);
        return Behaviour(AnimatorStateBehaviourFactory([configure] {
            auto behaviour = std::make_shared<T>();
            configure(*behaviour);
            return behaviour;
        }));
    }

    AnimatorControllerBuilder& Transition(std::string from, std::string to);
    AnimatorControllerBuilder& AnyState(std::string to);
    AnimatorControllerBuilder& If(std::string parameter);    // bool true, or trigger set
    AnimatorControllerBuilder& IfNot(std::string parameter); // bool false
    AnimatorControllerBuilder& Greater(std::string parameter, float threshold);
    AnimatorControllerBuilder& Less(std::string parameter, float threshold);
    AnimatorControllerBuilder& Equals(std::string parameter, int value);
    AnimatorControllerBuilder& NotEqual(std::string parameter, int value);
    AnimatorControllerBuilder& ExitTime(float normalizedTime);
    AnimatorControllerBuilder& Duration(float seconds);
    AnimatorControllerBuilder& Offset(float normalizedTime);
    AnimatorControllerBuilder& CanTransitionToSelf(bool can = true);

    std::shared_ptr<const AnimatorController> Build() const;

private:
    struct PendingCondition {
        std::string parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct PendingTransition {
        std::string from; // empty: from any state
        std::string to;
        std::vector<PendingCondition> conditions;
        AnimatorTransition settings;
    };
    struct PendingState {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
        std::string speedParameter;
        std::vector<AnimatorStateBehaviourFactory> behaviours;
    };
    struct PendingLayer {
        std::string name;
        float weight = 1.0f;
        std::vector<PendingState> states;
        int entry = 0;
        std::vector<PendingTransition> transitions;
    };

    AnimatorControllerBuilder& Parameter(AnimatorParameter parameter);
    AnimatorControllerBuilder& Condition(std::string parameter, AnimatorConditionMode mode, float threshold);
    PendingLayer& CurrentLayer();
    PendingState* CurrentState();
    PendingTransition* CurrentTransition();

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<PendingLayer> layers_;
    bool transitionOpen_ = false; // the chain's last opener was a transition, not a state
};

} // namespace engine
