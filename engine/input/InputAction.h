#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputActionContext.h"
#include "engine/input/InputActionEvent.h"
#include "engine/input/InputInteraction.h"

namespace engine {

class InputActionMap;
class InputDevice;
struct InputBinding;

enum class InputActionType { Value, Button, PassThrough };

// A named action of a map: its document fields, the bindings that drive it (resolved against
// the input system's devices), and its phase. The input system updates it once per frame.
//
// Phases reported (only while enabled):
//   Button, no interaction or "Press": started and performed on press, canceled on release
//   "Hold":  started on press, performed after `duration`, canceled on release
//   "Tap":   started on press, performed on a release within `duration`, canceled once held
//            longer
//   Value:   started and performed when the value leaves (0, 0), performed on every change,
//            canceled when it returns to (0, 0)
// Among several bindings of a button action the first to start drives it until it ends; a
// value action follows the binding with the largest magnitude.
class InputAction {
public:
    using CallbackContext = InputActionContext;

    InputAction() = default;
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    // Document fields.
    std::string name;
    std::string type = "Button"; // "Value", "Button" or "PassThrough"
    std::string id;
    std::string expectedControlType;
    std::string processors;
    std::string interactions;
    bool initialStateCheck = false;

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent canceled;

    InputActionType GetActionType() const;
    InputActionMap* GetActionMap() const { return map_; }
    InputActionPhase GetPhase() const { return enabled_ ? phase_ : InputActionPhase::Disabled; }
    bool IsEnabled() const { return enabled_; }
    bool enabled() const { return enabled_; }
    void Enable();
    // Cancels a phase in progress (handlers see canceled), then stops reporting.
    void Disable();
    bool IsPressed() const;
    // The canceled context Disable() would report for the phase in progress; none when the
    // action is not started or performed. For a receiver that leaves while others stay.
    std::optional<InputActionContext> CancelContext() const;
    Vec2 ReadVector2() const { return lastValue_; }
    float ReadFloat() const { return lastValue_.x; }
    // Indices into the map's bindings that belong to this action.
    std::vector<int> GetBindingIndices() const;

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class InputSystem;

    enum class SourceKind { Control, Dpad, Axis1D };
    struct Processor {
        enum class Kind { ScaleVector2, Scale, Invert, InvertVector2, NormalizeVector2 };
        Kind kind;
        Vec2 factor{1.0f};
    };
    // A binding (or a composite with its parts) and its interaction's state.
    struct Source {
        SourceKind kind = SourceKind::Control;
        int bindingIndex = -1;
        std::vector<const InputControl*> controls;             // every device matching the path
        std::array<std::vector<const InputControl*>, 4> parts; // up/down/left/right or negative/positive
        std::vector<Processor> processorList;
        InputInteraction interaction;
        // Interaction state.
        InputActionPhase phase = InputActionPhase::Waiting;
        bool waitForRelease = false; // a tap ran out: nothing more until the control is let go
        double startTime = 0.0;
    };
    struct Reading {
        Vec2 value{0.0f};
        float magnitude = 0.0f;
        InputValueType type = InputValueType::None;
        const InputControl* control = nullptr;
    };

    void Resolve(const std::vector<InputDevice*>& devices, const std::string& bindingMask);
    Reading Read(const Source& source) const;
    void Update(double now);
    void UpdateButton(double now);
    void UpdateValue(double now);
    void Report(InputActionPhase phase, const Reading& reading, const InputInteraction& interaction,
                double now);
    void CancelInProgress(double now);

    InputActionMap* map_ = nullptr;
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    std::vector<Source> sources_;
    int driver_ = -1;
    Vec2 lastValue_{0.0f};
    InputValueType lastType_ = InputValueType::None;
    const InputControl* lastControl_ = nullptr;
    double startTime_ = 0.0;
    double lastUpdateTime_ = 0.0; // unscaled seconds; a Disable between frames cancels at it
    // Value actions without an initial state check ignore a control held since Enable until
    // the value changes.
    bool ignoreUntilChange_ = false;
    Vec2 enableValue_{0.0f};
};

} // namespace engine
