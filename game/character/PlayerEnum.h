#pragma once

#include <cstdint>

// Which kind of body the player has; picks the camera anchor.
enum class PlayerEnum : int32_t { Hunman = 0, Nextbots = 1 };
