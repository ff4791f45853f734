#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void MeshRenderer::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
