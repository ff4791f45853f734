/*
 * Peaks the sibling light once, then recomputes its intensity from the flash's age until it is
 * dark; disabling the light also ends the per-frame work.
 */
#include "game/world/LightFlash.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/PointLight.h"

namespace content {

void LightFlash::OnFirstFrame() {
    if (auto* light = GetGameObject().GetComponent<engine::PointLight>()) {
        light->intensity = peak;
    }
}

void LightFlash::OnFrame() {
    auto* light = GetGameObject().GetComponent<engine::PointLight>();
    if (!light || !light->IsEnabled()) {
        return;
    }
    age_ += GetTime().DeltaTime();
    // Halfway through the default flash `left` is 0.5 and the intensity 3 * 0.25 = 0.75. Zero
    // `seconds` goes dark at once without a division.
    const float left = seconds > 0.0f ? std::clamp(1.0f - age_ / seconds, 0.0f, 1.0f) : 0.0f;
    light->intensity = peak * left * left;
    if (left <= 0.0f) {
        light->SetEnabled(false);
    }
}

} // namespace content
