#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace Vantor::Tessark {

// Shows the name of the first clip playing on layer 0 of this object's animator, every frame.
// With no animator or no clip playing the label is emptied (once, not a failure every frame).
class DisplayAnimationName : public engine::Component {
public:
    engine::Ref<engine::Text> currentAnimationText;
    engine::Ref<engine::Animator> cachedAnimator; // found at the first frame

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace Vantor::Tessark
