#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Engine;
}

// The bridge to the host app for adverts, rewarded videos and host functions: one persistent
// object "ShowADManager" per engine, created on first use and surviving scene changes from its
// creation on. The host answers a rewarded video by sending "RewardCallBack" to that object.
class ADManager : public engine::Component {
public:
    int32_t ShowTime = 1676458800; // 2023-02-15 11:00:00 UTC; nothing reads it
    int32_t m_timestamp = 0;
    bool TimeShowAD = false;

    static ADManager& Instance(engine::Engine& engine);

    void ShowAD(const std::string& str);
    void ShowAD(const std::string& str, const std::string& arg);
    void ShowVideo(const std::string& name, const std::string& str, const std::string& str1);
    void ShowVideo(const std::string& name, const std::string& str, const std::string& str1,
                   const std::string& arg);
    // Queues `action` (on `owner`, which must still be alive when the reward comes) in this
    // engine's reward slot and asks the host for a rewarded video.
    void SetAction(engine::Ref<engine::Object> owner, std::function<void()> action);
    void SetAction(std::function<void()> action);
    void RewardCallBack();
    void ShowYS();
    void ShowCtrl();
    void ShowPause();
    void ShowStartGame();
    void ShowDie();
    void CleanPackageData();
    void ExitGame();

    // Seconds from 1970-01-01 08:00:00 (no time-zone conversion) to a local date-time given as
    // seconds since 1970-01-01 00:00:00 of the same clock; rounded to nearest, ties to even.
    static int32_t GetTimeStamp(int64_t localSecondsSinceEpoch);
    // The Unix time as seconds since 1970-01-01 00:00:00 local time (device time zone applied).
    static int64_t GetDateTime(int32_t timeStamp);
    // The same from decimal text; false when the text is not a whole number.
    static bool GetDateTime(const std::string& timeStamp, int64_t& localSeconds);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};
