#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

// The rewarded-video slot: the call-backs waiting for the host to report a video as watched.
// It belongs to the process and survives scene changes. Each entry holds a weak reference to
// the object it works on, so a reward whose owner died with its scene is skipped, not run.
class RewardCallBackScripts {
public:
    struct Entry {
        engine::Ref<engine::Object> owner; // none: the reward touches no scene object
        bool hasOwner = false;
        std::function<void()> reward;
    };

    static std::vector<Entry> MyRewardCallBack;
};
