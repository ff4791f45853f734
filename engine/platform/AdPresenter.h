#pragma once

#include <functional>
#include <string>

namespace engine {

// Puts the desktop host's adverts on screen (a window run: a full-screen overlay with a
// countdown and a close button). Without one, adverts are logged and rewarded videos follow
// the reward policy's timer.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // A rewarded video of `seconds` (unscaled; negative: its countdown never ends, the player can
    // only close it). Call `closed` once, on the frame thread, when
    // the player closes it: `earned` when the countdown had run out.
    virtual void ShowRewardedVideo(double seconds, std::function<void(bool earned)> closed) = 0;
    // A short interstitial advert for the host method that asked for it.
    virtual void ShowInterstitial(const std::string& method) = 0;
};

} // namespace engine
