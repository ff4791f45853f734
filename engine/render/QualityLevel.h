#pragma once

#include <array>

namespace engine {

// The engine's graphics presets, 0 (lowest) to 5. Only the numbers are fixed for the game; the
// values are this renderer's.
struct QualityLevel {
    const char* name;
    float resolutionScale; // of the window's pixels the world is drawn at (canvas always full)
    float fogDistance;     // metres where fog is complete
    float drawDistance;    // metres; cameras' far clip is capped here
    bool smoothTextures;   // linear filtering and mipmaps; off: nearest texel
    bool bakedOcclusion;   // ambient occlusion baked into maps' vertex colours (BakedOcclusion)
};

inline constexpr std::array<QualityLevel, 6> kQualityLevels{{
    {"Very Low", 0.5f, 60.0f, 80.0f, false, false},
    {"Low", 0.67f, 90.0f, 120.0f, true, false},
    {"Medium", 0.8f, 120.0f, 180.0f, true, true},
    {"High", 1.0f, 160.0f, 250.0f, true, true},
    {"Very High", 1.0f, 220.0f, 350.0f, true, true},
    {"Ultra", 1.0f, 300.0f, 500.0f, true, true},
}};

} // namespace engine
