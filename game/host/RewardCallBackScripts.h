#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

// The rewarded-video slot: the call-backs waiting for the host to report a video as watched.
// Each engine has its own; it survives scene changes. Each entry holds a weak reference to the
// object it works on, so a reward whose owner died with its scene is skipped, not run. A reward
// the player must get whatever scene runs when the host answers (the menu's coins) has no owner:
// it works on the engine's store and only refreshes a menu if one is showing.
//
//     RewardCallBackScripts::MyRewardCallBack(engine).size()
class RewardCallBackScripts {
public:
    struct Entry {
        engine::Ref<engine::Object> owner; // none: the reward touches no scene object
        bool hasOwner = false;
        std::function<void()> reward;
    };

    class Slot {
    public:
        // The engine's waiting rewards, oldest first.
        std::vector<Entry>& operator()(engine::Engine& engine) const;
    };
    static constexpr Slot MyRewardCallBack{};
};
