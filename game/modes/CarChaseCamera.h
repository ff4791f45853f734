#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace content {

// Keeps the car's camera behind and above the car after every frame, level with the horizon:
// it follows the car's heading only (not its pitch or roll on the suspension) and eases
// towards its place, so bumps and hard turns do not shake the view. It snaps into place when
// switched on.
class CarChaseCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> car; // the body it follows
    engine::Vec3 offset{0.0f};           // behind and above, in the car's heading axes, m
    float lookAhead = 3.0f;              // looks at this far in front of the car, m
    float lookHeight = 1.0f;             // over the car's origin, m
    float follow = 8.0f;                 // 1/s: how fast it closes the gap to its place

protected:
    void OnActivate() override;
    void OnAfterFrame() override;

private:
    void Place(float blend);
};

} // namespace content
