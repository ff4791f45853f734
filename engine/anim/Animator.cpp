#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Exact solution of a critically damped spring over `dt`: the same total time gives the same
// result however it is cut into frames (for a target that holds still).
float CriticallyDamped(float current, float target, float& velocity, float dampTime, float dt) {
    const double omega = 2.0 / dampTime;
    const double decay = std::exp(-omega * dt);
    const double offset = static_cast<double>(current) - target;
    const double drift = (velocity + omega * offset) * dt;
    const double nextVelocity = (velocity - omega * drift) * decay;
    double result = target + (offset + drift) * decay;
    // A velocity left over from an earlier target can carry it past this one: stop there.
    if ((offset < 0.0) == (result > target) && offset != 0.0) {
        result = target;
        velocity = 0.0f;
        return static_cast<float>(result);
    }
    velocity = static_cast<float>(nextVelocity);
    return static_cast<float>(result);
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

const std::string kNoName;

} // namespace

// ---------------------------------------------------------------------------------------------
// Installing a graph

void Animator::SetController(std::shared_ptr<const AnimatorController> graph) {
    // The same graph again (a weapon change that keeps the weapon) must not cut short the
    // states that were just played on it.
    if (graph == graph_ && !overrides_) {
        return;
    }
    Install(std::move(graph), nullptr);
}

void Animator::SetOverrideSet(std::shared_ptr<const AnimatorOverrideSet> overrides) {
    if (overrides && overrides == overrides_) {
        return;
    }
    auto base = overrides ? overrides->GetBase() : nullptr;
    Install(std::move(base), std::move(overrides));
}

void Animator::Install(std::shared_ptr<const AnimatorController> graph,
                       std::shared_ptr<const AnimatorOverrideSet> overrides) {
    const std::shared_ptr<const AnimatorController> oldGraph = std::move(graph_);
    const std::vector<Value> oldValues = std::move(values_);
    graph_ = std::move(graph);
    overrides_ = graph_ ? std::move(overrides) : nullptr;
    values_.clear();
    layers_.clear();
    clips_.clear();
    warned_.clear();

    if (graph_) {
        for (const AnimatorParameter& parameter : graph_->Parameters()) {
            Value value;
            value.f = parameter.defaultFloat;
            value.i = parameter.defaultInt;
            value.b = parameter.defaultBool;
            if (oldGraph) {
                const int old = oldGraph->FindParameter(parameter.id);
                if (old >= 0 && oldGraph->Parameters()[static_cast<size_t>(old)].type == parameter.type &&
                    oldGraph->Parameters()[static_cast<size_t>(old)].name == parameter.name) {
                    value = oldValues[static_cast<size_t>(old)];
                }
            }
            values_.push_back(value);
        }
        const auto& graphLayers = graph_->Layers();
        layers_.resize(graphLayers.size());
        clips_.resize(graphLayers.size());
        for (size_t l = 0; l < graphLayers.size(); ++l) {
            const AnimatorLayer& source = graphLayers[l];
            Layer& layer = layers_[l];
            layer.weight = source.defaultWeight;
            layer.behaviours.resize(source.states.size());
            for (size_t s = 0; s < source.states.size(); ++s) {
                for (const auto& factory : source.states[s].behaviours) {
                    if (auto behaviour = factory()) {
                        layer.behaviours[s].push_back(std::move(behaviour));
                    }
                }
                clips_[l].push_back(overrides_ ? overrides_->Resolve(source.states[s].clip)
                                               : source.states[s].clip);
            }
            if (source.entryState >= 0) {
                layer.playbacks[0] = Playback{source.entryState, 0.0, 0.0, 1.0f, 1.0f, false, false};
                layer.count = 1;
            }
        }
        if (overrides_) {
            for (const auto& [original, clip] : overrides_->Replacements()) {
                bool used = false;
                for (const AnimatorLayer& layer : graphLayers) {
                    for (const AnimatorState& state : layer.states) {
                        used = used || (state.clip && state.clip->GetName() == original);
                    }
                }
                if (!used) {
                    EngineLog::Warning(
                        "{}: override set \"{}\" replaces clip \"{}\", which graph \"{}\" does not use",
                        Describe(), overrides_->GetName(), original, graph_->GetName());
                }
            }
        }
    }
    IndexReachableEvents();
    Rebind();
}

