#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationHash.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorOverrideSet.h"
#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 0.0f;
};

// Runs a state-machine graph (AnimatorController) on its object: parameter values, the playing
// state of every layer, cross-fades, transitions, clip events, state behaviours and the pose the
// clips give the object's children. The graph is shared; everything here is this object's own.
//
// Names and identifiers: every call that takes a name has a twin that takes StringToHash(name);
// game code keeps the identifiers in a table. Asking for a parameter, state or layer the graph
// lacks, or for a parameter of another kind, does nothing (getters give 0 / false) and logs one
// warning per animator and name.
//
// Timing: Play and CrossFade take effect at once for the queries; the pose, the clip events and
// the state behaviours follow in the frame's animation update (see AnimationSystem).
class Animator final : public AnimatedComponent {
public:
    // Play/CrossFade time meaning "start at 0, unless the state is already the layer's current
    // state and still running (looping, or short of its end), which then just goes on".
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    // Up to this many states blend on one layer (a fade interrupted by another keeps the older
    // ones fading out); the faintest is dropped beyond it.
    static constexpr int kMaxPlaybacksPerLayer = 4;

    static constexpr int32_t StringToHash(std::string_view name) { return engine::StringToHash(name); }

    // Installs a graph (none: stop animating and give the driven children their rest pose);
    // installing the graph that is already installed changes nothing.
    // Parameters that the old and the new graph both have, with the same name and kind, keep
    // their values (and damping); the others start at the new graph's defaults. Layer weights
    // start at the new graph's; every layer starts in its entry state, from time 0, and the
    // entry states' behaviours run in the next animation update. Playback speed is kept.
    void SetController(std::shared_ptr<const AnimatorController> graph);
    // Installs the set's base graph with its clips replaced (same rules as SetController; the
    // set already installed changes nothing).
    void SetOverrideSet(std::shared_ptr<const AnimatorOverrideSet> overrides);
    const std::shared_ptr<const AnimatorController>& GetController() const { return graph_; }
    const std::shared_ptr<const AnimatorOverrideSet>& GetOverrideSet() const { return overrides_; }
    bool HasController() const { return graph_ != nullptr; }
    // Binds the clips' targets again (children added or renamed since the graph was installed).
    // Happens by itself on install and on activation.
    void Rebind();

    // Parameters.
    bool HasParameter(int32_t id) const;
    bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
    float GetFloat(int32_t id) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(int32_t id, float value);
    void SetFloat(std::string_view name, float value);
    // Moves the parameter toward `value` with critically damped smoothing that takes about
    // `dampTime` seconds; call it every frame with the frame time. The parameter keeps its
    // velocity between calls, and the result does not depend on how the time is cut into
    // frames. dampTime <= 0 sets the value at once.
    void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    int GetInteger(int32_t id) const;
    int GetInteger(std::string_view name) const;
    void SetInteger(int32_t id, int value);
    void SetInteger(std::string_view name, int value);
    // A trigger reads as a bool: true while set.
    bool GetBool(int32_t id) const;
    bool GetBool(std::string_view name) const;
    void SetBool(int32_t id, bool value);
    void SetBool(std::string_view name, bool value);
    // Stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(int32_t id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);

