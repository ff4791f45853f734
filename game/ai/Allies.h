#pragma once

#include "game/ai/AI.h"
#include "game/ai/AiTuning.h"

namespace engine {
class Animator;
}

// The sandbox fighter. It stands still until the level starts the fight, then hunts the target
// the level gives it and strikes within 3 m, once every 5 s; the third hit kills it and the
// level destroys it. Its strike clock starts at the game's start, not at its spawn, so its first
// strike can come in its first frame of the fight.
class Allies : public AI {
public:
    // Its constants (assets/tuning/ai.json).
    static const AiTuning::AllyTuning& Tuning() { return AiTuning::Get().ally; }

    engine::Ref<engine::Animator> animator; // float "Move", bool "Attack"

    void UpdateState() override;
    void Dead() override;
    void GetHit(int i) override;
    std::string_view KindName() const override { return "ally"; }

protected:
    void OnFrame() override;
    void UpdateCheckup() override;
};
