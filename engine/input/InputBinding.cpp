/*
 * Checks a binding's groups against a mask by cutting the list at semicolons and comparing whole
 * pieces, without trimming blanks.
 */
#include "engine/input/InputBinding.h"

#include <string_view>

namespace engine {

bool InputBinding::MatchesGroup(const std::string& group) const {
    if (group.empty()) {
        return true;
    }
    // With no groups the loop never runs, so such a binding passes only an empty mask.
    std::string_view rest = groups;
    while (!rest.empty()) {
        const size_t semicolon = rest.find(';');
        if (rest.substr(0, semicolon) == group) {
            return true;
        }
        rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    }
    return false;
}

} // namespace engine
