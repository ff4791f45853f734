#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/HostProtocol.h"

namespace engine {

// How the desktop host behaves: its rewarded-video policy, whether adverts show an overlay,
// and the answers it gives to the info panels' announcements.
struct DesktopHostSettings {
    enum class Reward { Auto, Never };

    Reward reward = Reward::Auto;
    double rewardAfterSeconds = 3.0; // unscaled seconds from the request to "RewardCallBack"
    bool adOverlay = false;          // interstitial adverts show a short overlay (window runs)
    // Announcement method -> answer. "-1" removes the panel; the e-mail panel shows any other
    // answer followed by its mail domain.
    std::map<std::string, std::string, std::less<>> panelAnswers{
        {HostProtocol::kEmailPanel.announce, "support"},
        {HostProtocol::kMoreGamePanel.announce, "-1"},
        {HostProtocol::kPolicyPanel.announce, "-1"},
        {HostProtocol::kZhuxiaoPanel.announce, "-1"}};

    // "auto", "never" or "after=S" (S seconds, 0 or more); nullopt for anything else.
    static std::optional<DesktopHostSettings> WithRewardPolicy(DesktopHostSettings base,
                                                               std::string_view text);

    // Reads the answers from a JSON file of the form {"answers": {"SetEmail": "12345", ...}}.
    // A missing file is no problem. A bad one is logged with its name and line:column (or the
    // offending key) and the answers of `base` are kept, all of them.
    static DesktopHostSettings LoadAnswers(DesktopHostSettings base, const std::filesystem::path& file);
    // The same from text; `shownName` names it in the log.
    static DesktopHostSettings ParseAnswers(DesktopHostSettings base, std::string_view text,
                                            const std::string& shownName);

    static constexpr const char* kFileName = "host.json";
};

} // namespace engine