void Animator::IndexReachableEvents() {
    reachableEvents_.clear();
    if (!graph_) {
        return;
    }
    const auto& graphLayers = graph_->Layers();
    reachableEvents_.resize(graphLayers.size());
    std::vector<char> seen;
    std::vector<int> pending;
    for (size_t l = 0; l < graphLayers.size(); ++l) {
        const AnimatorLayer& layer = graphLayers[l];
        const size_t count = layer.states.size();
        reachableEvents_[l].resize(count);
        auto follow = [&](const std::vector<AnimatorTransition>& transitions) {
            for (const AnimatorTransition& transition : transitions) {
                const int d = transition.destination;
                if (d >= 0 && static_cast<size_t>(d) < count && !seen[static_cast<size_t>(d)]) {
                    seen[static_cast<size_t>(d)] = 1;
                    pending.push_back(d);
                }
            }
        };
        for (size_t s = 0; s < count; ++s) {
            seen.assign(count, 0);
            pending.clear();
            // An any-state transition can fire from wherever the layer is.
            follow(layer.anyStateTransitions);
            follow(layer.states[s].transitions);
            std::vector<int32_t>& events = reachableEvents_[l][s];
            while (!pending.empty()) {
                const int state = pending.back();
                pending.pop_back();
                if (const auto& clip = clips_[l][static_cast<size_t>(state)]) {
                    for (const AnimationEvent& event : clip->Events()) {
                        events.push_back(event.nameHash);
                    }
                }
                follow(layer.states[static_cast<size_t>(state)].transitions);
            }
            std::sort(events.begin(), events.end());
            events.erase(std::unique(events.begin(), events.end()), events.end());
        }
    }
}

bool Animator::EventAhead(int layer, const Playback& playback, int32_t eventHash) const {
    const auto& clip = ClipOf(layer, playback.state);
    if (!clip) {
        return false;
    }
    const bool backward = speed_ * RateOf(layer, playback.state) < 0.0f;
    for (const AnimationEvent& event : clip->Events()) {
        if (event.nameHash != eventHash) {
            continue;
        }
        if (clip->IsLooping() && clip->GetLength() > 0.0f) {
            return true; // met again on the next loop
        }
        // Matches ForEachEventCrossed: the first update includes the start time.
        const double t = playback.time;
        const double e = event.time;
        if (backward ? (e < t || (!playback.started && e <= t)) : (e > t || (!playback.started && e >= t))) {
            return true;
        }
    }
    return false;
}

bool Animator::CanStillRaise(int32_t eventHash) const {
    if (!graph_) {
        return false;
    }
    for (int l = 0; l < GetLayerCount(); ++l) {
        const Layer& layer = layers_[static_cast<size_t>(l)];
        for (int i = 0; i < layer.count; ++i) {
            if (EventAhead(l, layer.playbacks[static_cast<size_t>(i)], eventHash)) {
                return true;
            }
        }
        if (layer.count == 0) {
            continue;
        }
        // Transitions leave from the state a running fade leads to.
        const int from = layer.playbacks[static_cast<size_t>(layer.fading ? layer.count - 1 : 0)].state;
        const auto& reachable = reachableEvents_[static_cast<size_t>(l)][static_cast<size_t>(from)];
        if (std::binary_search(reachable.begin(), reachable.end(), eventHash)) {
            return true;
        }
    }
    return false;
}

