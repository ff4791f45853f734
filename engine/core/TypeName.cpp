/*
 * Demangles a type's name through the C++ ABI and cuts the outer namespaces.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace engine {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc buffer, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is used.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cut the namespaces of the outermost name only: "a::B<c::D>" -> "B<c::D>".
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            // For "a::B<c::D>" start becomes 3; the inner "::" sits at depth 1 and is ignored.
            start = i + 2;
        }
    }
    return name.substr(start);
}

} // namespace engine
