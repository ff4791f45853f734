#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

class CharacterDemonstration;

// Takes the arms' clip events on a demonstration model: all of them are accepted, only
// "OnDropMagazine" does something (0 drops the magazine, anything else puts it back).
class AnimationReceiver : public engine::Component {
protected:
    void OnCreate() override;

private:
    engine::Ref<CharacterDemonstration> characterDemonstration;
};

} // namespace Vantor::Tessark
