/*
 * Keeps one list entry per object and fault pair and searches it linearly, so an object already
 * reported for one fault can still report a different one.
 */
#include "game/ai/SceneFaults.h"

#include "engine/core/Engine.h"

SceneFaults& SceneFaults::Get(engine::Engine& engine) {
    if (auto* faults = engine.GetSystem<SceneFaults>()) {
        return *faults;
    }
    return engine.AddSystem<SceneFaults>();
}

bool SceneFaults::FirstReport(const engine::Object& object, SceneFault fault) {
    const engine::ObjectId id = object.GetId();
    for (const Entry& entry : reported_) {
        if (entry.object == id && entry.fault == fault) {
            return false;
        }
    }
    reported_.push_back({id, fault});
    return true;
}
