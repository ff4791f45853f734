#pragma once

#include "engine/core/Component.h"

// Asks the host for an advert every `TargetTime` seconds of play, in whatever scene runs. One
// per engine: the first one created stays for good (it survives scene changes); any later one,
// such as the copy in the next scene, removes its own object at its creation.
class TimeGame : public engine::Component {
public:
    float TargetTime = 0.0f; // seconds of game time between timed adverts; set on the scene
    float time = 0.0f;       // game time of the last timed advert (or of the start)

    // The engine's live instance; none before the first is created.
    static TimeGame* Instance(engine::Engine& engine);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    bool reportedInterval_ = false;
};