void Animator::Rebind() {
    clipBindings_.clear();
    if (!graph_) {
        binding_.Clear();
        return;
    }
    std::vector<const AnimationClip*> clips;
    for (const auto& layer : clips_) {
        for (const auto& clip : layer) {
            if (clip) {
                clips.push_back(clip.get());
            }
        }
    }
    const AnimatorController& graph = *graph_;
    binding_.Bind(
        GetGameObject(), clips,
        [&graph](std::string_view name) {
            const int p = graph.FindParameter(name);
            if (p < 0 || graph.Parameters()[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
                return AnimationBinding::ParameterSlot{};
            }
            return AnimationBinding::ParameterSlot{p,
                                                   graph.Parameters()[static_cast<size_t>(p)].defaultFloat};
        },
        Describe());
    clipBindings_.resize(clips_.size());
    for (size_t l = 0; l < clips_.size(); ++l) {
        for (const auto& clip : clips_[l]) {
            clipBindings_[l].push_back(clip ? binding_.ClipIndex(clip.get()) : -1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

std::string Animator::Describe() const {
    std::string text = "Animator on \"" + GetGameObject().GetName() + "\"";
    if (graph_) {
        text += " (graph \"" + graph_->GetName() + "\")";
    }
    return text;
}

void Animator::Warn(int32_t key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) {
        return;
    }
    warned_.push_back(key);
    EngineLog::Warning("{}: {}", Describe(), message);
}

int Animator::Slot(int32_t id, std::string_view name, AnimatorParameterType type) const {
    // Words for a warning, built only when one is due: lookups run every frame.
    auto label = [&] {
        return name.empty() ? fmt::format("with identifier {}", id) : fmt::format("\"{}\"", name);
    };
    if (!graph_) {
        Warn(0, "no graph is installed; parameters and states are ignored");
        return -1;
    }
    const int slot = graph_->FindParameter(id);
    if (slot < 0) {
        Warn(id, fmt::format("no parameter {}", label()));
        return -1;
    }
    const AnimatorParameterType actual = graph_->Parameters()[static_cast<size_t>(slot)].type;
    const bool fits =
        actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!fits) {
        Warn(id, fmt::format("parameter {} is a {}, not a {}", label(), TypeName(actual), TypeName(type)));
        return -1;
    }
    return slot;
}

bool Animator::HasParameter(int32_t id) const {
    return graph_ && graph_->FindParameter(id) >= 0;
}

float Animator::GetFloat(int32_t id) const {
    const int slot = Slot(id, {}, AnimatorParameterType::Float);
    return slot < 0 ? 0.0f : values_[static_cast<size_t>(slot)].f;
}
float Animator::GetFloat(std::string_view name) const {
    const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Float);
    return slot < 0 ? 0.0f : values_[static_cast<size_t>(slot)].f;
}

void Animator::SetFloat(int32_t id, float value) {
    if (const int slot = Slot(id, {}, AnimatorParameterType::Float); slot >= 0) {
        values_[static_cast<size_t>(slot)].f = value;
        values_[static_cast<size_t>(slot)].velocity = 0.0f;
    }
}
void Animator::SetFloat(std::string_view name, float value) {
    if (const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Float); slot >= 0) {
        values_[static_cast<size_t>(slot)].f = value;
        values_[static_cast<size_t>(slot)].velocity = 0.0f;
    }
}

void Animator::SetFloat(int32_t id, float value, float dampTime, float deltaTime) {
    const int slot = Slot(id, {}, AnimatorParameterType::Float);
    if (slot < 0) {
        return;
    }
    Value& v = values_[static_cast<size_t>(slot)];
    if (!(dampTime > 0.0f)) {
        v.f = value;
        v.velocity = 0.0f;
    } else if (deltaTime > 0.0f && std::isfinite(value)) {
        v.f = CriticallyDamped(v.f, value, v.velocity, dampTime, deltaTime);
    }
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (Slot(StringToHash(name), name, AnimatorParameterType::Float) >= 0) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
}

int Animator::GetInteger(int32_t id) const {
    const int slot = Slot(id, {}, AnimatorParameterType::Int);
    return slot < 0 ? 0 : values_[static_cast<size_t>(slot)].i;
}
int Animator::GetInteger(std::string_view name) const {
    const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Int);
    return slot < 0 ? 0 : values_[static_cast<size_t>(slot)].i;
}
void Animator::SetInteger(int32_t id, int value) {
    if (const int slot = Slot(id, {}, AnimatorParameterType::Int); slot >= 0) {
        values_[static_cast<size_t>(slot)].i = value;
    }
}
void Animator::SetInteger(std::string_view name, int value) {
    if (const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Int); slot >= 0) {
        values_[static_cast<size_t>(slot)].i = value;
    }
}

