#pragma once

// A small walled-in yard for the character tests: a static floor the nav mesh is built from, a
// level with walk points, and builders for nextbots, humans, allies and stand-in characters on
// real agents, bodies, colliders and trigger volumes.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PlatformServices.h"
#include "game/ai/Allies.h"
#include "game/ai/HitZoneTrigger.h"
#include "game/ai/Humman.h"
#include "game/ai/Nextbot.h"
#include "game/core/Bootstraper.h"
#include "game/modes/Level.h"

namespace aitest {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// A character with no behaviour of its own that records what is done to it.
struct Dummy : AI {
    std::vector<float> hitTimes; // game time of each GetHit
    int hits = 0;
    int deaths = 0;
    void GetHit(int i) override {
        hits += i;
        hitTimes.push_back(static_cast<float>(GetTime().GameTime()));
    }
    void Dead() override { ++deaths; }
    std::string_view KindName() const override { return "dummy"; }
};

inline float Flat(Vec3 a, Vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Counts the objects a template made (they carry the template's name).
inline engine::Template Marker(const std::string& name) {
    return engine::Template{name, [](engine::GameObject&) {}};
}

struct Yard {
    engine::Engine engine;
    Level* level = nullptr;

    explicit Yard(bool withLevel = true) {
        engine::Random::Seed(20240607);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        // As the app does at start: the host bridge's transport must not first appear inside a
        // physics step (a death by contact calls the host).
        engine::PlatformServices::Get(engine);
        engine::GameObject& floor = engine.CreateObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({120.0f, 1.0f, 120.0f});
        // Coarse voxels: an open floor needs no detail, and the mesh builds in milliseconds.
        floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.5f;
        if (withLevel) {
            level = &engine.CreateObject("Level").AddComponent<Level>();
        }
    }

    engine::GameObject& WalkPoint(Vec3 at) {
        engine::GameObject& point =
            engine.CreateObject("Walk Point " + std::to_string(level->MovePos.size()));
        point.GetTransform().SetPosition(at);
        level->MovePos.emplace_back(&point);
        return point;
    }

    // A kinematic body with an upright capsule standing on the floor at `at`.
    engine::GameObject& Body(const std::string& name, Vec3 at, const std::string& tag, float radius = 0.4f) {
        engine::GameObject& object = engine.CreateObject(name);
        object.SetTag(tag);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::Rigidbody>().SetKinematic(true);
        auto& capsule = object.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(2.0f);
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        return object;
    }

    // A nextbot template: agent, hit zone on the same object as the AI, and a spotting volume.
    Nextbot& MakeNextbot(Vec3 at, float spotRadius = 8.0f, const std::string& name = "Nextbot") {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = Body(name, at, "HitZone");
        auto& agent = object.AddComponent<engine::NavMeshAgent>();
        agent.speed = 6.0f;
        agent.acceleration = 40.0f;
        auto& bot = object.AddComponent<Nextbot>();
        GiveWalkPoints(bot);
        object.AddComponent<HitZoneTrigger>().aI = &bot;
        engine::GameObject& spot = engine.CreateObject("Spot", &object.GetTransform());
        auto& volume = spot.AddComponent<engine::SphereCollider>();
        volume.SetRadius(spotRadius);
        volume.SetTrigger(true);
        return bot;
    }

    Humman& MakeHuman(Vec3 at, const std::string& name = "Human") {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = Body(name, at, "Player", 0.3f);
        auto& agent = object.AddComponent<engine::NavMeshAgent>();
        agent.acceleration = 40.0f;
        auto& human = object.AddComponent<Humman>();
        GiveWalkPoints(human);
        human.Weapon = &engine.CreateObject("Rifle", &object.GetTransform());
        return human;
    }

    Allies& MakeAlly(Vec3 at) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = Body("Ally", at, "HitZone");
        auto& agent = object.AddComponent<engine::NavMeshAgent>();
        agent.acceleration = 40.0f;
        auto& ally = object.AddComponent<Allies>();
        GiveWalkPoints(ally);
        object.AddComponent<HitZoneTrigger>().aI = &ally;
        return ally;
    }

    // A stand-in character on a kinematic body, tagged as asked (without an agent).
    Dummy& MakeDummy(Vec3 at, const std::string& tag = "Player", const std::string& name = "Dummy") {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = Body(name, at, tag);
        auto& dummy = object.AddComponent<Dummy>();
        GiveWalkPoints(dummy);
        if (tag == "HitZone") {
            object.AddComponent<HitZoneTrigger>().aI = &dummy;
        }
        return dummy;
    }

    // The level's walk points, as a level gives them; characters made before the yard has a
    // level walk nowhere.
    void GiveWalkPoints(AI& ai) {
        if (level) {
            ai.EnterPlay({level, std::nullopt, {}, {}});
        }
    }

    // How the chase level puts a character into play.
    void ChaseSpawn(AI& ai, bool humanHandler = false) {
        ai.EnterPlay(
            {level,
             RoleState::None,
             AICallbacks::Bind(*level, humanHandler ? &Level::ReviveHummanBot : &Level::ReviveNextBot),
             {}});
    }

    float Now() const { return static_cast<float>(engine.GetTime().GameTime()); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Frames until `done` holds, at most `seconds`; true when it held.
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame + 0.5f); ++frame) {
            engine.RunFrame(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    size_t CountNamed(const std::string& name) const {
        size_t count = 0;
        engine.ForEachLoadedObject([&](engine::GameObject& object) {
            count += object.GetName() == name && !object.IsDestroyRequested() ? 1 : 0;
        });
        return count;
    }
    bool IsWalkPoint(const engine::Ref<engine::GameObject>& node) const {
        for (const auto& point : level->MovePos) {
            if (point == node && node) {
                return true;
            }
        }
        return false;
    }
};

} // namespace aitest
