#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// A scene's nav mesh settings; the first active one in the loaded scenes is used.
class NavMeshSurface : public Component {
public:
    NavMeshBuildSettings settings;
    // What the scene's floor comes from (a map file), named in the log with a mesh that fails.
    std::string source;
    // A mesh the scene built while it was made (NavigationSystem::PrepareSceneMesh, for a map
    // that places its points on its floor): installed when the scene loads instead of a second
    // build. A failed one stands for the scene's mesh too: the scene has none, agents stand.
    std::shared_ptr<const NavMeshBuildResult> prepared;

    // Builds the nav mesh again from the current static geometry at the next frame.
    void RequestRebuild();
};

} // namespace engine
