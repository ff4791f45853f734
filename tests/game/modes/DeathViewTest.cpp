// While the player is dead his own cameras are off with him; the world must stay on screen
// behind the respawn panel, seen from above where he fell, until he is back.

#include <gtest/gtest.h>

#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/Bootstraper.h"
#include "game/modes/Player.h"

namespace {

// Boots the game with the player template on a ground box, counts the live cameras, kills him
// through PlayerDead and finds the object named Death View. Its camera must be enabled, above him
// and facing his body. Switching the player's object on again must disable that camera and bring
// the count back to where it started.
constexpr float kFrame = 1.0f / 60.0f;

TEST(DeathView, ACameraLooksAtTheFallenPlayerUntilHeIsBack) {
    engine::Engine engine;
    Vantor::Tessark::Bootstraper::Initialize(engine);
    {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& ground = engine.CreateObject("Ground");
        // At height 1 and centred on -0.5, a unit box has its top face at y = 0, just below the
        // player's start at 0.05.
        ground.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
        ground.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>();
        engine.Instantiate(content::PlayerTemplate(), {3.0f, 0.05f, 4.0f}, engine::math::kIdentity);
    }
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(kFrame);
    }
    auto* body = engine.FindFirstActive<Player>();
    ASSERT_NE(body, nullptr);
    engine::GameObject& player = body->GetGameObject();
    auto enabledCameras = [&] {
        int n = 0;
        for (engine::Camera* camera : engine.FindAll<engine::Camera>()) {
            // Both conditions matter: a camera can stay enabled while its object is switched off
            // with the player.
            n += camera->IsEnabled() && camera->GetGameObject().IsActiveInHierarchy();
        }
        return n;
    };
    const int alive = enabledCameras();
    ASSERT_GT(alive, 0);

    body->PlayerDead();
    engine.RunFrame(kFrame);
    ASSERT_FALSE(player.IsActiveInHierarchy());
    engine::GameObject* view = engine.FindObject("Death View");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetComponent<engine::Camera>()->IsEnabled()) << "a view while he is dead";
    const engine::Vec3 eye = view->GetTransform().GetPosition();
    EXPECT_GT(eye.y, 1.5f) << "from above";
    const engine::Vec3 toBody = glm::normalize(player.GetTransform().GetPosition() - eye);
    // For unit vectors the dot product is the cosine of the angle, so 0.99 allows about 8 degrees.
    EXPECT_GT(glm::dot(view->GetTransform().Forward(), toBody), 0.99f) << "looking at where he fell";

    player.SetActive(true);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(view->GetComponent<engine::Camera>()->IsEnabled()) << "his own eyes again";
    EXPECT_EQ(enabledCameras(), alive);
}

} // namespace
