#pragma once

#include <string>
#include <string_view>

// The characters' constants, read at start from assets/tuning/ai.json (compiled into the game).
struct AiTuning {
    struct NextbotTuning {
        float wakeUpDelay;      // seconds, None to Idle
        float walkPointReached; // metres
        float giveUpDistance;   // metres, Sick forgets its target
        float strikeReach;      // metres
        float strikeInterval;   // seconds after the last strike or the spawn
        int hitsToSurvive;      // one more kills
    };
    struct HumanTuning {
        float walkSpeed;         // metres per second
        float walkPlayback;      // animation speed while walking
        float fleeSpeed;         // metres per second
        float fleePlayback;      // animation speed while running
        float pointReached;      // metres
        float runBeforeShooting; // seconds into a flight
        float deathSpawnHeight;  // metres above the human
    };
    struct AllyTuning {
        float strikeReach;    // metres
        float strikeInterval; // seconds after the last strike
        int hitsToSurvive;    // one more kills
    };

    NextbotTuning nextbot;
    HumanTuning human;
    AllyTuning ally;

    // The game's own, read once; a bad asset throws TuningError (its test fails at build time).
    static const AiTuning& Get();
    // Reads `text`; throws Vantor::Tessark::TuningError naming `asset` and the field.
    static AiTuning Parse(const std::string& asset, std::string_view text);
};
