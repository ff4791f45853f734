#pragma once

#include <string>

#include "tools/mapgen/MapModel.h"

namespace mapgen {

// A rough software rendering of a map, for looking at a map without the game: a plan from above
// (ceilings left out, markers drawn as dots) and eye-level views. Not part of the map files.
struct PreviewCamera {
    V3 eye;
    V3 target;
    float fovDegrees = 70.0f;
};

Picture RenderPlan(const Map& map, int size);
Picture RenderView(const Map& map, const PreviewCamera& camera, int width, int height);

} // namespace mapgen
