#pragma once

// The chase maps that ship inside the game: the bytes of assets/maps/*.glb, compiled in by the
// build, so the game needs no data folder to find them.

#include <span>
#include <string_view>

namespace content {

struct BuiltInMap {
    std::string_view name;  // the scene's name in the build list
    std::string_view file;  // for messages: the asset it was compiled from
    std::string_view bytes; // the whole glTF binary
};

// The chase maps, in build-list order: "yellow_rooms", "yard", "office", "supermarket", "school",
// "car_park", "subway", "mall".
std::span<const BuiltInMap> BuiltInMaps();
// The sandbox's map ("sandbox").
const BuiltInMap& SandboxMap();

} // namespace content
