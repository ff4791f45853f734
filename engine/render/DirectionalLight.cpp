/*
 * Enters the light in the engine's render system while it is active and removes it afterwards.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void DirectionalLight::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void DirectionalLight::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
