#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers the build list (index 0 first) and everything else content provides.
void RegisterContent(engine::Engine& engine);

} // namespace content
