#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdPresenter.h"

#include "engine/platform/DesktopHostSettings.h"
#include "engine/platform/Host.h"

namespace engine {

// The host off the phone: it behaves as the phone's app would, so that every host flow of the
// game can run on a desktop and in scripted runs. It logs every call. The rewarded video is
// simulated and, by its reward policy, answered once the video's time (unscaled) has run;
// interstitial adverts are logged (or shown); the panels' announcements get the answers of the
// settings. Methods the phone's app does not have (HostProtocol), or calls with the wrong number
// of arguments, fail as they would there.
class DesktopHost : public Host {
public:
    explicit DesktopHost(DesktopHostSettings settings = {});

    const char* Name() const override { return "desktop"; }
    void Call(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args) override;
    void Update(HostBridge& bridge, double unscaledSeconds) override;

    // With a presenter, a rewarded video pays when the player closes it after its countdown
    // (the policy's time, "never": no countdown ends), and interstitials show when adOverlay.
    void SetPresenter(std::unique_ptr<AdPresenter> presenter) { presenter_ = std::move(presenter); }

    // A recorded session played back holds the host's answers itself: the host then sends none
    // of its own (each answer would come twice) but otherwise runs and logs as it did. A video's
    // reward is the session's answer: `queuedRewards` counts the rewards waiting for the next
    // delivery, and the host logs one "earned" for each while a video waits, where it would
    // have paid it (window or headless alike).
    void SetAnswersFromScript(std::function<size_t()> queuedRewards) {
        queuedRewards_ = std::move(queuedRewards);
    }
    bool AnswersFromScript() const { return static_cast<bool>(queuedRewards_); }

    const DesktopHostSettings& GetSettings() const { return settings_; }
    // Rewarded videos still running (their reward not yet sent).
    size_t PendingVideos() const { return videoEnds_.size(); }

private:
    void Answer(HostBridge& bridge, std::string objectName, std::string operation, std::string text = {});

    DesktopHostSettings settings_;
    std::function<size_t()> queuedRewards_; // set while a session holds the answers
    size_t scriptedRewards_ = 0;            // videos shown whose reward the session will deliver
    double now_ = 0.0;                      // unscaled seconds at the last Update
    std::vector<double> videoEnds_;         // when each running video pays out, in request order
    bool overlayNoted_ = false;
    std::unique_ptr<AdPresenter> presenter_;
};

} // namespace engine