bool Animator::GetBool(int32_t id) const {
    const int slot = Slot(id, {}, AnimatorParameterType::Bool);
    return slot >= 0 && values_[static_cast<size_t>(slot)].b;
}
bool Animator::GetBool(std::string_view name) const {
    const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Bool);
    return slot >= 0 && values_[static_cast<size_t>(slot)].b;
}
void Animator::SetBool(int32_t id, bool value) {
    if (const int slot = Slot(id, {}, AnimatorParameterType::Bool); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = value;
    }
}
void Animator::SetBool(std::string_view name, bool value) {
    if (const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Bool); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = value;
    }
}

void Animator::SetTrigger(int32_t id) {
    if (const int slot = Slot(id, {}, AnimatorParameterType::Trigger); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = true;
    }
}
void Animator::SetTrigger(std::string_view name) {
    if (const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Trigger); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = true;
    }
}
void Animator::ResetTrigger(int32_t id) {
    if (const int slot = Slot(id, {}, AnimatorParameterType::Trigger); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = false;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (const int slot = Slot(StringToHash(name), name, AnimatorParameterType::Trigger); slot >= 0) {
        values_[static_cast<size_t>(slot)].b = false;
    }
}

void Animator::SetSpeed(float speed) {
    speed_ = std::isfinite(speed) ? speed : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Layers and states

int Animator::GetLayerIndex(std::string_view name) const {
    return graph_ ? graph_->FindLayer(name) : -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    if (!graph_ || layer < 0 || layer >= GetLayerCount()) {
        return {};
    }
    return graph_->Layers()[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= GetLayerCount()) {
        return 0.0f;
    }
    return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= GetLayerCount()) {
        Warn(StringToHash("layer") ^ layer, fmt::format("no layer {}", layer));
        return;
    }
    layers_[static_cast<size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 1.0f;
}

const std::shared_ptr<const AnimationClip>& Animator::ClipOf(int layer, int state) const {
    return clips_[static_cast<size_t>(layer)][static_cast<size_t>(state)];
}

float Animator::LengthOf(int layer, int state) const {
    const auto& clip = ClipOf(layer, state);
    return clip ? clip->GetLength() : 1.0f;
}

float Animator::RateOf(int layer, int state) const {
    const AnimatorState& s = graph_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    const float rate =
        s.speedParameter >= 0 ? s.speed * values_[static_cast<size_t>(s.speedParameter)].f : s.speed;
    // A speed parameter is game data: a NaN or infinite one holds the state instead of
    // poisoning its time (curves cannot be sampled at NaN).
    return std::isfinite(rate) ? rate : 0.0f;
}

float Animator::NormalizedTimeOf(int layer, const Playback& playback, double time) const {
    const float length = LengthOf(layer, playback.state);
    if (length <= 1e-6f) {
        return playback.started ? 1.0f : 0.0f; // an instant clip is over once it has run
    }
    return static_cast<float>(time / length);
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playback& playback) const {
    const AnimatorState& state =
        graph_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(playback.state)];
    AnimatorStateInfo info;
    info.valid = true;
    info.shortNameHash = state.nameHash;
    info.fullPathHash = state.fullPathHash;
    info.normalizedTime = NormalizedTimeOf(layer, playback, playback.time);
    info.length = LengthOf(layer, playback.state);
    info.speed = RateOf(layer, playback.state);
    const auto& clip = ClipOf(layer, playback.state);
    info.loop = clip && clip->IsLooping();
    return info;
}

int Animator::ResolveLayer(int32_t stateHash, std::string_view name, int layer, int& state) const {
    auto label = [&] {
        return name.empty() ? fmt::format("with identifier {}", stateHash) : fmt::format("\"{}\"", name);
    };
    if (!graph_) {
        Warn(0, "no graph is installed; parameters and states are ignored");
        return -1;
    }
    if (layer == -1) {
        for (int l = 0; l < GetLayerCount(); ++l) {
            if ((state = graph_->FindState(l, stateHash)) >= 0) {
                return l;
            }
        }
        Warn(stateHash, fmt::format("no state {} in any layer", label()));
        return -1;
    }
    if (layer < 0 || layer >= GetLayerCount()) {
        Warn(stateHash ^ (layer + 1), fmt::format("no layer {} to play state {} on", layer, label()));
        return -1;
    }
    if ((state = graph_->FindState(layer, stateHash)) < 0) {
        Warn(stateHash ^ (layer + 1), fmt::format("no state {} in layer \"{}\"", label(),
                                                  graph_->Layers()[static_cast<size_t>(layer)].name));
        return -1;
    }
    return layer;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    return graph_ && graph_->FindState(layer, stateHash) >= 0;
}

void Animator::PlayResolved(int32_t stateHash, std::string_view name, int layer, float normalizedTime,
                            float fadeSeconds, bool fadeIsNormalized) {
    int state = -1;
    const int l = ResolveLayer(stateHash, name, layer, state);
    if (l < 0) {
        return;
    }
    const Layer& target = layers_[static_cast<size_t>(l)];
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        // Still running means looping or not yet at its end: a finished one-shot starts over.
        if (!target.fading && target.count > 0 && target.playbacks[0].state == state) {
            const Playback& current = target.playbacks[0];
            const auto& clip = ClipOf(l, state);
            if ((clip && clip->IsLooping()) || NormalizedTimeOf(l, current, current.time) < 1.0f) {
                return;
            }
        }
        normalizedTime = 0.0f;
    }
    if (!std::isfinite(normalizedTime)) {
        normalizedTime = 0.0f;
    }
    if (!std::isfinite(fadeSeconds) || fadeSeconds < 0.0f) {
        fadeSeconds = 0.0f;
    }
    if (fadeIsNormalized) {
        fadeSeconds *= LengthOf(l, state);
    }
    StartState(l, state, normalizedTime, fadeSeconds);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    PlayResolved(StringToHash(state), state, layer, normalizedTime, 0.0f, false);
}
void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    PlayResolved(stateHash, {}, layer, normalizedTime, 0.0f, false);
}
void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    PlayResolved(StringToHash(state), state, layer, normalizedTime, normalizedDuration, true);
}
void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedTime) {
    PlayResolved(stateHash, {}, layer, normalizedTime, normalizedDuration, true);
}
void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
    PlayResolved(StringToHash(state), state, layer, normalizedTime, seconds, false);
}
void Animator::CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer, float normalizedTime) {
    PlayResolved(stateHash, {}, layer, normalizedTime, seconds, false);
}

