// Fuzzes the input-script parser with arbitrary text, then plays every event the devices
// accept into a real input system. The parser never fails without naming a line, its events
// come sorted, and no event leaves a look axis or a control non-finite or out of its range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputLimits.h"
#include "engine/input/InputSystem.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// One engine for the whole run: making one per input would cost more than the parse.
struct Rig {
    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::Get(engine);
    Rig() { engine::EngineLog::SetConsoleEnabled(false); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::InputScriptResult parsed = engine::ParseInputScript(text);
    if (!parsed.Ok()) {
        Require(parsed.errorLine > 0 && !parsed.error.empty() && parsed.events.empty());
        return 0;
    }
    double previous = 0.0;
    for (const engine::ScriptEvent& event : parsed.events) {
        Require(std::isfinite(event.time) && event.time >= previous);
        previous = event.time;
        if (event.device == "host") {
            Require(event.args.size() >= 2);
            continue; // messages to scene objects: none here
        }
        if (event.device == "ui" || !rig.engine.GetScriptRouter().Check(event).empty()) {
            continue;
        }
        rig.engine.GetScriptRouter().Dispatch(event);
    }
    rig.engine.RunFrame(1.0f / 60.0f);
    namespace limits = engine::input_limits;
    for (const char* axis : {"Mouse X", "Mouse Y"}) {
        const float value = rig.input.GetAxis(axis);
        Require(std::isfinite(value) && std::fabs(value) <= limits::kMaxAxis);
    }
    for (engine::InputDevice* device : rig.input.GetDevices()) {
        for (const auto& control : device->GetControls()) {
            Require(std::isfinite(control->value.x) && std::isfinite(control->value.y));
            Require(std::fabs(control->value.x) <= control->range &&
                    std::fabs(control->value.y) <= control->range);
        }
    }
    for (const engine::Touch& touch : rig.input.GetTouches()) {
        Require(std::isfinite(touch.position.x) && std::isfinite(touch.position.y));
    }
    return 0;
}
