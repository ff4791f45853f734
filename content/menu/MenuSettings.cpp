/*
 * Writes one line to the engine log and opens nothing.
 */
#include "content/menu/MenuSettings.h"

#include "engine/core/EngineLog.h"

namespace content {

void OpenMenuSettings(engine::Engine&) {
    engine::EngineLog::Info("settings screen not built yet");
}

} // namespace content