void Animator::StartState(int layerIndex, int state, float normalizedTime, float fadeSeconds) {
    Layer& layer = layers_[static_cast<size_t>(layerIndex)];
    const double start = static_cast<double>(normalizedTime) * LengthOf(layerIndex, state);
    Playback fresh{state, start, start, 0.0f, 0.0f, false, false};
    if (fadeSeconds <= 0.0f || layer.count == 0) {
        fresh.weight = 1.0f;
        layer.playbacks[0] = fresh;
        layer.count = 1;
        layer.fading = false;
        return;
    }
    if (layer.count == kMaxPlaybacksPerLayer) {
        // Full: the faintest of the older ones goes (their weights are renormalised below).
        int faintest = 0;
        for (int i = 1; i < layer.count; ++i) {
            if (layer.playbacks[static_cast<size_t>(i)].weight <
                layer.playbacks[static_cast<size_t>(faintest)].weight) {
                faintest = i;
            }
        }
        for (int i = faintest; i + 1 < layer.count; ++i) {
            layer.playbacks[static_cast<size_t>(i)] = layer.playbacks[static_cast<size_t>(i + 1)];
        }
        --layer.count;
    }
    float total = 0.0f;
    for (int i = 0; i < layer.count; ++i) {
        total += layer.playbacks[static_cast<size_t>(i)].weight;
    }
    for (int i = 0; i < layer.count; ++i) {
        Playback& p = layer.playbacks[static_cast<size_t>(i)];
        p.startWeight = total > 0.0f ? p.weight / total : 1.0f / static_cast<float>(layer.count);
    }
    layer.playbacks[static_cast<size_t>(layer.count++)] = fresh;
    layer.fading = true;
    layer.fadeDuration = fadeSeconds;
    layer.fadeElapsed = 0.0f;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (!graph_ || layer < 0 || layer >= GetLayerCount() || layers_[static_cast<size_t>(layer)].count == 0) {
        return {};
    }
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return InfoOf(layer, l.playbacks[static_cast<size_t>(l.fading ? l.count - 2 : 0)]);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (!IsInTransition(layer)) {
        return {};
    }
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return InfoOf(layer, l.playbacks[static_cast<size_t>(l.count - 1)]);
}

