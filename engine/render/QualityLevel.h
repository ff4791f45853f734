#pragma once

#include <array>

namespace engine {

// The engine's graphics presets, 0 (lowest) to 5. Only the numbers are fixed for the game; the
// values are this renderer's. docs/performance.md has the table of what each one costs.
struct QualityLevel {
    const char* name;
    float resolutionScale; // of the window's pixels the world is drawn at (canvas always full)
    float fogDistance;     // metres where fog is complete
    float drawDistance;    // metres; cameras' far clip is capped here
    bool smoothTextures;   // linear filtering and mipmaps; off: nearest texel
    int shadowCascades;    // sun shadow maps fitted to slices of the view, 0..3 (0: no shadows)
    int shadowMapSize;     // texels along each cascade's side
    float shadowDistance;  // metres along the view the last cascade reaches
    int lightsPerObject;   // local lights (lamps, flashes) that may light one object, 0..4
    // The world is drawn to a picture and smoothed on its way to the screen. It softens fine
    // texture detail too (a face's pupils at 10 m), so only the levels drawn below full size,
    // where multisampling is too dear, use it.
    bool fxaa;
    int msaaSamples;     // 0: none; the world drawn multisampled (only where drawn at full size)
    float anisotropy;    // most texture samples along a slanted view (1: none)
    bool gradientSky;    // a map's sky gradient and sun disc; off: its flat clear colour
    bool bakedOcclusion; // ambient occlusion baked into maps' vertex colours (BakedOcclusion)
};

inline constexpr std::array<QualityLevel, 6> kQualityLevels{{
    {"Very Low", 0.5f, 60.0f, 80.0f, false, 0, 0, 0.0f, 0, false, 0, 1.0f, false, false},
    {"Low", 0.67f, 90.0f, 120.0f, true, 1, 512, 25.0f, 2, false, 0, 2.0f, true, false},
    {"Medium", 0.8f, 120.0f, 180.0f, true, 1, 1024, 35.0f, 4, true, 0, 4.0f, true, true},
    {"High", 1.0f, 160.0f, 250.0f, true, 2, 1024, 50.0f, 4, false, 0, 8.0f, true, true},
    {"Very High", 1.0f, 220.0f, 350.0f, true, 3, 2048, 70.0f, 4, false, 4, 8.0f, true, true},
    {"Ultra", 1.0f, 300.0f, 500.0f, true, 3, 2048, 90.0f, 4, false, 4, 16.0f, true, true},
}};

} // namespace engine
