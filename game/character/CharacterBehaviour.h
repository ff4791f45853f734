#pragma once

#include "engine/core/Component.h"

// The player character as every other part of the game sees it: queries and commands only.
class CharacterBehaviour : public engine::Component {
protected:
    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnFrame() override {}
    void OnAfterFrame() override {}
};