bool Animator::IsInTransition(int layer) const {
    return graph_ && layer >= 0 && layer < GetLayerCount() && layers_[static_cast<size_t>(layer)].fading;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    if (!graph_ || layer < 0 || layer >= GetLayerCount() || layers_[static_cast<size_t>(layer)].count == 0) {
        return kNoName;
    }
    const Layer& l = layers_[static_cast<size_t>(layer)];
    const int state = l.playbacks[static_cast<size_t>(l.fading ? l.count - 2 : 0)].state;
    return graph_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].name;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (graph_ && layer >= 0 && layer < GetLayerCount() && layers_[static_cast<size_t>(layer)].count > 0) {
        const Layer& l = layers_[static_cast<size_t>(layer)];
        const Playback& p = l.playbacks[static_cast<size_t>(l.fading ? l.count - 2 : 0)];
        if (const auto& clip = ClipOf(layer, p.state)) {
            out.push_back({clip, p.weight});
        }
    }
    return out;
}

const AnimationClip* Animator::GetCurrentClip(int layer) const {
    if (!graph_ || layer < 0 || layer >= GetLayerCount() || layers_[static_cast<size_t>(layer)].count == 0) {
        return nullptr;
    }
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return ClipOf(layer, l.playbacks[static_cast<size_t>(l.fading ? l.count - 2 : 0)].state).get();
}