    // Layers.
    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const; // -1 when absent
    std::string_view GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight); // clamped to 0..1; the first layer always counts fully

    // States. `layer` -1: the first layer that has the state. `normalizedTime`: where the state
    // starts, as a fraction of its length (kKeepTime: see there).
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from what the layer plays to the state over `normalizedDuration` times the target
    // state's length (a fraction of its clip's length, in seconds of clip time).
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTime = kKeepTime);
    void CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1,
                              float normalizedTime = kKeepTime);
    bool HasState(int layer, int32_t stateHash) const;

    // The layer's current state: during a cross-fade the one it is leaving.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The state a running cross-fade leads to (not valid otherwise).
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Name of the current state ("" without one).
    const std::string& GetCurrentStateName(int layer) const;
    // The clip of the current (or next) state with the weight it has in the layer's blend; empty
    // for a state without a clip.
    std::vector<AnimatorClipInfo> GetCurrentClipInfo(int layer) const;
    // The current state's clip without building a list (none for a state without one).
    const AnimationClip* GetCurrentClip(int layer) const;
    std::vector<AnimatorClipInfo> GetNextClipInfo(int layer) const;

    // This animator's own instance of a behaviour of type T (the first one, in layer and state
    // order), or none.
    template <class T> T* GetBehaviour() const {
        for (const auto& layer : layers_) {
            for (const auto& state : layer.behaviours) {
                for (const auto& behaviour : state) {
                    if (auto* typed = dynamic_cast<T*>(behaviour.get())) {
                        return typed;
                    }
                }
            }
        }
        return nullptr;
    }

    // Whether a clip event of this name can still be raised: it lies ahead in a state that a
    // layer plays (or fades in or out), or in the clip of a state that a layer's transitions can
    // still lead to, whatever their conditions. False without a graph. Game code ends an action
    // on this when its end event can no longer come (another graph installed, its state replaced
    // by another or missing from the graph). Allocates nothing.
    bool CanStillRaise(int32_t eventHash) const;
    bool CanStillRaise(std::string_view eventName) const { return CanStillRaise(StringToHash(eventName)); }

    // Playback speed of every layer (1 normal, 0 frozen; negative runs backwards).
    float GetSpeed() const { return speed_; }
    void SetSpeed(float speed);

protected:
    void Animate(float deltaSeconds, std::vector<AnimationCallback>& callbacks) override;
    void DeliverStateEnter(const AnimationCallback& callback) override;
    void OnAnimatedActivate() override { Rebind(); }

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f; // of the damped float
    };
    struct Playback {
        int state = -1;
        double time = 0.0; // seconds of clip time since the state started (not wrapped)
        double previousTime = 0.0;
        float weight = 0.0f;
        float startWeight = 0.0f; // weight when the running fade began
        bool entered = false;     // its enter behaviours are queued
        bool started = false;     // had its first update (events at its start fire then)
    };
    struct Layer {
        // playbacks[0] is the current state; during a fade the last one is the next state and
        // those between are older states still fading out.
        std::array<Playback, kMaxPlaybacksPerLayer> playbacks;
        int count = 0;
        bool fading = false;
        float fadeDuration = 0.0f; // seconds
        float fadeElapsed = 0.0f;
        float weight = 1.0f;
        std::vector<std::vector<std::shared_ptr<AnimatorStateBehaviour>>> behaviours; // per state
    };

    void Install(std::shared_ptr<const AnimatorController> graph,
                 std::shared_ptr<const AnimatorOverrideSet> overrides);
    void IndexReachableEvents();
    bool EventAhead(int layer, const Playback& playback, int32_t eventHash) const;
    // `name` (may be empty) only words the warnings.
    int Slot(int32_t id, std::string_view name, AnimatorParameterType type) const;
    int ResolveLayer(int32_t stateHash, std::string_view name, int layer, int& state) const;
    void PlayResolved(int32_t stateHash, std::string_view name, int layer, float normalizedTime,
                      float fadeSeconds, bool fadeIsNormalized);
    void QueueEnter(int layer, const Playback& playback, std::vector<AnimationCallback>& callbacks) const;
    float NormalizedTimeOf(int layer, const Playback& playback, double time) const;
    void StartState(int layer, int state, float normalizedTime, float fadeSeconds);
    const std::shared_ptr<const AnimationClip>& ClipOf(int layer, int state) const;
    float LengthOf(int layer, int state) const;
    float RateOf(int layer, int state) const;
    AnimatorStateInfo InfoOf(int layer, const Playback& playback) const;
    bool Passes(const AnimatorTransition& transition, const Playback& source, int layer) const;
    void Warn(int32_t key, const std::string& message) const;
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> graph_;
    std::shared_ptr<const AnimatorOverrideSet> overrides_;
    std::vector<Value> values_;
    std::vector<Layer> layers_;
    std::vector<std::vector<std::shared_ptr<const AnimationClip>>>
        clips_;                                  // per layer and state, after overrides
    std::vector<std::vector<int>> clipBindings_; // the same, as binding indices
    // Per layer and state: the event names (hashes, sorted) of the clips of every state its
    // transitions and the layer's any-state transitions can lead to, in one step or more.
    std::vector<std::vector<std::vector<int32_t>>> reachableEvents_;
    AnimationBinding binding_;
    float speed_ = 1.0f;
    mutable std::vector<int32_t> warned_;
};

} // namespace engine
