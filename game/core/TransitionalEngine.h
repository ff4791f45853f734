#pragma once

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// TRANSITIONAL. The engine on which the launch sequence ran last, while it lives; none before
// and after. It serves only the argument-less forms kept for callers that do not pass their
// engine yet (ServiceLocator::Current(), the PlayerPrefs and reward-slot forms without an
// engine); it goes when they do.
engine::Engine* LatestInitialisedEngine();

} // namespace Vantor::Tessark
