#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

// A call of a method of the host app by name, with string arguments. Every failure of the
// host (none present, no such method, the method failing) is dropped: the caller goes on as if
// the call had succeeded.
void HostCall(engine::Engine& engine, const std::string& method,
              const std::vector<std::string>& arguments = {});
