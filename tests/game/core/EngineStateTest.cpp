// Two engines in one process: each keeps its own registry, services, store, bridge and reward
// slot, and nothing of an engine outlives it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "game/core/Bootstraper.h"
#include "game/core/IAudioManagerService.h"
#include "game/core/IGameModeService.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/ServiceLocator.h"
#include "game/host/ADManager.h"
#include "game/host/RewardCallBackScripts.h"

using Vantor::Tessark::Bootstraper;
using Vantor::Tessark::IAudioManagerService;
using Vantor::Tessark::IGameModeService;
using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::ServiceLocator;

namespace {

// Runs two engines side by side and checks, area by area, that a change made through one cannot be
// seen through the other: service registry, stored preferences, ad bridge and reward callbacks.
// Each area is reached through a static accessor that takes the engine, so the addresses and
// values it returns show whose state it is.
TEST(EngineState, TwoEnginesInOneProcessShareNothing) {
    auto a = std::make_unique<engine::Engine>();
    engine::Engine b;
    EXPECT_EQ(ServiceLocator::Current(b), nullptr) << "no registry before the launch sequence";
    Bootstraper::Initialize(*a);
    Bootstraper::Initialize(b);

    ServiceLocator* registryA = ServiceLocator::Current(*a);
    ServiceLocator* registryB = ServiceLocator::Current(b);
    ASSERT_NE(registryA, nullptr);
    ASSERT_NE(registryB, nullptr);
    EXPECT_NE(registryA, registryB);
    // The registries could differ and still hand out one common service, so the service addresses
    // are compared as well.
    EXPECT_NE(&registryA->Get<IGameModeService>(), &registryB->Get<IGameModeService>());
    EXPECT_NE(&registryA->Get<IAudioManagerService>(), &registryB->Get<IAudioManagerService>());
    // Within one engine the registry is still the one registry: a second look finds the same.
    EXPECT_EQ(ServiceLocator::Current(*a), registryA);

    PlayerPrefs::SetInt(*a, "Money", 300);
    EXPECT_EQ(PlayerPrefs::GetInt(*a, "Money"), 300);
    EXPECT_FALSE(PlayerPrefs::HasKey(b, "Money"));
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(b, "Money", -1), -1);

    ADManager& bridgeA = ADManager::Instance(*a);
    ADManager& bridgeB = ADManager::Instance(b);
    EXPECT_NE(&bridgeA, &bridgeB);
    EXPECT_EQ(&ADManager::Instance(*a), &bridgeA);
    int paidA = 0;
    bridgeA.SetAction([&] { ++paidA; });
    // The action given to the bridge shows up in the reward list of the same engine, so the two
    // classes work on one slot per engine.
    EXPECT_EQ(RewardCallBackScripts::MyRewardCallBack(*a).size(), 1u);
    EXPECT_TRUE(RewardCallBackScripts::MyRewardCallBack(b).empty());
    // The empty bridge answers first, while the action of the other is pending. With a shared slot
    // this call would already raise the count to 1.
    bridgeB.RewardCallBack();
    EXPECT_EQ(paidA, 0) << "the other engine's answer pays nothing here";
    bridgeA.RewardCallBack();
    EXPECT_EQ(paidA, 1);
}

} // namespace
