#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/feel/Motion.h"

namespace Vantor::Tessark {

// Sums its motions after every frame, weighted by their alpha, onto its own transform.
class MotionApplier : public engine::Component {
public:
    enum class ApplyMode : int32_t {
        Override = 0, // the local pose is the sum
        Add = 1,      // the sum is added to the local pose every frame
    };
    ApplyMode applyMode = ApplyMode::Override;

    void Subscribe(Motion& motion);
    const std::vector<engine::Ref<Motion>>& GetMotions() const { return motions; }
    // The sums written last frame (metres, Euler degrees).
    engine::Vec3 GetLastLocation() const { return lastLocation; }
    engine::Vec3 GetLastEulerAngles() const { return lastEulerAngles; }

protected:
    void OnAfterFrame() override;

private:
    // Weak: a motion destroyed while still listed is skipped, then dropped from the list.
    std::vector<engine::Ref<Motion>> motions;
    engine::Vec3 lastLocation{0.0f};
    engine::Vec3 lastEulerAngles{0.0f};
};

} // namespace Vantor::Tessark
