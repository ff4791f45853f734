// The sandbox's real car on a floor with physics and the real nextbots: where a paid car lands
// when the spot in front of the player is taken, a second reward bringing a driven car back at
// rest, getting out of a car lying on its side or parked against a wall, getting in refused
// without a car or while dead, and rewards that arrive late: while he drives, after the board
// was cleared, after the level has gone.

#include <gtest/gtest.h>

#include <string>

#include "content/bots/NextbotSkins.h"
#include "content/bots/NextbotTemplate.h"
#include "content/car/CarTemplate.h"
#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformServices.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/host/ADManager.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/Player.h"
#include "game/modes/SandboxLevel.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

struct SandboxCar : ::testing::Test {
    engine::Engine engine;
    SandboxLevel* level = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* car = nullptr;
    engine::GameObject* body = nullptr; // the car's moving body
    engine::GameObject* carPanel = nullptr;
    engine::GameObject* gamePanel = nullptr;

    void SetUp() override {
        engine::Random::Seed(11);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& floor = engine.CreateObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({120.0f, 1.0f, 120.0f});
        floor.AddComponent<engine::NavMeshSurface>().settings.cellSize = 0.5f;

        level = &engine.CreateObject("Sandbox").AddComponent<SandboxLevel>();
        level->NextbotPrefabs = &content::NextbotTemplate();
        level->nextSkins.push_back(content::NextbotSkin(0));
        player = &engine.Instantiate(content::PlayerTemplate(), {0, 0.05f, 0}, engine::math::kIdentity);
        level->player = player->GetComponent<Vantor::Tessark::Character>();
        car = &engine.Instantiate(content::CarTemplate());
        car->SetActive(false);
        level->Car = car;
        body = &car->GetComponentInChildren<CarUserControl>(true)->GetGameObject();
        carPanel = &engine.CreateObject("Car Panel");
        carPanel->SetActive(false);
        gamePanel = &engine.CreateObject("Game Panel");
        level->CarPanl = carPanel;
        level->GamePanl = gamePanel;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    void Reward() { ADManager::Instance(engine).RewardCallBack(); }
    void BringCar() {
        level->SpawanCar(0);
        Reward();
    }
    Vec3 Ahead() const {
        return player->GetTransform().GetPosition() + 5.0f * player->GetTransform().Forward();
    }
    Vec3 CarAt() const { return body->GetTransform().GetPosition(); }
    static float Flat(Vec3 a, Vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
    engine::GameObject& Wall(Vec3 centre, Vec3 size) {
        engine::GameObject& wall = engine.CreateObject("Wall");
        wall.GetTransform().SetPosition(centre);
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
        return wall;
    }
};

TEST_F(SandboxCar, OnAFreeSpotItStandsOnTheGroundWhereThePlayerPoints) {
    Frames(1);
    BringCar();
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.01f);
    EXPECT_NEAR(CarAt().y, 0.0f, 0.01f) << "on the floor, not at the player's height";
    Frames(60);
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.05f) << "and stays there";

    // Brought while he flies high: under him on the ground, not dropped from his height.
    player->GetTransform().SetPosition({-12.0f, 9.0f, 4.0f});
    BringCar();
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.01f);
    EXPECT_NEAR(CarAt().y, 0.0f, 0.01f);
}

// Nextbots placed where the player points, in an earlier frame or in the same one as the car:
// they stay where they were placed, and the car stands clear of them on the floor for good.
TEST_F(SandboxCar, WhereNextbotsStandItLandsBesideThemAndStaysAboveTheFloor) {
    for (const bool sameFrame : {false, true}) {
        SCOPED_TRACE(sameFrame ? "placed in the car's frame" : "placed a frame before");
        Frames(1);
        std::vector<Vec3> put;
        for (int i = 0; i < 3; ++i) {
            level->SpawanNextBotPrefabs(0);
            put.push_back(level->NextBots.back()->GetTransform().GetPosition());
        }
        EXPECT_LT(Flat(put.front(), Ahead()), 0.01f);
        if (!sameFrame) {
            Frames(1);
        }
        BringCar();
        for (size_t i = 0; i < put.size(); ++i) {
            EXPECT_LT(Flat(level->NextBots[i]->GetTransform().GetPosition(), put[i]), 0.05f)
                << "where they were put";
        }
        EXPECT_GT(Flat(CarAt(), Ahead()), 3.0f) << "not inside them";
        Frames(120);
        EXPECT_GT(CarAt().y, -0.2f) << "not pushed under the floor";
        EXPECT_LT(glm::length(body->GetComponent<engine::Rigidbody>()->GetVelocity()), 0.5f);
        level->CleanObjs();
    }
}

TEST_F(SandboxCar, AWallWhereThePlayerPointsSendsItAroundAndACrowdAllRoundLiftsIt) {
    Frames(1);
    engine::GameObject& wall = Wall(Ahead() + Vec3(0, 1.5f, 0), {3.0f, 3.0f, 3.0f});
    Frames(1);
    BringCar();
    EXPECT_GT(Flat(CarAt(), Ahead()), 3.0f);
    EXPECT_NEAR(CarAt().y, 0.0f, 0.01f);
    level->CleanObjs();
    engine.Destroy(&wall);

    // Walls on every spot it could stand on: it is lifted over what stands in front of him.
    Wall(Ahead() + Vec3(0, 1.0f, 0), {60.0f, 2.0f, 60.0f});
    Frames(1);
    BringCar();
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.01f);
    EXPECT_GT(CarAt().y, 1.4f) << "its underside above the 2 m block";
}

