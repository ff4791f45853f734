#pragma once

// Pictures a player brings for a nextbot's face: read with the caps on size and dimensions
// checked before anything is decoded, and fitted into the square face the nextbot's sprite
// shows, without stretching.

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Texture;
}

// The picture in `bytes` (PNG, JPG or WebP), RGBA with its transparency; none with `reason`
// set to a short sentence for the player ("not a PNG, JPG or WebP picture") when it is
// refused. Logs nothing, so it may run on a worker thread. `name` names the picture.
std::shared_ptr<engine::Texture> DecodeSkinPicture(std::string_view bytes, const std::string& name,
                                                   std::string& reason);

// Pixels per side of a fitted face: as sharp as the built-in faces, whatever the player brings.
inline constexpr int kFaceSide = 256;

// `picture` scaled so that its longer side is `side` pixels, centred in a `side`² square and the
// rest transparent: a wide picture gets clear bands above and below, a tall one at the sides.
// Shrinking averages the source pixels under each face pixel, weighting colour by alpha so that
// transparent edges don't turn dark; growing blends the four nearest.
std::shared_ptr<engine::Texture> FitIntoSquare(const engine::Texture& picture, int side = kFaceSide);
