/*
 * Stands in for the host on desktop: a call is checked by name and argument count against the
 * protocol table, then handled according to its kind. A rewarded video pays out by one of three
 * paths: the presenter's close callback, a deadline that Update checks, or a scripted session that
 * supplies the answers itself. Update also sets the clock from which those deadlines are counted,
 * so it has to run regularly.
 */
#include "engine/platform/DesktopHost.h"

#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/EngineLog.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostProtocol.h"

namespace engine {

namespace {

void ExpectArguments(const std::string& method, const std::vector<std::string>& args, size_t count) {
    if (args.size() != count) {
        throw std::invalid_argument(
            fmt::format("host method {} takes {} argument(s), not {}", method, count, args.size()));
    }
}

} // namespace

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {}

void DesktopHost::Answer(HostBridge& bridge, std::string objectName, std::string operation,
                         std::string text) {
    // In a scripted session the reply is dropped here, or the game would get it twice.
    if (!AnswersFromScript()) {
        bridge.SendToGame(std::move(objectName), std::move(operation), std::move(text));
    }
}

void DesktopHost::Call(HostBridge& bridge, const std::string& method, const std::vector<std::string>& args) {
    // Logged ahead of the checks, so a call that throws still shows up in the log.
    EngineLog::Info("Host call {}({})", method, fmt::join(args, ", "));
    const HostProtocol::Method* known = HostProtocol::Find(method);
    if (!known) {
        throw std::invalid_argument("the host has no method " + method);
    }
    // Has to come before the switch: the panel case reads args[0] and args[1] with no size check
    // of its own.
    ExpectArguments(method, args, known->arguments);
    switch (known->kind) {
    case HostProtocol::Kind::RewardedVideo: {
        const bool never = settings_.reward == DesktopHostSettings::Reward::Never;
        if (!never) {
            EngineLog::Info("Desktop host: rewarded video playing, reward in {} s",
                            settings_.rewardAfterSeconds);
            // Remembers that a reward is due, so that Update can log it once the script has queued
            // the answer.
            scriptedRewards_ += AnswersFromScript() ? 1 : 0;
        }
        if (presenter_) {
            // The callback holds this and a reference to the bridge, so both must live until the
            // advert is closed. With the Never policy it pays nothing, even if the presenter
            // reports the video as earned.
            presenter_->ShowRewardedVideo(
                never ? -1.0 : settings_.rewardAfterSeconds, [this, &bridge, never](bool earned) {
                    if (!earned || never) {
                        EngineLog::Info("Desktop host: rewarded video closed without a reward");
                    } else if (!AnswersFromScript()) { // else the session's answer is the reward
                        EngineLog::Info("Desktop host: rewarded video earned");
                        bridge.SendToGame(HostProtocol::kAdvertObject, HostProtocol::kRewardOperation);
                    }
                });
            return;
        }
        if (never) {
            EngineLog::Info("Desktop host: rewarded video closed without a reward");
        } else if (!AnswersFromScript()) {
            // Counted from the time of the last Update: at 10 s with a 30 s reward, the entry is
            // 40.
            videoEnds_.push_back(now_ + settings_.rewardAfterSeconds);
        }
        return;
    }
    case HostProtocol::Kind::Interstitial:
        EngineLog::Info("Desktop host: interstitial advert ({})", method);
        if (settings_.adOverlay && presenter_) {
            presenter_->ShowInterstitial(method);
        } else if (settings_.adOverlay && !overlayNoted_) {
            overlayNoted_ = true;
            EngineLog::Info("Desktop host: no screen for advert overlays here; adverts are logged only");
        }
        return;
    case HostProtocol::Kind::PanelAnnouncement:
        // A panel with no configured answer gets no reply.
        if (const auto answer = settings_.panelAnswers.find(method); answer != settings_.panelAnswers.end()) {
            // (panel object name, its answer operation, its test value)
            Answer(bridge, args[0], args[1], answer->second);
        }
        return;
    case HostProtocol::Kind::Page:
        return;
    case HostProtocol::Kind::Exit:
        EngineLog::Info("Desktop host: the app exits");
        bridge.RequestQuit();
        return;
    }
}

void DesktopHost::Update(HostBridge& bridge, double unscaledSeconds) {
    now_ = unscaledSeconds;
    if (AnswersFromScript()) {
        // Logs the smaller of the two counts: with 2 answers queued and 3 rewards due, it logs 2
        // and leaves 1 due.
        for (size_t queued = queuedRewards_(); queued > 0 && scriptedRewards_ > 0; --queued) {
            --scriptedRewards_;
            EngineLog::Info("Desktop host: rewarded video earned");
        }
        return;
    }
    size_t paid = 0;
    // Stops at the first unfinished video, which relies on the deadlines being in ascending order.
    // The small tolerance keeps rounding in the clock from delaying a reward by a frame.
    while (paid < videoEnds_.size() && videoEnds_[paid] <= now_ + 1e-9) {
        EngineLog::Info("Desktop host: rewarded video earned");
        Answer(bridge, HostProtocol::kAdvertObject, HostProtocol::kRewardOperation);
        ++paid;
    }
    videoEnds_.erase(videoEnds_.begin(), videoEnds_.begin() + static_cast<std::ptrdiff_t>(paid));
}

} // namespace engine
