#pragma once

// Puts the player back at his spawn when he falls below the map's kill height, so a fall off
// the map never ends in an endless drop. One per map scene.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Vantor::Tessark {
class CharacterBehaviour;
}

namespace content {

class FallGuard : public engine::Component {
public:
    float killY = -20.0f; // metres
    engine::Vec3 spawnPosition{0.0f};
    engine::Quat spawnRotation{1, 0, 0, 0};

    int GetCatches() const { return catches_; }

protected:
    void OnPhysicsStep() override;

private:
    engine::Ref<Vantor::Tessark::CharacterBehaviour> player_;
    bool searched_ = false;
    uint64_t searchedAt_ = 0; // the engine's lookup version at the last search
    int catches_ = 0;
};

} // namespace content
