#pragma once

// A small walled map for the navigation tests: a 20 m square floor whose top is at y = 0, and
// helpers to put static boxes and agents on it.

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationSystem.h"

namespace navtest {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

struct NavMap {
    engine::Engine engine;
    engine::NavigationSystem& nav = engine::NavigationSystem::Get(engine);

    // A static box; `center` and `size` in metres, world space.
    engine::GameObject& Box(const std::string& name, Vec3 center, Vec3 size) {
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(center);
        auto& source = object.AddComponent<engine::NavMeshSource>();
        source.size = size;
        return object;
    }
    void Floor() { Box("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f)); }
    // A wall 2 m high and 0.5 m thick across the middle along X, from x = -halfLength to +halfLength.
    void Wall(float halfLength) { Box("wall", Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f * halfLength, 2.0f, 0.5f)); }

    engine::NavMeshAgent& Agent(const std::string& name, Vec3 at, float speed = 3.5f) {
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& agent = object.AddComponent<engine::NavMeshAgent>();
        agent.speed = speed;
        return agent;
    }

    // Runs frames until `done` holds or `seconds` of game time pass; `each` sees every frame.
    // True when `done` held.
    bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            engine.RunFrame(kFrame);
            if (each) {
                each();
            }
            if (done()) {
                return true;
            }
        }
        return false;
    }
};

inline Vec3 PositionOf(const engine::NavMeshAgent& agent) {
    return agent.GetTransform().GetPosition();
}
inline float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace navtest
