#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Template.h"
#include "game/ai/AI.h"
#include "game/ai/AiTuning.h"

namespace engine {
class Animator;
}

// The human of the chase level. It walks between walk points; once a nextbot has spotted it, it
// runs from point to point, and when armed (a loot pickup) it turns after 3 s of running and
// shoots its chaser dead, wherever that is. Touching a dangerous hit zone kills it; the level
// revives it elsewhere at once, unarmed. Bullets, blasts and strikes do nothing to a human.
class Humman : public AI {
public:
    // Its constants (assets/tuning/ai.json).
    static const AiTuning::HumanTuning& Tuning() { return AiTuning::Get().human; }

    float FleeTime = 0.0f; // game time of the last entry into Flee
    engine::Ref<engine::Animator> animator;
    const engine::Template* Ragdoll = nullptr; // the body left where it died
    engine::Vec3 RunPos{0.0f};                 // kept for the scene data; no behaviour reads it

    void UpdateState() override;
    std::string_view KindName() const override { return "human"; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void UpdateCheckup() override;
    // Death by contact with a dangerous hit zone.
    void OnContactBegin(const engine::Collision& collision) override;

private:
    void Shoot();
    bool AtWalkPoint() const;
};
