#pragma once

#include <string>

namespace engine {

// One binding of an action map, as the document writes it. A composite ("Dpad", "1DAxis")
// is followed directly by its parts, whose `name` says which part they are.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups; // control schemes, ';'-separated
    std::string action; // the action's name
    bool isComposite = false;
    bool isPartOfComposite = false;

    // Whether a binding mask (a group name; empty: no mask) lets this binding through.
    bool MatchesGroup(const std::string& group) const;
};

} // namespace engine
