#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// A scene's nav mesh settings; the first active one in the loaded scenes is used.
class NavMeshSurface : public Component {
public:
    NavMeshBuildSettings settings;

    // Builds the nav mesh again from the current static geometry at the next frame.
    void RequestRebuild();
};

} // namespace engine
