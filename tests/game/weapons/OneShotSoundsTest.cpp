// The sounds a weapon plays once (a reload, a laser switched) go with their object when they end:
// a player who reloads all session long must not pile up sound sources and objects.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/core/Bootstraper.h"
#include "game/weapons/Laser.h"
#include "game/weapons/Weapon.h"

namespace {

using namespace Vantor::Tessark;

TEST(OneShotSounds, ReloadsAndLaserSwitchesLeaveNoSourceBehind) {
    engine::Engine engine;
    Bootstraper::Initialize(engine);
    // A quarter of a second of sound, so each one plays for a few frames and then ends.
    const auto clip = std::make_unique<engine::AudioClip>("click", std::vector<float>(11025, 0.1f), 44100);
    engine::GameObject& holder = engine.CreateObject("Weapon");
    auto& weapon = holder.AddComponent<Weapon>();
    weapon.audioClipReload = clip.get();
    weapon.audioClipReloadEmpty = clip.get();
    auto& laser = holder.AddComponent<Laser>();
    laser.toggleClip = clip.get();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    };
    frames(1);
    const size_t objects = engine::ObjectRegistry::LiveCount();
    for (int round = 0; round < 5; ++round) {
        weapon.Reload();
        laser.Toggle();
        EXPECT_EQ(engine.FindAll<engine::AudioSource>(true).size(), 2u) << "both are heard, round " << round;
        frames(60); // longer than the sound
        EXPECT_TRUE(engine.FindAll<engine::AudioSource>(true).empty()) << "round " << round;
        EXPECT_EQ(engine::ObjectRegistry::LiveCount(), objects) << "round " << round;
    }
}

} // namespace
