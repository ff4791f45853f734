/*
 * Gives physics tests a fresh engine with its physics world, helpers that build common objects,
 * and a component that records physics callbacks. A test builds its scene, attaches a Journal to
 * the objects it watches, runs frames and then counts the entries. The builders hold a batch open
 * until they return, so an object is fully set up before its batch closes. Controllers move only
 * when the test calls Move.
 */
#pragma once

// Shared scene pieces for the physics tests: an engine, a floor, boxes and a frame pump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using engine::Vec3;

// Writes down every physics report its object receives.
class Journal : public engine::Component {
public:
    // Volume entries fill in only the first two fields and leave the rest at their defaults. A
    // direction is recorded only for controller hits.
    struct Entry {
        std::string what; // "contact", "enter", "exit", "hit"
        std::string other;
        Vec3 normal{0.0f};
        Vec3 direction{0.0f};
        bool otherHasBody = false;
    };
    std::vector<Entry> entries;

    // An empty name matches every object, so Count("hit") gives all hits. Each comparison adds 0
    // or 1.
    size_t Count(const std::string& what, const std::string& other = {}) const {
        size_t n = 0;
        for (const Entry& e : entries) {
            n += e.what == what && (other.empty() || e.other == other);
        }
        return n;
    }

protected:
    // A contact can arrive without points, so the first one is read only when there is one, and
    // the normal is zero otherwise. The name is copied, which keeps the entry readable after the
    // other object is gone.
    void OnContactBegin(const engine::Collision& c) override {
        entries.push_back({"contact", c.gameObject->GetName(),
                           c.contactCount ? c.contacts[0].normal : Vec3(0.0f), Vec3(0.0f),
                           c.rigidbody != nullptr});
    }
    void OnVolumeEnter(engine::Collider& other) override {
        entries.push_back({"enter", other.GetGameObject().GetName()});
    }
    void OnVolumeExit(engine::Collider& other) override {
        entries.push_back({"exit", other.GetGameObject().GetName()});
    }
    void OnControllerHit(const engine::ControllerHit& hit) override {
        entries.push_back(
            {"hit", hit.gameObject->GetName(), hit.normal, hit.moveDirection, hit.rigidbody != nullptr});
    }
};

struct PhysicsTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::Engine engine;
    // Must stay declared after the engine, since members are initialised in that order and this
    // one is fetched from it.
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(engine);

    // A static box; `position` is its centre.
    engine::GameObject& StaticBox(const std::string& name, Vec3 position, Vec3 size) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize(size);
        return object;
    }
    // A 40 x 1 x 40 m floor whose top is at y = 0.
    engine::GameObject& Floor() {
        return StaticBox("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    }

    engine::Rigidbody& BodyBox(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f),
                               float mass = 1.0f, bool kinematic = false) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize(size);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetMass(mass);
        body.SetKinematic(kinematic);
        return body;
    }

    engine::CharacterController& Controller(const std::string& name, Vec3 feet) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(feet);
        auto& controller = object.AddComponent<engine::CharacterController>();
        // Fits a capsule 2 m tall. A test that changes the height has to change the centre too, or
        // the feet leave the origin.
        controller.SetCenter(Vec3(0.0f, 1.0f, 0.0f)); // feet at the object's origin
        return controller;
    }

    // Calls AddComponent every time without looking for an existing component, so keep the
    // returned reference instead of calling this again.
    template <class T> T& With(engine::GameObject& object) { return object.AddComponent<T>(); }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
};

} // namespace physics_test
