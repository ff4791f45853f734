#pragma once

#include <cstdint>

// The role states shared by every character on a navigation agent. Each class gives the values
// it uses their own entry actions and checks; a value a class has no use for keeps the character
// where it is until something outside writes another state.
enum class RoleState : int32_t {
    SandboxNone = 0, // sandbox spawn: waits for the fight to start
    None = 1,        // chase spawn or revive
    Idle = 2,
    Walk = 3,
    Sick = 4, // a nextbot that has spotted its target
    Dead = 5,
    Flee = 6,
    Attack = 7,
};

// The value's name as written above ("SandboxNone" ... "Attack"); "?" for a value outside the table.
const char* RoleStateName(RoleState state);
