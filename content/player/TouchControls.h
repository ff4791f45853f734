#pragma once

namespace engine {
class GameObject;
}

namespace content {

// Phone-style controls over the gameplay view: a movement stick on the left, a look area on the
// right, fire and jump buttons. They drive the on-screen gamepad and the look axes, so touch play
// reaches the same actions as the keyboard. Their pictures appear once the screen is touched.
void BuildTouchControls(engine::GameObject& player, engine::GameObject& canvas);

} // namespace content
