#pragma once

namespace engine {
class Engine;
}

namespace content {

// What the menu's "Settings" button opens. The settings screen lives apart from the menu; until
// it is joined here this only logs that it is missing.
void OpenMenuSettings(engine::Engine& engine);

} // namespace content
