#include "game/weapons/Scope.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Vantor::Tessark {

namespace {
constexpr int kMaterialSlots = 1; // our renderers hold one material
}

bool Scope::HasSlot() const {
    return meshRenderer && materialIndex >= 0 && materialIndex < kMaterialSlots;
}

void Scope::OnCreate() {
    const auto renderers = GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
    meshRenderer = renderers.empty() ? nullptr : renderers.front();
    if (HasSlot()) {
        materialDefault = meshRenderer->material;
    }
}

void Scope::OnFirstFrame() {
    OnAimStop();
}

void Scope::OnAim() {
    if (HasSlot()) {
        meshRenderer->material = materialDefault;
    }
}

void Scope::OnAimStop() {
    if (HasSlot()) {
        meshRenderer->material = materialHidden;
    }
}

} // namespace Vantor::Tessark
