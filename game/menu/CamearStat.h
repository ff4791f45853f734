#pragma once

#include <cstdint>

// What a menu camera does each physics step (MyCamera).
enum class CamearStat : int32_t {
    Shop = 0,  // looks at the target from the shop's station
    Game = 1,  // follows the target's rigid body from behind and above
    Start = 2, // looks at the target from the start station
    Sky = 3,   // flies to the sky station, then orbits the target ever faster
};