TEST_F(SandboxCar, ASecondRewardBringsADrivenCarBackAtRest) {
    Frames(1);
    BringCar();
    body->GetTransform().SetLocalPosition({3.0f, 0.0f, 40.0f});
    body->GetTransform().SetLocalEulerAngles({0.0f, 70.0f, 80.0f});
    body->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 20.0f});
    Frames(1);
    player->GetTransform().SetPosition({-10.0f, 0.05f, -10.0f});
    BringCar();
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.01f);
    EXPECT_EQ(body->GetTransform().GetLocalPosition(), Vec3(0.0f));
    Frames(2);
    EXPECT_LT(glm::length(body->GetComponent<engine::Rigidbody>()->GetVelocity()), 0.5f) << "at rest";
    EXPECT_GT(body->GetTransform().Up().y, 0.99f) << "on its wheels";
}

// Getting out puts him at the exit point beside the driver's door when he fits there.
TEST_F(SandboxCar, GettingOutAvoidsTheFloorAndWallsAtTheExitPoint) {
    struct Case {
        const char* label;
        Vec3 carEuler;   // degrees, the body's rotation when he gets out
        bool wallOnLeft; // a wall along the driver's side
    };
    for (const Case c : {Case{"upright", {0, 0, 0}, false}, Case{"on its left side", {0, 0, 90}, false},
                         Case{"against a wall", {0, 0, 0}, true}}) {
        SCOPED_TRACE(c.label);
        Frames(1);
        BringCar();
        engine::GameObject* wall =
            c.wallOnLeft ? &Wall(CarAt() + Vec3(-1.6f, 1.5f, 0), {0.8f, 3.0f, 8.0f}) : nullptr;
        body->GetTransform().SetLocalEulerAngles(c.carEuler);
        if (c.carEuler.z != 0.0f) {
            body->GetTransform().SetLocalPosition({0.0f, 0.9f, 0.0f}); // lying on its side
        }
        level->InCar();
        ASSERT_TRUE(level->IsIncar);
        const Vec3 exitPoint = body->GetComponent<CarUserControl>()->CatOut->GetTransform().GetPosition();
        level->OutCar();
        const Vec3 out = player->GetTransform().GetPosition();
        if (c.carEuler.z == 0.0f && !wall) {
            EXPECT_LT(glm::distance(out, exitPoint), 0.01f);
        } else {
            EXPECT_GT(glm::distance(out, exitPoint), 1.0f) << "not in the wall or the floor";
        }
        EXPECT_GT(out.y, 0.0f) << "above the floor";
        if (wall) {
            EXPECT_GT(out.x, CarAt().x) << "out on the other side";
        }
        Frames(30);
        EXPECT_GT(player->GetTransform().GetPosition().y, -0.1f) << "he stands on the floor";
        if (wall) {
            engine.Destroy(wall);
        }
        level->CleanObjs();
        player->GetTransform().SetPosition({0, 0.05f, 0});
        Frames(2);
    }
}

TEST_F(SandboxCar, GettingInNeedsTheCarBroughtAndALivingPlayer) {
    Frames(1);
    level->InCar();
    EXPECT_FALSE(level->IsIncar) << "no car yet";
    EXPECT_TRUE(player->IsActiveSelf());

    BringCar();
    level->CleanObjs();
    level->InCar();
    EXPECT_FALSE(level->IsIncar) << "cleared away";

    BringCar();
    auto* onFoot = player->GetComponent<Player>();
    onFoot->PlayerDead();
    level->InCar();
    EXPECT_FALSE(level->IsIncar) << "the dead stay dead";
    EXPECT_FALSE(carPanel->IsActiveSelf());
    level->OutCar(); // not in the car: nothing brings him back
    EXPECT_TRUE(onFoot->IsDead);
}

TEST_F(SandboxCar, RewardsThatComeLate) {
    Frames(1);
    // Paid again while he drives: the car stays under him.
    BringCar();
    level->InCar();
    const Vec3 driving = CarAt();
    player->GetTransform().SetPosition({20.0f, 0.05f, 20.0f});
    BringCar();
    EXPECT_LT(glm::distance(CarAt(), driving), 0.01f);
    level->OutCar();

    // Paid, then cleared before the reward: the reward still brings it.
    level->SpawanCar(0);
    level->CleanObjs();
    EXPECT_FALSE(car->IsActiveSelf());
    Reward();
    EXPECT_TRUE(car->IsActiveSelf());
    EXPECT_LT(Flat(CarAt(), Ahead()), 0.01f);

    // The level gone (another scene loaded) before the reward: nothing happens.
    level->SpawanCar(0);
    level->PlayerSpawan();
    engine.Destroy(&level->GetGameObject());
    Frames(1);
    const Vec3 before = CarAt();
    Reward();
    Frames(1);
    EXPECT_LT(glm::distance(CarAt(), before), 0.05f);
}

} // namespace
