/*
 * Sends advert and host-function requests to the host by method name, and runs the queued rewards
 * when the host reports a video. Instance finds or creates the engine's bridge object, whose
 * OnCreate registers the handler that leads to RewardCallBack. SetAction puts a reward in the slot
 * kept by HostState and then asks for a video; the host's answer later empties that slot. The time
 * conversions at the end are static and use none of this state.
 */
#include "game/host/ADManager.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/HostProtocol.h"
#include "game/host/HostCall.h"
#include "game/host/HostState.h"
#include "game/host/RewardCallBackScripts.h"

ADManager& ADManager::Instance(engine::Engine& engine) {
    HostState& state = HostState::Get(engine);
    // The reference lives in the engine's HostState, not in a static variable, so two engines in
    // one process each get their own bridge.
    if (!state.bridge) {
        engine::GameObject& object = engine.CreateObject(engine::HostProtocol::kAdvertObject);
        // Persistent before anything can be asked of it: a first use in a frame that switches
        // scenes would otherwise end with the old scene, and the host's answer with it.
        object.MarkPersistent();
        state.bridge = &object.AddComponent<ADManager>();
    }
    return *state.bridge;
}

void ADManager::OnCreate() {
    RegisterMessageHandler(engine::HostProtocol::kRewardOperation,
                           [this](const std::string&) { RewardCallBack(); });
}

void ADManager::OnFirstFrame() {
    engine::EngineLog::Info("不可删除单例广告类生成完毕");
}

void ADManager::ShowAD(const std::string& str) {
    HostCall(GetEngine(), str);
}

void ADManager::ShowAD(const std::string& str, const std::string& arg) {
    engine::EngineLog::Info("{}", str);
    HostCall(GetEngine(), str, {arg});
}

// Only the name reaches the host; the two unnamed strings are accepted and not forwarded.
void ADManager::ShowVideo(const std::string& name, const std::string&, const std::string&) {
    ShowAD(name);
    engine::EngineLog::Info("{}激励调用成功", name);
}

void ADManager::ShowVideo(const std::string& name, const std::string&, const std::string&,
                          const std::string& arg) {
    ShowAD(name, arg);
    engine::EngineLog::Info("{}激励调用成功", name);
}

void ADManager::SetAction(engine::Ref<engine::Object> owner, std::function<void()> action) {
    // Queued before the video is requested, so the entry is already in the slot even if the host
    // answers during the call. hasOwner is fixed here because a null reference alone could not
    // later tell "never had an owner" from "the owner is gone".
    RewardCallBackScripts::MyRewardCallBack(GetEngine())
        .push_back(RewardCallBackScripts::Entry{owner, !owner.GetId().IsNull(), std::move(action)});
    ShowVideo(engine::HostProtocol::kShowVideo, engine::HostProtocol::kAdvertObject,
              engine::HostProtocol::kRewardOperation);
}

void ADManager::SetAction(std::function<void()> action) {
    SetAction(nullptr, std::move(action));
}

// One answer settles every entry waiting at that moment: after two SetAction calls, a single
// message runs both rewards in the order they were queued.
void ADManager::RewardCallBack() {
    // Take the whole list first: every entry runs at most once, whatever the others do, and a
    // reward that asks for another video queues it for the next answer.
    std::vector<RewardCallBackScripts::Entry> due;
    // Swapping with an empty vector also keeps the loop valid: a reward that calls SetAction
    // appends to the slot, not to the vector being iterated.
    due.swap(RewardCallBackScripts::MyRewardCallBack(GetEngine()));
    for (RewardCallBackScripts::Entry& entry : due) {
        // An entry queued without an owner has hasOwner false and passes this test, so it runs
        // whatever scene is loaded.
        if (entry.hasOwner && !entry.owner) {
            engine::EngineLog::Warning("A reward was dropped: the object it was for is gone");
            continue;
        }
        // Caught per entry, so that one failing reward does not keep the later ones from running;
        // they have already left the slot and would be lost.
        try {
            // Calling an empty std::function throws, so an entry without an action is passed over
            // quietly.
            if (entry.reward) {
                entry.reward();
            }
        } catch (const std::exception& error) {
            engine::EngineLog::Exception("A reward failed: {}", error.what());
        }
    }
}

void ADManager::ShowYS() {
    ShowAD(engine::HostProtocol::kShowYS);
    engine::EngineLog::Info("原生调用成功");
}

void ADManager::ShowCtrl() {
    ShowAD(engine::HostProtocol::kShowCtrl);
    engine::EngineLog::Info("ShowCtrl调用成功");
}

void ADManager::ShowPause() {
    ShowAD(engine::HostProtocol::kShowPause);
    engine::EngineLog::Info("ShowPause调用成功");
}

void ADManager::ShowStartGame() {
    ShowAD(engine::HostProtocol::kShowStartGame);
    engine::EngineLog::Info("ShowStartGame调用成功");
}

void ADManager::ShowDie() {
    ShowAD(engine::HostProtocol::kShowDie);
    engine::EngineLog::Info("ShowDie调用成功");
}

void ADManager::CleanPackageData() {
    ShowAD(engine::HostProtocol::kCleanPackageData);
}

void ADManager::ExitGame() {
    ShowAD(engine::HostProtocol::kExit);
    engine::EngineLog::Info("退出游戏调用成功");
}

// Takes the fixed eight hours off the local seconds, whatever the device's zone: 28800 gives 0,
// and 1676487600 gives 1676458800. Throws std::overflow_error when the result does not fit, so
// callers must be ready for it.
int32_t ADManager::GetTimeStamp(int64_t localSecondsSinceEpoch) {
    constexpr int64_t kEightHours = 8 * 3600;
    const double seconds = static_cast<double>(localSecondsSinceEpoch - kEightHours);
    const double rounded = std::nearbyint(seconds); // the default rounding mode: ties to even
    // Checked while still a double, because converting an out-of-range double to int32_t is
    // undefined.
    if (rounded > std::numeric_limits<int32_t>::max() || rounded < std::numeric_limits<int32_t>::min()) {
        throw std::overflow_error("GetTimeStamp: the time does not fit 32 bits");
    }
    return static_cast<int32_t>(rounded);
}

namespace {
// The device zone's offset from UTC in seconds, positive to the east, as it applied at the given
// instant; UTC+8 gives 28800.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}
} // namespace

int64_t ADManager::GetDateTime(int32_t timeStamp) {
    // The epoch converted to local time, plus the stamp: the local wall clock of that instant
    // as the offset of the epoch reads it.
    return LocalOffsetSeconds(0) + static_cast<int64_t>(timeStamp);
}

// Accepts an optional sign followed by decimal digits and nothing else. localSeconds is written
// only on success, so after false it still holds the caller's value.
bool ADManager::GetDateTime(const std::string& timeStamp, int64_t& localSeconds) {
    if (timeStamp.empty()) {
        return false;
    }
    // Steps over one leading sign; a sign with no digits after it is rejected just below.
    size_t i = timeStamp[0] == '-' || timeStamp[0] == '+' ? 1 : 0;
    if (i == timeStamp.size()) {
        return false;
    }
    // Checked by hand because std::stoll skips leading spaces and stops at the first non-digit: it
    // would read "12ab" as 12.
    for (; i < timeStamp.size(); ++i) {
        if (timeStamp[i] < '0' || timeStamp[i] > '9') {
            return false;
        }
    }
    // A string of digits too long for 64 bits makes std::stoll throw, which becomes false here.
    try {
        localSeconds = LocalOffsetSeconds(0) + std::stoll(timeStamp);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
