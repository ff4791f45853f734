#pragma once

#include "game/ai/AI.h"
#include "game/ai/AiTuning.h"

namespace engine {
class Animator;
}

// The monster: a picture on a navigation agent. In the chase level it wakes 5 s after a spawn
// or revive, wanders between walk points, runs to where it spotted a target and faces it, and
// gives up at 20 m; its victims die when they touch its hit zone while IsAttack is true. In the
// sandbox it hunts the target the level picks and strikes it within 3 m, once every 4 s. The
// third hit kills it.
//
// A frame's work is a few distance tests and at most one destination: no allocation, no scene
// search and no ray cast.
class Nextbot : public AI {
public:
    // Its constants (assets/tuning/ai.json).
    static const AiTuning::NextbotTuning& Tuning() { return AiTuning::Get().nextbot; }

    engine::Ref<engine::Animator> animator; // plays "Attack" on a strike

    void UpdateState() override;
    void Dead() override;
    void GetHit(int i) override;
    std::string_view KindName() const override { return "nextbot"; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void UpdateCheckup() override;
    // Spotting: a "Player"-tagged collider entered the nextbot's trigger volume.
    void OnVolumeEnter(engine::Collider& other) override;

private:
    void CheckWalk();
    void CheckSick();
    void CheckAttack();
};
