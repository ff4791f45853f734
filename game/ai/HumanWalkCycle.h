#pragma once

// Swings a body's legs and arms in a walk or run from a playback speed, the way the human's
// animation would: 0.5 is the human's walk, 1 its run. The cadence and the swing grow with the
// speed; the swing also fades out while the object stands still, so a human waiting on the spot
// stops striding. An armed body holds its weapon arm forward instead of swinging it.

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace content {

class HumanWalkCycle : public engine::Component {
public:
    float playbackSpeed = 1.0f;    // read from an Animator on the same object when there is one
    float stridesPerSecond = 1.7f; // full leg cycles at playback speed 1 (a jog)
    float walkSwing = 22.0f;       // degrees each way at playback speed 0.5 and below
    float runSwing = 45.0f;        // degrees each way at playback speed 1 and above
    bool followMotion = true;      // swing only while the object actually moves

    // Parts the cycle turns; BuildHumanBody fills them. Any may be missing.
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::GameObject> legLeft, legRight, armLeft, armRight, weapon;

    // 0..1 of the full swing being applied now (tests, the look of a standing body).
    float Stride() const { return stride_; }

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    engine::Ref<engine::Animator> animator_;
    float phase_ = 0.0f; // radians
    float stride_ = 0.0f;
    engine::Vec3 lastPosition_{0.0f};
    engine::Vec3 bodyRest_{0.0f}; // the bobbing part's own place
    bool havePosition_ = false;
};

} // namespace content
