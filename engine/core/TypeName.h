#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The class name without namespaces or template arguments' namespaces: "Crosshair" for
// Vantor::Tessark::Interface::Crosshair. Used where logs and keys name a type.
std::string SimpleTypeName(const std::type_info& type);

template <class T> std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

template <class T> std::string SimpleTypeNameOf(const T& object) {
    return SimpleTypeName(typeid(object));
}

} // namespace engine
