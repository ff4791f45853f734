#include "game/host/HostCall.h"

#include "engine/platform/PlatformServices.h"
#include "game/host/HostTrace.h"

void HostCall(engine::Engine& engine, const std::string& method, const std::vector<std::string>& arguments) {
    HostTrace::RecordCall(engine, method, arguments);
    // The result is dropped on purpose: to the game a failed host call is a call that happened.
    (void)engine::PlatformServices::Get(engine).Host().Call(method, arguments);
}
