#pragma once

namespace engine {
class GameObject;
}

namespace content {

// Phone-style controls over the gameplay view, in landscape: a movement stick (base and knob) on
// the left, a look area over the rest of the screen feeding the "Mouse X"/"Mouse Y" axes, and
// round labelled buttons on the right — fire, aim, jump (held: fly), reload, grenade, knife and
// next weapon — driving the on-screen gamepad and keyboard, so touch play reaches the same
// actions as the keyboard. They sit on a canvas of their own ("Touch Canvas", below the scene's
// canvases) that keeps shapes round at every aspect ratio and keeps clear of the screen's edges.
// The canvas's buttons (the Pause button, the sandbox's panels) take a finger before them. The
// pictures appear once the screen is touched, or from the start when the input system's
// `touchControlsForced` is set (--touch); then the mouse's left button acts as a finger.
// `panel` is the gameplay panel the controls belong with.
void BuildTouchControls(engine::GameObject& player, engine::GameObject& panel);

} // namespace content
