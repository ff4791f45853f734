/*
 * Turns the state of device controls into the started, performed and canceled events of one
 * action. Resolve builds the sources from the map's bindings, one for each usable plain binding or
 * composite. Update reads them through Read and takes either the button path, where one driving
 * source reports, or the value path, where the strongest reading wins. Both paths end in Report,
 * which stores the new state and then calls the handlers. A handler may disable the action during
 * that call, so both paths look at enabled_ again before they go on.
 */
#include "engine/input/InputAction.h"

#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputLimits.h"
#include "engine/input/InputPaths.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Frame times add up in floating point; a hold of 0.3 s at 60 frames per second must end on
// the 18th frame, not the 19th.
constexpr double kTimeSlack = 1e-6;

// An exact comparison without a dead zone: 0.001 already counts as moved, while the -0.0 that an
// inverted zero gives still counts as zero.
bool IsZero(Vec2 v) {
    return v.x == 0.0f && v.y == 0.0f;
}

} // namespace

// Any other type text, an empty one included, makes the action a button.
InputActionType InputAction::GetActionType() const {
    if (type == "Value") {
        return InputActionType::Value;
    }
    if (type == "PassThrough") {
        return InputActionType::PassThrough;
    }
    return InputActionType::Button;
}

// The results are positions in the map's binding list, not in sources_. Composite heads and their
// parts both count when they carry this action's name.
std::vector<int> InputAction::GetBindingIndices() const {
    std::vector<int> indices;
    if (!map_) {
        return indices;
    }
    for (size_t i = 0; i < map_->bindings.size(); ++i) {
        if (map_->bindings[i].action == name) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

void InputAction::Enable() {
    if (enabled_) {
        return;
    }
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    driver_ = -1;
    lastValue_ = Vec2(0.0f);
    lastType_ = InputValueType::None;
    ignoreUntilChange_ = false;
    InputSystem* system = map_ && map_->GetAsset() ? map_->GetAsset()->GetSystem() : nullptr;
    if (system) {
        // Bindings are resolved before the loop below reads sources_. Without an asset or a
        // system, the action keeps the sources it has.
        map_->ResolveIfNeeded(system->GetDevices(), system->deviceVersion_);
    }
    // Controls already away from rest (as the last frame saw them) are reported only with an
    // initial state check; otherwise they count once they are let go, or change.
    Vec2 strongest(0.0f);
    float strongestMagnitude = 0.0f;
    for (Source& source : sources_) {
        source.phase = InputActionPhase::Waiting;
        const Reading reading = Read(source);
        // This flag serves the button path: a key held while the action is enabled stays silent
        // until it drops below its release point.
        source.waitForRelease =
            !initialStateCheck && reading.control && reading.magnitude >= source.interaction.pressPoint;
        if (reading.control && reading.magnitude > strongestMagnitude) {
            strongest = reading.value;
            strongestMagnitude = reading.magnitude;
        }
    }
    // This is the value path's counterpart: a stick resting at (0.5, 0) reports nothing until its
    // value differs from that one.
    if (!initialStateCheck && !IsZero(strongest)) {
        ignoreUntilChange_ = true;
        enableValue_ = strongest;
    }
}

void InputAction::Disable() {
    if (!enabled_) {
        return;
    }
    // The cancel goes out while enabled_ is still true. Report sets the phase to Canceled before
    // it calls handlers, so a handler that calls Disable again causes no second cancel.
    CancelInProgress(lastUpdateTime_);
    enabled_ = false;
}

// True from Started on, so a hold counts as pressed before its time is up.
bool InputAction::IsPressed() const {
    return enabled_ && (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed);
}

// Builds the context of a cancel without sending it: no state changes and no handler runs.
std::optional<InputActionContext> InputAction::CancelContext() const {
    if (!enabled_ || (phase_ != InputActionPhase::Started && phase_ != InputActionPhase::Performed)) {
        return std::nullopt;
    }
    // As CancelInProgress reports it: at rest, with the driving binding's interaction.
    InputActionContext context;
    context.phase = InputActionPhase::Canceled;
    context.action = this;
    context.valueType = lastType_;
    if (driver_ >= 0 && driver_ < static_cast<int>(sources_.size())) {
        context.interaction = sources_[driver_].interaction;
    }
    context.time = lastUpdateTime_;
    context.startTime = startTime_;
    return context;
}

void InputAction::CancelInProgress(double now) {
    if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
        // Value and pass-through actions leave driver_ at -1 and so cancel with a default
        // interaction, the same kind UpdateValue reports.
        const InputInteraction interaction = driver_ >= 0 && driver_ < static_cast<int>(sources_.size())
                                                 ? sources_[driver_].interaction
                                                 : InputInteraction{};
        Reading rest;
        rest.type = lastType_;
        Report(InputActionPhase::Canceled, rest, interaction, now);
    }
    phase_ = InputActionPhase::Waiting;
    driver_ = -1;
    lastValue_ = Vec2(0.0f);
    // With waitForRelease cleared as well, a button that is still held starts again on the next
    // update if the action stays enabled.
    for (Source& source : sources_) {
        source.phase = InputActionPhase::Waiting;
        source.waitForRelease = false;
    }
}

// Rebuilds sources_ in binding order. Order matters for composites: a head opens one, and the
// parts after it add their controls to it until another binding closes it.
void InputAction::Resolve(const std::vector<InputDevice*>& devices, const std::string& bindingMask) {
    // Keep the interaction state of bindings that stay, so a device arriving mid-press does
    // not restart a hold.
    std::vector<Source> previous = std::move(sources_);
    sources_.clear();
    driver_ = -1;
    if (!map_) {
        return;
    }
    const InputActionAsset* asset = map_->GetAsset();
    const auto allowed = [&](const InputDevice& device) {
        // No device list means that every device may drive the action; an empty list lets none
        // through.
        if (!asset || !asset->GetDevices()) {
            return true;
        }
        for (const std::string& deviceName : *asset->GetDevices()) {
            if (deviceName == device.GetName()) {
                return true;
            }
        }
        return false;
    };
    const auto controlsFor = [&](const std::string& path) {
        std::vector<const InputControl*> found;
        const auto parsed = InputPaths::Split(path);
        if (!parsed) {
            return found;
        }
        // A path can match several devices, so two gamepads of the same layout both feed one
        // binding.
        for (InputDevice* device : devices) {
            if (device->MatchesLayout(parsed->layout) && allowed(*device)) {
                if (const InputControl* control = device->FindControl(parsed->control)) {
                    found.push_back(control);
                }
            }
        }
        return found;
    };
    const InputInteraction actionInteraction = InputInteraction::Parse(interactions, nullptr);
    Source* composite = nullptr;
    for (size_t i = 0; i < map_->bindings.size(); ++i) {
        const InputBinding& binding = map_->bindings[i];
        if (binding.action != name) {
            // A part that belongs to another action leaves the open composite alone. Any other
            // foreign binding closes it, so later parts can't attach to it.
            if (!binding.isPartOfComposite) {
                composite = nullptr;
            }
            continue;
        }
        if (binding.isPartOfComposite) {
            if (!composite) {
                continue; // reported at load
            }
            const int part = InputPaths::CompositePart(composite->kind == SourceKind::Dpad, binding.name);
            if (part >= 0) {
                for (const InputControl* control : controlsFor(binding.path)) {
                    composite->parts[part].push_back(control);
                }
            }
            continue;
        }
        // Closing comes before the group check, so a composite left out by the mask takes its
        // parts with it. The groups of the parts themselves are not consulted.
        composite = nullptr;
        if (!binding.MatchesGroup(bindingMask)) {
            continue;
        }
        Source source;
        source.bindingIndex = static_cast<int>(i);
        if (binding.isComposite) {
            const auto kind = InputPaths::CompositeKind(binding.path);
            if (kind < 0) {
                continue; // reported at load
            }
            source.kind = kind == 0 ? SourceKind::Dpad : SourceKind::Axis1D;
        } else {
            source.controls = controlsFor(binding.path);
        }
        for (const InputPaths::ProcessorSetting& setting :
             InputPaths::ParseProcessors(binding.processors, nullptr)) {
            // The cast relies on the parser's kind numbers matching the values of Processor::Kind.
            source.processorList.push_back(
                Processor{static_cast<Processor::Kind>(setting.kind), setting.factor});
        }
        // A binding's own interactions replace those of the action; the two are not combined.
        source.interaction = binding.interactions.empty()
                                 ? actionInteraction
                                 : InputInteraction::Parse(binding.interactions, nullptr);
        // Old and new sources are matched by position in the binding list, not by path.
        for (const Source& old : previous) {
            if (old.bindingIndex == source.bindingIndex) {
                source.phase = old.phase;
                source.waitForRelease = old.waitForRelease;
                source.startTime = old.startTime;
            }
        }
        sources_.push_back(std::move(source));
        if (binding.isComposite) {
            // A pointer into the vector is fine here, because composite is reset to null before
            // another push_back can move the elements.
            composite = &sources_.back();
        }
    }
    // A driver that survived keeps driving.
    for (size_t i = 0; i < sources_.size(); ++i) {
        // With several sources in progress, the earliest in the list becomes the driver. Only
        // buttons have one.
        if (sources_[i].phase != InputActionPhase::Waiting && GetActionType() == InputActionType::Button) {
            driver_ = static_cast<int>(i);
            break;
        }
    }
}

// Combines a source's controls into one value, applies the processors and the bound, and only then
// measures the magnitude. Press points are therefore compared with the processed value. A null
// control in the result means that no control is present.
InputAction::Reading InputAction::Read(const Source& source) const {
    Reading reading;
    const auto strongest = [](const std::vector<const InputControl*>& controls, const InputControl*& which) {
        float best = 0.0f;
        for (const InputControl* control : controls) {
            const float magnitude = control->Magnitude();
            // The first control is taken even at magnitude 0, so `which` is null only for an empty
            // list.
            if (!which || magnitude > best) {
                best = magnitude;
                which = control;
            }
        }
        return which ? which->ReadFloat() : 0.0f;
    };
    switch (source.kind) {
    case SourceKind::Control: {
        for (const InputControl* control : source.controls) {
            const float magnitude = control->Magnitude();
            // A tie keeps the earlier control.
            if (!reading.control || magnitude > reading.magnitude) {
                reading.control = control;
                reading.magnitude = magnitude;
                reading.value = control->value;
            }
        }
        if (!reading.control) {
            return reading; // an absent device never fires
        }
        reading.type =
            reading.control->type == ControlType::Vector2 ? InputValueType::Vector2 : InputValueType::Float;
        break;
    }
    case SourceKind::Dpad: {
        std::array<const InputControl*, 4> which{};
        std::array<float, 4> part{};
        for (size_t i = 0; i < 4; ++i) {
            part[i] = std::clamp(strongest(source.parts[i], which[i]), 0.0f, 1.0f);
        }
        // Parts 0 to 3 push toward +y, -y, -x and +x. With parts 0 and 3 fully down the value is
        // (1, 1), about 1.414 long, and is scaled to about (0.707, 0.707).
        reading.value = Vec2(part[3] - part[2], part[0] - part[1]);
        // Diagonals are as long as straight moves.
        if (const float length = glm::length(reading.value); length > 1.0f) {
            reading.value /= length;
        }
        reading.type = InputValueType::Vector2;
        for (size_t i = 0; i < 4; ++i) {
            // With all parts at rest this still picks the first one that has a control, so the
            // reading counts as present rather than as a missing device.
            if (which[i] && (!reading.control || part[i] > reading.control->ReadFloat())) {
                reading.control = which[i];
            }
        }
        break;
    }
    case SourceKind::Axis1D: {
        const InputControl* negative = nullptr;
        const InputControl* positive = nullptr;
        const float n = std::clamp(strongest(source.parts[0], negative), 0.0f, 1.0f);
        const float p = std::clamp(strongest(source.parts[1], positive), 0.0f, 1.0f);
        // Both sides held cancel out.
        reading.value = Vec2(p - n, 0.0f);
        reading.type = InputValueType::Float;
        // n can exceed p only when a negative control exists, so just the positive side needs a
        // fallback.
        reading.control = p >= n ? (positive ? positive : negative) : negative;
        break;
    }
    }
    // The listed order matters: scaling by 2 and then normalizing gives length 1, the reverse
    // gives length 2.
    for (const Processor& processor : source.processorList) {
        switch (processor.kind) {
        case Processor::Kind::ScaleVector2:
            reading.value *= processor.factor;
            break;
        case Processor::Kind::Scale:
            reading.value *= processor.factor.x;
            break;
        case Processor::Kind::Invert:
            reading.value = -reading.value;
            break;
        case Processor::Kind::InvertVector2:
            // The factors act as flags here: any nonzero component flips its axis, whatever its
            // size.
            reading.value *=
                Vec2(processor.factor.x != 0.0f ? -1.0f : 1.0f, processor.factor.y != 0.0f ? -1.0f : 1.0f);
            break;
        case Processor::Kind::NormalizeVector2:
            // Normalizing a zero vector would divide by zero and yield NaN.
            if (!IsZero(reading.value)) {
                reading.value = glm::normalize(reading.value);
            }
            break;
        }
    }
    // A player's map may scale by anything: the handlers still get a finite value.
    reading.value = input_limits::Bounded(reading.value, input_limits::kMaxActionValue);
    // A Float reading lives in x alone. Clearing y keeps leftovers out of the whole-vector
    // comparisons in UpdateValue.
    if (reading.type == InputValueType::Float) {
        reading.value.y = 0.0f;
    }
    reading.magnitude =
        reading.type == InputValueType::Vector2 ? glm::length(reading.value) : std::fabs(reading.value.x);
    return reading;
}

void InputAction::Update(double now) {
    if (!enabled_) {
        return;
    }
    // Disable and CancelContext get no time of their own and stamp their cancel with this one.
    lastUpdateTime_ = now;
    if (GetActionType() == InputActionType::Button) {
        UpdateButton(now);
    } else {
        UpdateValue(now);
    }
}

// Each source runs its own phase machine, but only the driver reports. While one binding drives
// the action, presses of the others move their own phases silently.
void InputAction::UpdateButton(double now) {
    for (size_t i = 0; i < sources_.size(); ++i) {
        Source& source = sources_[i];
        const Reading reading = Read(source);
        const InputInteraction& interaction = source.interaction;
        const bool pressed = reading.control && reading.magnitude >= interaction.pressPoint;
        // When the release point lies below the press point, a value between them is neither
        // pressed nor released, so a jittering trigger keeps its phase.
        const bool released = !reading.control || reading.magnitude < interaction.ReleasePoint();
        if (source.waitForRelease) {
            source.waitForRelease = !released;
            continue;
        }
        // Up to three changes in one frame (a tap shorter than a frame: started, performed).
        std::array<InputActionPhase, 3> changes{};
        size_t count = 0;
        const auto change = [&](InputActionPhase phase) { changes[count++] = phase; };
        switch (interaction.kind) {
        case InputInteraction::Kind::None:
        case InputInteraction::Kind::Press:
            // A press performs at once: Started and Performed go out in the same update with the
            // same time.
            if (source.phase == InputActionPhase::Waiting && pressed) {
                source.startTime = now;
                change(InputActionPhase::Started);
                change(InputActionPhase::Performed);
                source.phase = InputActionPhase::Performed;
            } else if (source.phase != InputActionPhase::Waiting && released) {
                change(InputActionPhase::Canceled);
                source.phase = InputActionPhase::Waiting;
            }
            break;
        case InputInteraction::Kind::Hold:
            if (source.phase == InputActionPhase::Waiting && pressed) {
                source.startTime = now;
                change(InputActionPhase::Started);
                source.phase = InputActionPhase::Started;
            } else if (source.phase != InputActionPhase::Waiting && released) {
                change(InputActionPhase::Canceled);
                source.phase = InputActionPhase::Waiting;
            }
            // The release is handled first, so a hold let go on the very frame its time runs out
            // is canceled, not performed. A duration of zero performs on the frame of the press.
            if (source.phase == InputActionPhase::Started &&
                now - source.startTime + kTimeSlack >= interaction.duration) {
                change(InputActionPhase::Performed);
                source.phase = InputActionPhase::Performed;
            }
            break;
        case InputInteraction::Kind::Tap:
            if (source.phase == InputActionPhase::Waiting && pressed) {
                source.startTime = now;
                change(InputActionPhase::Started);
                source.phase = InputActionPhase::Started;
            } else if (source.phase == InputActionPhase::Started) {
                // The slack favors the player: with a duration of 0.2 s, a release measured at
                // 0.2000001 s still performs.
                const bool inTime = now - source.startTime <= interaction.duration + kTimeSlack;
                if (released) {
                    change(inTime ? InputActionPhase::Performed : InputActionPhase::Canceled);
                    source.phase = InputActionPhase::Waiting;
                } else if (!inTime) {
                    change(InputActionPhase::Canceled);
                    source.phase = InputActionPhase::Waiting;
                    // The control is still down and the phase is Waiting, so without this flag the
                    // next update would start a new tap.
                    source.waitForRelease = true;
                }
            }
            break;
        }
        if (count == 0) {
            continue;
        }
        // Only a fresh Started can take over. A second binding already held when the driver lets
        // go stays silent until it is released and pressed again.
        if (driver_ < 0 && changes[0] == InputActionPhase::Started) {
            driver_ = static_cast<int>(i);
            startTime_ = now;
        }
        if (driver_ != static_cast<int>(i)) {
            continue;
        }
        for (size_t c = 0; c < count; ++c) {
            Report(changes[c], reading, interaction, now);
            if (!enabled_ || driver_ != static_cast<int>(i)) {
                return; // a handler disabled the action or reset it
            }
        }
        // A finished tap ends on Performed with no Canceled after it, so the phase is reset here.
        // Freeing the driver also lets a source later in this loop start in the same update.
        if (source.phase == InputActionPhase::Waiting) {
            driver_ = -1;
            phase_ = InputActionPhase::Waiting;
        }
    }
}

// The strongest source gives the value of the whole action. Sources are not added up, and a tie
// stays with the earliest.
void InputAction::UpdateValue(double now) {
    Reading best;
    for (const Source& source : sources_) {
        const Reading reading = Read(source);
        if (reading.control && (!best.control || reading.magnitude > best.magnitude)) {
            best = reading;
        }
    }
    const Vec2 value = best.value;
    if (ignoreUntilChange_) {
        if (value == enableValue_) {
            return;
        }
        ignoreUntilChange_ = false;
    }
    const InputInteraction none;
    // Pass-through sends each change as Performed, a return to zero included, and no Started or
    // Canceled.
    if (GetActionType() == InputActionType::PassThrough) {
        if (value != lastValue_) {
            Report(InputActionPhase::Performed, best, none, now);
        }
        lastValue_ = value;
        return;
    }
    if (IsZero(value)) {
        if (phase_ != InputActionPhase::Waiting) {
            // A reading without any control, as after its device has left, has type None. The last
            // known type then tells handlers how to read the zero.
            best.type = best.type == InputValueType::None ? lastType_ : best.type;
            Report(InputActionPhase::Canceled, best, none, now);
            // Report leaves phase_ at Canceled; only Waiting lets the next nonzero value send
            // Started again.
            phase_ = InputActionPhase::Waiting;
        }
    } else if (phase_ == InputActionPhase::Waiting) {
        startTime_ = now;
        Report(InputActionPhase::Started, best, none, now);
        // If a Started handler disabled the action, Disable has already sent the cancel, and
        // Performed must not follow it.
        if (enabled_) {
            Report(InputActionPhase::Performed, best, none, now);
        }
    } else if (value != lastValue_) {
        Report(InputActionPhase::Performed, best, none, now);
    }
    // Disable puts lastValue_ back to zero; storing the value after that would undo the reset.
    if (enabled_) {
        lastValue_ = value;
        lastType_ = best.type == InputValueType::None ? lastType_ : best.type;
    }
}

// All state is written and the phase recorded before the handlers run. A handler that queries the
// action sees the new phase, and nothing afterwards overwrites what it changes.
void InputAction::Report(InputActionPhase phase, const Reading& reading, const InputInteraction& interaction,
                         double now) {
    phase_ = phase;
    InputActionContext context;
    context.phase = phase;
    context.action = this;
    context.value = reading.value;
    context.valueType = reading.type;
    context.interaction = interaction;
    context.control = reading.control;
    context.time = now;
    context.startTime = startTime_;
    lastValue_ = reading.value;
    if (reading.type != InputValueType::None) {
        lastType_ = reading.type;
    }
    lastControl_ = reading.control;
    // An action without an asset or system skips the recording but still calls its handlers.
    if (map_ && map_->GetAsset() && map_->GetAsset()->GetSystem()) {
        map_->GetAsset()->GetSystem()->RecordPhase(*this, phase);
    }
    switch (phase) {
    case InputActionPhase::Started:
        started.Invoke(context);
        break;
    case InputActionPhase::Performed:
        performed.Invoke(context);
        break;
    case InputActionPhase::Canceled:
        canceled.Invoke(context);
        break;
    default:
        break;
    }
}

} // namespace engine
