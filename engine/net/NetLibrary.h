#pragma once

#include <string>

namespace engine {

// Starts ENet once per process (and ends it at exit). False, and `error` set, when it can't.
bool NetLibraryReady(std::string& error);

} // namespace engine
