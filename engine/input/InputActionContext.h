#pragma once

#include <string>
#include <string_view>

#include "engine/core/MathTypes.h"
#include "engine/input/InputInteraction.h"

namespace engine {

class InputAction;
struct InputControl;

// Numbered as handlers compare them: only 2, 3 and 4 ever reach a handler.
enum class InputActionPhase { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

// What produced a value: a float (buttons, triggers, one-axis composites) or a two-component
// vector (sticks, pointer deltas, the wheel, two-axis composites).
enum class InputValueType { None, Float, Vector2 };

// Handed to an action's handlers for one phase change; valid for the call only.
class InputActionContext {
public:
    InputActionPhase phase = InputActionPhase::Waiting;
    const InputAction* action = nullptr;
    Vec2 value{0.0f};
    InputValueType valueType = InputValueType::None;
    InputInteraction interaction;          // kind None when no interaction produced the phase
    const InputControl* control = nullptr; // the control that drove it; none on a reset
    double time = 0.0;                     // unscaled seconds of this change
    double startTime = 0.0;                // unscaled seconds the current press or value run began

    int GetPhaseNumber() const { return static_cast<int>(phase); }
    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }

    float ReadValueFloat() const {
        return valueType == InputValueType::Vector2 ? glm::length(value) : value.x;
    }
    Vec2 ReadValueVector2() const { return valueType == InputValueType::Float ? Vec2(value.x, 0.0f) : value; }
    bool ReadValueAsButton() const { return ReadValueFloat() >= interaction.pressPoint; }
    // "Vector2", "float", or "" before any control spoke.
    std::string_view GetValueTypeName() const;
    std::string_view GetInteractionName() const { return interaction.Name(); }
    const std::string& GetActionName() const;
    // "<Keyboard>/h" style path of `control`, or "" without one.
    std::string GetControlPath() const;
};

} // namespace engine
