#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
class Texture;
struct Template;
} // namespace engine

namespace content {

// The heads-up display of the gameplay scenes, a canvas "HUD" that the player's CanvasSpawner
// creates under him: the crosshair, the weapon picture with its attachment layers and the
// ammunition count (lower right, beside the held weapon, on a dark backing so it reads over a
// white floor), the tutorial prompt and its key list (top left, under the pause button; the keys come from
// the player's action map each time it opens), the interaction prompt under the crosshair, and the quality
// menu. The whole display fades to 60 % while the cursor is free.
//
// The quality menu ("Quality Menu": a title and six buttons "Quality 0".."Quality 5") shows
// while the cursor is free, which is while the pause menu is open: it sits inside the pause
// menu's shade, at its right edge, so the pause menu's settings screen and quit question cover
// it as they cover the rest of the pause menu. Without a pause menu it has a canvas of its own.
const engine::Template& HudCanvasTemplate();

// The crosshair's pictures (white with a dark rim, tinted by the player's colour), shared with
// the settings screen's preview.
const std::shared_ptr<engine::Texture>& CrosshairRingPicture();
const std::shared_ptr<engine::Texture>& CrosshairDotPicture();

inline constexpr std::string_view kHudName = "HUD";
inline constexpr std::string_view kQualityMenuName = "Quality Menu";

} // namespace content
