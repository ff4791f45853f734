#pragma once

#include "engine/core/Component.h"

// The speed bought in the menu: on the player's first frame, when the store's "BuySpeed" is 1,
// the run speed of the Movement on the same object goes up by kRunSpeedFactor for this game.
// The menu withdraws the purchase when it opens again, so restarts of the map keep it.
class RunSpeedPurchase : public engine::Component {
public:
    static constexpr float kRunSpeedFactor = 1.25f;

    bool Applied() const { return applied_; }

protected:
    void OnFirstFrame() override;

private:
    bool applied_ = false;
};
