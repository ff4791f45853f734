/*
 * Maps each listed state to a string literal through a switch without a default, so a number
 * outside the enum drops past it to "?".
 */
#include "game/ai/RoleState.h"

const char* RoleStateName(RoleState state) {
    switch (state) {
    case RoleState::SandboxNone:
        return "SandboxNone";
    case RoleState::None:
        return "None";
    case RoleState::Idle:
        return "Idle";
    case RoleState::Walk:
        return "Walk";
    case RoleState::Sick:
        return "Sick";
    case RoleState::Dead:
        return "Dead";
    case RoleState::Flee:
        return "Flee";
    case RoleState::Attack:
        return "Attack";
    }
    return "?";
}
