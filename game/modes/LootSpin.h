#pragma once

// Makes a pickup float and turn: the item bobs a hand's breadth up and down and turns slowly
// about the vertical, the way pickups say "take me" in every game.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace content {

class LootSpin : public engine::Component {
public:
    engine::Ref<engine::GameObject> item; // the part that moves; its rest height is kept
    float turnDegreesPerSecond = 90.0f;
    float bobMetres = 0.1f;  // each way
    float bobSeconds = 2.0f; // one full rise and fall

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    float restHeight_ = 0.0f;
    float angle_ = 0.0f; // degrees
    float bob_ = 0.0f;   // 0..1 through a bob
};

} // namespace content
