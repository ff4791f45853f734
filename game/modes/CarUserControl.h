#pragma once

#include "engine/core/Component.h"

// The car's driving input, on the object tagged "CarIn" that marks a car's entry zone. The
// player's body remembers the car whose zone it touched last; driving comes with the car.
class CarUserControl : public engine::Component {};