std::vector<AnimatorClipInfo> Animator::GetNextClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (IsInTransition(layer)) {
        const Layer& l = layers_[static_cast<size_t>(layer)];
        const Playback& p = l.playbacks[static_cast<size_t>(l.count - 1)];
        if (const auto& clip = ClipOf(layer, p.state)) {
            out.push_back({clip, p.weight});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The update

bool Animator::Passes(const AnimatorTransition& transition, const Playback& source, int layer) const {
    if (transition.hasExitTime) {
        const double before = NormalizedTimeOf(layer, source, source.previousTime);
        const double now = NormalizedTimeOf(layer, source, source.time);
        const auto& clip = ClipOf(layer, source.state);
        const double exit = transition.exitTime;
        bool reached;
        if (clip && clip->IsLooping() && exit < 1.0) {
            reached = now > before && std::floor(now - exit) > std::floor(before - exit);
        } else {
            reached = now >= exit;
        }
        if (!reached) {
            return false;
        }
    }
    const auto& parameters = graph_->Parameters();
    for (const AnimatorCondition& condition : transition.conditions) {
        const Value& value = values_[static_cast<size_t>(condition.parameter)];
        const bool isInt =
            parameters[static_cast<size_t>(condition.parameter)].type == AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(value.i) : value.f;
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If:
            holds = value.b;
            break;
        case AnimatorConditionMode::IfNot:
            holds = !value.b;
            break;
        case AnimatorConditionMode::Greater:
            holds = number > condition.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = number < condition.threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = value.i == static_cast<int>(condition.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            holds = value.i != static_cast<int>(condition.threshold);
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

void Animator::QueueEnter(int layer, const Playback& playback,
                          std::vector<AnimationCallback>& callbacks) const {
    const auto& behaviours =
        layers_[static_cast<size_t>(layer)].behaviours[static_cast<size_t>(playback.state)];
    for (const auto& behaviour : behaviours) {
        AnimationCallback callback;
        callback.kind = AnimationCallback::Kind::StateEnter;
        callback.behaviour = behaviour;
        callback.state = InfoOf(layer, playback);
        callback.layer = layer;
        callbacks.push_back(std::move(callback));
    }
}

void Animator::DeliverStateEnter(const AnimationCallback& callback) {
    callback.behaviour->OnStateEnter(*this, callback.state, callback.layer);
}

void Animator::Animate(float deltaSeconds, std::vector<AnimationCallback>& callbacks) {
    if (!graph_) {
        return;
    }
    const auto& graphLayers = graph_->Layers();
    const int layerCount = GetLayerCount();

    // States entered by Play, CrossFade or an install since the last update.
    for (int l = 0; l < layerCount; ++l) {
        Layer& layer = layers_[static_cast<size_t>(l)];
        for (int i = 0; i < layer.count; ++i) {
            Playback& p = layer.playbacks[static_cast<size_t>(i)];
            if (!p.entered) {
                p.entered = true;
                QueueEnter(l, p, callbacks);
            }
        }
    }

    for (int l = 0; l < layerCount; ++l) {
        Layer& layer = layers_[static_cast<size_t>(l)];
        for (int i = 0; i < layer.count; ++i) {
            Playback& p = layer.playbacks[static_cast<size_t>(i)];
            p.previousTime = p.time;
            p.time += static_cast<double>(deltaSeconds) * speed_ * RateOf(l, p.state);
            const auto& clip = ClipOf(l, p.state);
            if (p.time < 0.0 && !(clip && clip->IsLooping())) {
                p.time = 0.0;
            }
            if (clip) {
                clip->ForEachEventCrossed(p.previousTime, p.time, !p.started,
                                          [&](const AnimationEvent& event) {
                                              AnimationCallback callback;
                                              callback.kind = AnimationCallback::Kind::Event;
                                              callback.clip = clip;
                                              callback.event = &event;
                                              callback.layer = l;
                                              callbacks.push_back(std::move(callback));
                                          });
            }
            p.started = true;
        }

        if (layer.fading) {
            layer.fadeElapsed += deltaSeconds * std::abs(speed_);
            const float f =
                layer.fadeDuration > 0.0f ? std::min(layer.fadeElapsed / layer.fadeDuration, 1.0f) : 1.0f;
            if (f >= 1.0f) {
                layer.playbacks[0] = layer.playbacks[static_cast<size_t>(layer.count - 1)];
                layer.playbacks[0].weight = 1.0f;
                layer.count = 1;
                layer.fading = false;
            } else {
                for (int i = 0; i + 1 < layer.count; ++i) {
                    Playback& p = layer.playbacks[static_cast<size_t>(i)];
                    p.weight = p.startWeight * (1.0f - f);
                }
                layer.playbacks[static_cast<size_t>(layer.count - 1)].weight = f;
            }
        }

        // One transition per layer and update, and none while a cross-fade runs.
        if (!layer.fading && layer.count > 0) {
            const Playback& source = layer.playbacks[0];
            const AnimatorLayer& graphLayer = graphLayers[static_cast<size_t>(l)];
            const AnimatorTransition* chosen = nullptr;
            for (const AnimatorTransition& transition : graphLayer.anyStateTransitions) {
                if ((transition.canTransitionToSelf || transition.destination != source.state) &&
                    Passes(transition, source, l)) {
                    chosen = &transition;
                    break;
                }
            }
            if (!chosen) {
                for (const AnimatorTransition& transition :
                     graphLayer.states[static_cast<size_t>(source.state)].transitions) {
                    if (Passes(transition, source, l)) {
                        chosen = &transition;
                        break;
                    }
                }
            }
            if (chosen) {
                for (const AnimatorCondition& condition : chosen->conditions) {
                    if (graph_->Parameters()[static_cast<size_t>(condition.parameter)].type ==
                        AnimatorParameterType::Trigger) {
                        values_[static_cast<size_t>(condition.parameter)].b = false;
                    }
                }
                StartState(l, chosen->destination, chosen->offset, chosen->duration);
                Playback& entered = layer.playbacks[static_cast<size_t>(layer.count - 1)];
                entered.entered = true;
                QueueEnter(l, entered, callbacks);
            }
        }
    }

    if (binding_.Empty()) {
        return;
    }
    binding_.BeginFrame();
    for (int l = 0; l < layerCount; ++l) {
        const Layer& layer = layers_[static_cast<size_t>(l)];
        const auto& bindings = clipBindings_[static_cast<size_t>(l)];
        for (int i = 0; i < layer.count; ++i) {
            const Playback& p = layer.playbacks[static_cast<size_t>(i)];
            const int bound = bindings[static_cast<size_t>(p.state)];
            if (bound >= 0) {
                binding_.Accumulate(bound, ClipOf(l, p.state)->SampleTime(p.time), p.weight);
            }
        }
        binding_.EndLayer(l == 0 ? 1.0f : layer.weight);
    }
    binding_.Apply();
    binding_.ForEachParameter(
        [this](int slot, float value) { values_[static_cast<size_t>(slot)].f = value; });
}

} // namespace engine
