/*
 * Swaps one material slot of a renderer between the material found at creation and a hidden one,
 * as aiming starts and stops.
 */
#include "game/weapons/Scope.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Vantor::Tessark {

bool Scope::HasSlot() const {
    // The sign is checked before the cast, which would turn -1 into a huge index. Index 3 needs at
    // least four materials.
    return meshRenderer && materialIndex >= 0 &&
           static_cast<size_t>(materialIndex) < meshRenderer->MaterialCount();
}

void Scope::OnCreate() {
    const auto renderers = GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
    meshRenderer = renderers.empty() ? nullptr : renderers.front();
    if (HasSlot()) {
        // Must be read before OnFirstFrame hides the lens, or aiming would restore the hidden
        // material.
        materialDefault = meshRenderer->GetMaterial(static_cast<size_t>(materialIndex));
    }
}

void Scope::OnFirstFrame() {
    OnAimStop();
}

void Scope::OnAim() {
    if (HasSlot()) {
        meshRenderer->SetMaterial(static_cast<size_t>(materialIndex), materialDefault);
    }
}

void Scope::OnAimStop() {
    if (HasSlot()) {
        meshRenderer->SetMaterial(static_cast<size_t>(materialIndex), materialHidden);
    }
}

} // namespace Vantor::Tessark
