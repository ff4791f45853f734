/*
 * Keeps the light in the render system's list while active, for BuildFrame to gather from.
 */
#include "engine/render/PointLight.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void PointLight::OnActivate() {
    RenderSystem::Get(GetEngine()).Register(*this);
}
void PointLight::OnDeactivate() {
    RenderSystem::Get(GetEngine()).Unregister(*this);
}

} // namespace engine
