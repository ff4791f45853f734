/*
 * Registers the whole set as one entry with the render system for as long as it is active.
 */
#include "engine/render/SpriteSetRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void SpriteSetRenderer::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void SpriteSetRenderer::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
