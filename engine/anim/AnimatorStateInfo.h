#pragma once

#include <cstdint>
#include <string_view>

#include "engine/anim/AnimationHash.h"

namespace engine {

// A layer's view of one of its playing states, as Animator queries and state behaviours see it.
struct AnimatorStateInfo {
    bool valid = false;        // false: no such state (no graph, no transition running, ...)
    int32_t shortNameHash = 0; // StringToHash(state name)
    int32_t fullPathHash = 0;  // StringToHash("<layer name>.<state name>")
    // Seconds of clip time run divided by the clip's length: the integer part counts completed
    // loops; a non-looping state that has finished stays at 1 or more.
    float normalizedTime = 0.0f;
    float length = 0.0f; // seconds of the state's clip (1 for a state without a clip)
    float speed = 1.0f;  // the state's own rate (state speed times its speed parameter)
    bool loop = false;

    // By the state's name, or by "<layer name>.<state name>".
    bool IsName(std::string_view name) const {
        const int32_t hash = StringToHash(name);
        return valid && (hash == shortNameHash || hash == fullPathHash);
    }
    bool IsName(int32_t hash) const { return valid && (hash == shortNameHash || hash == fullPathHash); }
};

} // namespace engine
