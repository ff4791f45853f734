#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A prefab: a named builder that fills a fresh root object (its components, their settings and
// its children). Hooks of everything it creates run only after the builder returns, so the
// settings it writes are in place before OnCreate.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

} // namespace engine
