#pragma once

#include <string_view>

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace content {

// Object names of the menu, for scripts (`ui click Menu Canvas/Shop/Buy Weapon`) and tests.
inline constexpr std::string_view kMenuCanvasName = "Menu Canvas";
inline constexpr std::string_view kMenuManagerName = "Menu";

// The menu (build index 0): a backdrop of nextbots filmed by a MyCamera, the coin balance, the
// shop, the rewarded advert for coins, the map choice with a picture of each map, start, the
// purchase panels and the loading screen.
void BuildMenuScene(engine::Engine& engine, engine::Scene& scene);

} // namespace content
