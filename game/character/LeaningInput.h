#pragma once

#include "engine/core/Component.h"
#include "engine/input/InputActionContext.h"

namespace engine {
class Animator;
}

namespace Vantor::Tessark {

class CharacterBehaviour;

// Serves the "Leaning" action: keeps the last lean value (-1 left, +1 right, 0 upright) and hands
// it to the arms' graph every frame as "Leaning Input", with "Leaning" while it is not 0. The
// leaning motion turns that into a tilt of the view.
class LeaningInput : public engine::Component {
public:
    // Settings.
    engine::Ref<CharacterBehaviour> characterBehaviour;
    engine::Ref<engine::Animator> characterAnimator;

    // Every phase. The value counts only while gameplay input is accepted (the cursor flag).
    void Lean(const engine::InputActionContext& context);

    float GetLeaningInput() const { return leaningInput; }
    bool IsLeaning() const { return isLeaning; }

protected:
    void OnFrame() override;

private:
    float leaningInput = 0.0f; // -1..1
    bool isLeaning = false;
};

} // namespace Vantor::Tessark
