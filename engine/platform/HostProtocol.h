#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

// The names the game and the host app agree on, spelled once: the host methods the game calls
// and the object and operations the host answers. The phone's app has a method of each name,
// so they never change. The desktop host, the JNI host's checks, the advert manager and the
// info panels all take them from here.
struct HostProtocol {
    // A rewarded video: the host answers kRewardOperation to kAdvertObject when it pays.
    static constexpr const char* kShowVideo = "ShowVideo";
    static constexpr const char* kAdvertObject = "ShowADManager";
    static constexpr const char* kRewardOperation = "RewardCallBack";

    // Interstitial adverts.
    static constexpr const char* kShowYS = "ShowYS"; // at game over
    static constexpr const char* kShowPause = "ShowPause";
    static constexpr const char* kShowStartGame = "ShowStartGame";
    static constexpr const char* kTime = "Time"; // the timed advert during a round

    // The app's own pages and flows.
    static constexpr const char* kShowCtrl = "ShowCtrl";
    static constexpr const char* kShowDie = "ShowDie";
    static constexpr const char* kCleanPackageData = "CleanPackageData";
    static constexpr const char* kExit = "Exit"; // the app closes

    // An info panel announces itself with `announce` (its object name, `answer` and a test
    // value); the host sends `answer` back to the object, "-1" to hide it. A button panel asks
    // for `page` when clicked (none: not clickable).
    struct Panel {
        const char* announce;
        const char* answer;
        const char* page;
    };
    static constexpr Panel kEmailPanel{"SetEmail", "setEmail", nullptr};
    static constexpr Panel kMoreGamePanel{"SetMoreGame", "setMoreGame", "MoreGame"};
    static constexpr Panel kPolicyPanel{"SetPolicy", "setPolicy", "Policy"};
    static constexpr Panel kZhuxiaoPanel{"SetZhuxiao", "setZhuxiao", "Zhuxiao"};
    static constexpr std::array<Panel, 4> kPanels{kEmailPanel, kMoreGamePanel, kPolicyPanel, kZhuxiaoPanel};

    enum class Kind { RewardedVideo, Interstitial, Page, Exit, PanelAnnouncement };
    struct Method {
        const char* name;
        Kind kind;
        size_t arguments; // all text
    };
    // Every method the game may call.
    static constexpr std::array<Method, 16> kMethods{{
        {kShowVideo, Kind::RewardedVideo, 0},
        {kShowYS, Kind::Interstitial, 0},
        {kShowPause, Kind::Interstitial, 0},
        {kShowStartGame, Kind::Interstitial, 0},
        {kTime, Kind::Interstitial, 0},
        {kShowCtrl, Kind::Page, 0},
        {kShowDie, Kind::Page, 0},
        {kCleanPackageData, Kind::Page, 0},
        {kMoreGamePanel.page, Kind::Page, 0},
        {kPolicyPanel.page, Kind::Page, 0},
        {kZhuxiaoPanel.page, Kind::Page, 0},
        {kExit, Kind::Exit, 0},
        {kEmailPanel.announce, Kind::PanelAnnouncement, 3},
        {kMoreGamePanel.announce, Kind::PanelAnnouncement, 3},
        {kPolicyPanel.announce, Kind::PanelAnnouncement, 3},
        {kZhuxiaoPanel.announce, Kind::PanelAnnouncement, 3},
    }};

    // The method of that name; none for a name the app does not have.
    static constexpr const Method* Find(std::string_view name) {
        for (const Method& method : kMethods) {
            if (name == method.name) {
                return &method;
            }
        }
        return nullptr;
    }
};

} // namespace engine
