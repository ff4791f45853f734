#pragma once

// A picture of a map for the menu's map choice and the loading screen, drawn from the map's own
// geometry on the CPU (so a headless run makes the same picture without a GPU): an oblique view
// from above with everything higher than a storey over the floor cut away, lit by the map's
// sun. Made once per map for the whole process.

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace content {

struct BuiltInMap;
struct MapData;

inline constexpr int kMapPictureWidth = 480;  // pixels
inline constexpr int kMapPictureHeight = 270; // the screen's shape, for the loading screen

// The picture of a map that has been read (any size of map; an empty one gives the backdrop).
std::shared_ptr<engine::Texture> DrawMapPicture(const MapData& map, int width, int height);
// The built-in map's picture, drawn on first use; a map that cannot be read gets a plain
// placeholder.
std::shared_ptr<engine::Texture> MapPicture(const BuiltInMap& map);

} // namespace content
