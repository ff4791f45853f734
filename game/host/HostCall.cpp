#include "game/host/HostCall.h"

// Until the engine's host transport is connected, there is no host: every call is dropped,
// which is exactly what a missing host means to the game.
void HostCall(engine::Engine&, const std::string&, const std::vector<std::string>&) {}
