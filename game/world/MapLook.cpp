/*
 * Swaps the renderer's look for the map's on activation and writes the saved one back on
 * deactivation. The fields are copied across only at activation, so they have to be set before it.
 */
#include "game/world/MapLook.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"

namespace content {

void MapLook::SetFogDensity(float density) {
    if (density <= 0.0f) {
        fogEnabled = false;
        return;
    }
    fogEnabled = true;
    // A density of 0.03 ends the fog at 100 m and starts it at 10 m; densities under 0.0015 all
    // end at 2000 m.
    fogEnd = std::clamp(3.0f / density, 2.0f, 2000.0f); // exp(-3) is 5 % of the view left
    fogStart = fogEnd * 0.1f;
}

void MapLook::OnActivate() {
    engine::RenderSystem& render = engine::RenderSystem::Get(GetEngine());
    // Saving has to come before the writes below, or the previous look would be lost.
    savedAmbient_ = render.ambient;
    savedFogColor_ = render.fogColor;
    savedFogStart_ = render.fogStart;
    savedFogEnd_ = render.fogEnd;
    savedFogEnabled_ = render.fogEnabled;
    savedExposure_ = render.exposure;
    savedSky_ = render.sky;
    render.exposure = exposure;
    render.sky = sky;
    render.ambient = ambient;
    render.fogColor = fogColor;
    render.fogStart = fogStart;
    render.fogEnd = fogEnd;
    render.fogEnabled = fogEnabled;
}

void MapLook::OnDeactivate() {
    engine::RenderSystem& render = engine::RenderSystem::Get(GetEngine());
    render.ambient = savedAmbient_;
    render.fogColor = savedFogColor_;
    render.fogStart = savedFogStart_;
    render.fogEnd = savedFogEnd_;
    render.fogEnabled = savedFogEnabled_;
    render.exposure = savedExposure_;
    render.sky = savedSky_;
}

} // namespace content
