#pragma once

#include <string>
#include <string_view>

#include "game/settings/GameSettings.h"

// The interface texts the game writes itself, in the language the settings choose (the tables of
// game/settings/LanguageTables.h). An id the tables lack is shown as it is, so a missing entry is
// visible rather than blank.
std::string_view UiText(const Language& language, std::string_view id);
// The same with `value` in place of the text's first "{}" (a text without one is shown as it is:
// a translator's slip costs the value, never the game).
std::string UiText(const Language& language, std::string_view id, std::string_view value);
