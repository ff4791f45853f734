/*
 * Passes a rebuild request on to the engine's navigation system.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshSurface::RequestRebuild() {
    NavigationSystem::Get(GetEngine()).RequestRebuild();
}

} // namespace engine
