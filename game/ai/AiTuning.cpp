/*
 * Fills the characters' constants from a JSON text, with one nested reader per kind of character
 * and a smallest and largest value for each field. Get parses the built-in text and hands out that
 * one result from then on.
 */
#include "game/ai/AiTuning.h"

#include "game/core/TuningReader.h"

// The text must end in a zero: its length is counted when it becomes a string_view.
extern const char kAiTuningDocument[];

namespace {

constexpr float kLongest = 1000.0f; // metres or seconds: any sane tuning is far below

} // namespace

const AiTuning& AiTuning::Get() {
    // Built on the first call; if Parse throws, nothing is kept and the next call parses again.
    static const AiTuning tuning = Parse("assets/tuning/ai.json", kAiTuningDocument);
    return tuning;
}

AiTuning AiTuning::Parse(const std::string& asset, std::string_view text) {
    using Vantor::Tessark::TuningReader;
    TuningReader root = TuningReader::Parse(asset, text);
    AiTuning tuning{};

    TuningReader nextbot = root.Object("nextbot");
    tuning.nextbot.wakeUpDelay = nextbot.Float("wakeUpDelay", 0.0f, kLongest);
    tuning.nextbot.walkPointReached = nextbot.Float("walkPointReached", 0.0f, kLongest);
    tuning.nextbot.giveUpDistance = nextbot.Float("giveUpDistance", 0.0f, kLongest);
    tuning.nextbot.strikeReach = nextbot.Float("strikeReach", 0.0f, kLongest);
    tuning.nextbot.strikeInterval = nextbot.Float("strikeInterval", 0.0f, kLongest);
    // The hit count must exceed this to kill: with 2 the third hit does, with 0 the first.
    tuning.nextbot.hitsToSurvive = nextbot.Int("hitsToSurvive", 0, 1000);
    nextbot.End();

    TuningReader human = root.Object("human");
    tuning.human.walkSpeed = human.Float("walkSpeed", 0.0f, kLongest);
    tuning.human.walkPlayback = human.Float("walkPlayback", 0.0f, 100.0f);
    tuning.human.fleeSpeed = human.Float("fleeSpeed", 0.0f, kLongest);
    tuning.human.fleePlayback = human.Float("fleePlayback", 0.0f, 100.0f);
    tuning.human.pointReached = human.Float("pointReached", 0.0f, kLongest);
    tuning.human.runBeforeShooting = human.Float("runBeforeShooting", 0.0f, kLongest);
    // Alone among the fields this may be negative, which puts the spawn below the human.
    tuning.human.deathSpawnHeight = human.Float("deathSpawnHeight", -kLongest, kLongest);
    human.End();

    TuningReader ally = root.Object("ally");
    tuning.ally.strikeReach = ally.Float("strikeReach", 0.0f, kLongest);
    tuning.ally.strikeInterval = ally.Float("strikeInterval", 0.0f, kLongest);
    tuning.ally.hitsToSurvive = ally.Int("hitsToSurvive", 0, 1000);
    ally.End();

    root.End();
    return tuning;
}
