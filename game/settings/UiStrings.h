#pragma once

#include <string_view>

#include "game/settings/GameSettings.h"

// The interface texts the game writes itself, in the language the settings choose. An id the
// table lacks is shown as it is, so a missing entry is visible rather than blank.
std::string_view UiText(Language language, std::string_view id);
