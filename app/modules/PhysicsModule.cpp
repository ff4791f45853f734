#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// The physics area's part of the executable: the world exists from the start (so the first
// scene's colliders find it), and each trace line says how much it holds.
class PhysicsModule final : public AppModule {
public:
    const char* Name() const override { return "physics"; }

    bool Start(AppContext& context) override {
        engine::PhysicsWorld& world = engine::PhysicsWorld::Get(context.engine);
        context.engine.GetTrace().Add([&world](nlohmann::json& frame) {
            frame["physics"] = {{"bodies", world.GetBodyCount()},
                                {"colliders", world.GetColliderCount()},
                                {"touching", world.GetTouchingPairCount()}};
        });
        return true;
    }
};

} // namespace

std::unique_ptr<AppModule> MakePhysicsModule() {
    return std::make_unique<PhysicsModule>();
}
