#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The identifier of an animation name (parameter, state, layer, event): the 32-bit FNV-1a hash
// of the name's bytes (UTF-8, no terminator), read as a signed integer. It is fixed by this
// definition, so the same name gives the same identifier on every platform and in every run, and
// game code may compute identifiers once (or at compile time) and keep them.
// StringToHash("") == -2128831035 (0x811C9DC5), StringToHash("a") == -468965076 (0xE40C292C).
constexpr int32_t StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

} // namespace engine
