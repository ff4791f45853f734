/*
 * Looks interface texts up in the built-in language tables and can put a value into one.
 */
#include "game/settings/UiStrings.h"

#include "game/settings/LanguageTables.h"

std::string_view UiText(const Language& language, std::string_view id) {
    return LanguageTables::BuiltIn().Text(language, id);
}

std::string UiText(const Language& language, std::string_view id, std::string_view value) {
    std::string text(UiText(language, id));
    if (const size_t at = text.find("{}"); at != std::string::npos) {
        // Replaced once, so a "{}" inside the value itself stays.
        text.replace(at, 2, value);
    }
    return text;
}
