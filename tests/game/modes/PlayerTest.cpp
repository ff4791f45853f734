// The player's body on a real capsule controller: what kills it, the death sequence with the
// respawn panel a second later although the player is switched off, and what does not kill.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "game/host/RewardCallBackScripts.h"
#include "game/modes/Player.h"
#include "tests/game/ai/AiScene.h"

namespace {

using aitest::Dummy;
using aitest::Yard;
using engine::Vec3;

struct Body : ::testing::Test {
    Yard yard{false};
    Player* body = nullptr;
    Dummy* zoneOwner = nullptr;
    engine::GameObject* panel = nullptr;
    engine::AudioSource* sound = nullptr;
    engine::AudioClip clip{"Death", std::vector<float>(4800, 0.1f), 48000};
    const engine::Template roll = aitest::Marker("Player Roll");

    void SetUp() override {
        engine::Engine::BuildBatch batch(yard.engine);
        engine::GameObject& player = yard.engine.CreateObject("Player");
        player.SetTag("Player");
        player.GetTransform().SetPosition({0, 0.05f, 0});
        auto& capsule = player.AddComponent<engine::CharacterController>();
        capsule.SetHeight(2.0f);
        capsule.SetCenter({0, 1, 0});
        body = &player.AddComponent<Player>();
        body->PlayerRoll = &roll;
        body->Dead = &clip;
        // The sound plays from outside the player object, which is switched off at death.
        sound = &yard.engine.CreateObject("Death Sound").AddComponent<engine::AudioSource>();
        body->source = sound;
        panel = &yard.engine.CreateObject("Respawn Panel");
        panel->SetActive(false);
        body->RespawnPanl = panel;
        zoneOwner = &yard.MakeDummy({0, 0, 10}, "HitZone", "Nextbot");
        zoneOwner->Tager = &player;
    }
    void Touch() {
        zoneOwner->GetTransform().SetPosition({0.6f, 0, 0});
        yard.Frames(3);
        zoneOwner->GetTransform().SetPosition({0, 0, 10});
        yard.Frames(1);
    }
};

TEST_F(Body, ADangerousHitZoneKillsThePlayerAndTheRespawnPanelOpensASecondLater) {
    engine::LogCapture log;
    zoneOwner->IsAttack = true;
    yard.Frames(2);
    zoneOwner->GetTransform().SetPosition({0.6f, 0, 0});
    ASSERT_TRUE(yard.RunUntil(0.1f, [&] { return body->IsDead; }));
    const float died = yard.Now();
    EXPECT_TRUE(body->IsDead);
    EXPECT_FALSE(body->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(zoneOwner->Tager) << "the killer stops chasing the player";
    EXPECT_TRUE(log.Contains("原生调用成功")) << "the host is asked for its advert";
    EXPECT_EQ(yard.CountNamed("Player Roll"), 1u);
    EXPECT_EQ(sound->clip.Get(), &clip);
    EXPECT_TRUE(sound->IsPlaying());

    yard.RunUntil(2.0f, [&] {
        const float since = yard.Now() - died;
        if (since < 0.99f || since > 1.01f) {
            EXPECT_EQ(panel->IsActiveSelf(), since > 1.0f) << since;
        }
        return false;
    });
    EXPECT_TRUE(panel->IsActiveSelf());

    // The level's respawn switches the player on again: alive.
    body->GetGameObject().SetActive(true);
    EXPECT_FALSE(body->IsDead);
}

TEST_F(Body, AHarmlessHitZoneStrikesAndBulletsDoNothing) {
    zoneOwner->IsAttack = false; // a nextbot waking up after a revive
    yard.Frames(2);
    Touch();
    body->GetHit(1);
    body->GetHit(3);
    static_cast<AI*>(body)->Dead();
    EXPECT_FALSE(body->IsDead);
    EXPECT_TRUE(body->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(zoneOwner->Tager);
    yard.Seconds(1.5f);
    EXPECT_FALSE(panel->IsActiveSelf());
}

} // namespace
