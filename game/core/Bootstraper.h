#pragma once

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// The launch sequence, run once before the first scene loads: a fresh registry, the game-mode
// service, and the audio service on the persistent "Sound Manager" object.
class Bootstraper {
public:
    static void Initialize(engine::Engine& engine);
};

} // namespace Vantor::Tessark
