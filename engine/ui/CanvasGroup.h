#pragma once

#include "engine/core/Component.h"

namespace engine {

// Settings shared by an element and everything under it: alpha multiplies down the hierarchy;
// a group that is not interactable (or an ancestor's) disables its buttons; one that does not
// block raycasts lets the pointer through to what lies below.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f; // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine
