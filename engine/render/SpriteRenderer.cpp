/*
 * Puts the sprite on the render system's list while active and takes it off afterwards.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void SpriteRenderer::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void SpriteRenderer::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
