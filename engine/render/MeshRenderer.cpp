/*
 * Keeps slot 0 in `material` and slot n in `extraMaterials[n - 1]`, and registers the renderer
 * with its engine's RenderSystem from activation to deactivation.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

std::shared_ptr<Material> MeshRenderer::GetMaterial(size_t slot) const {
    if (slot == 0) {
        return material;
    }
    // With two extras, slot 2 reads index 1 and slot 3 gives null.
    return slot <= extraMaterials.size() ? extraMaterials[slot - 1] : nullptr;
}

void MeshRenderer::SetMaterial(size_t slot, std::shared_ptr<Material> value) {
    if (slot == 0) {
        material = std::move(value);
        return;
    }
    if (slot > extraMaterials.size()) {
        // Slot 3 on an empty list makes three entries, the first two null.
        extraMaterials.resize(slot);
    }
    extraMaterials[slot - 1] = std::move(value);
}

void MeshRenderer::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void MeshRenderer::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
