// The host bridge: the singleton, silent host calls with their log lines, and the reward slot.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/host/ADManager.h"
#include "game/host/RewardCallBackScripts.h"

namespace {

struct Bridge : ::testing::Test {
    engine::Engine engine;
    Bridge() {
        // Two empty scenes, so a test can leave scene 0 for scene 1. The index used for loading is
        // the order in which they are added.
        engine.GetScenes().AddToBuildList("a", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().AddToBuildList("b", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().LoadScene(0);
        // Carries out the load at once, so each test starts inside scene 0 without having run a
        // frame.
        engine.FlushSceneRequests();
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST_F(Bridge, OneSingletonThatSurvivesSceneChanges) {
    ADManager& first = ADManager::Instance(engine);
    EXPECT_EQ(&ADManager::Instance(engine), &first);
    // Capturing starts after the bridge is made, yet its creation line is still caught, because it
    // is logged during the first frame.
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("不可删除单例广告类生成完毕"));
    engine.GetScenes().LoadScene(1);
    Frame();
    EXPECT_EQ(&ADManager::Instance(engine), &first);
    int named = 0;
    // Counts by name over the loaded objects, which would reveal a second bridge made by the scene
    // change.
    engine.ForEachLoadedObject([&](engine::GameObject& o) { named += o.GetName() == "ShowADManager"; });
    EXPECT_EQ(named, 1);
}

TEST_F(Bridge, FirstUsedInAFrameThatSwitchesScenesTheAnswerAndTheRewardStillArrive) {
    // A paid press in the frame that leaves the scene: the bridge is made then, and the scene
    // it was made in ends with that frame.
    struct PressThenLeave : engine::Component {
        std::function<void()> reward;
        void OnFrame() override {
            if (reward) {
                // The order matters: the bridge is first made here, inside the scene that the next
                // line asks to leave. Exchanging the reward for an empty one makes the press
                // happen only once.
                ADManager::Instance(GetEngine()).SetAction(std::exchange(reward, {}));
                GetEngine().GetScenes().LoadScene(1);
            }
        }
    };
    int paid = 0;
    engine.CreateObject("Menu").AddComponent<PressThenLeave>().reward = [&] { ++paid; };
    Frame();
    // Makes sure that the scene has really changed, since the checks after this mean nothing
    // otherwise.
    ASSERT_EQ(engine.GetScenes().GetActiveScene()->GetBuildIndex(), 1);
    engine::GameObject* bridge = engine.FindObject("ShowADManager");
    ASSERT_NE(bridge, nullptr) << "the bridge outlives the scene it was first used in";
    EXPECT_TRUE(bridge->IsPersistent());
    // The reward is still waiting: changing scenes must neither run it nor drop it.
    EXPECT_EQ(RewardCallBackScripts::MyRewardCallBack(engine).size(), 1u);

    // The desktop host pays a rewarded video after its few seconds of unscaled time.
    for (int frame = 0; frame < 60 * 5 && paid == 0; ++frame) {
        // Waits up to 300 frames, about five seconds, and stops as soon as the reward is paid.
        Frame();
    }
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(RewardCallBackScripts::MyRewardCallBack(engine).empty());
}

TEST_F(Bridge, HostCallsLogTheirFixedLinesEvenWithoutAHost) {
    ADManager& bridge = ADManager::Instance(engine);
    struct Case {
        // A plain function pointer is enough, as none of the lambdas in the table captures
        // anything.
        void (*call)(ADManager&);
        const char* line; // "" for no line
    };
    const Case cases[] = {
        {[](ADManager& b) { b.ShowYS(); }, "原生调用成功"},
        {[](ADManager& b) { b.ShowCtrl(); }, "ShowCtrl调用成功"},
        {[](ADManager& b) { b.ShowPause(); }, "ShowPause调用成功"},
        {[](ADManager& b) { b.ShowStartGame(); }, "ShowStartGame调用成功"},
        {[](ADManager& b) { b.ShowDie(); }, "ShowDie调用成功"},
        {[](ADManager& b) { b.ExitGame(); }, "退出游戏调用成功"},
        {[](ADManager& b) { b.ShowAD("Time"); }, ""},
        {[](ADManager& b) { b.CleanPackageData(); }, ""},
        {[](ADManager& b) { b.ShowAD("Method", "x"); }, "Method"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so lines from earlier calls are not counted again.
        engine::LogCapture log;
        c.call(bridge);
        // The desktop host logs its own side of each call; only the bridge's lines count here.
        size_t exact = 0;
        size_t successLines = 0;
        for (const auto& line : log.Lines()) {
            // Needs the whole text at Info level, so a longer host line that merely contains the
            // words doesn't count.
            exact += line.level == engine::LogLevel::Info && line.text == c.line;
            successLines += line.text.find("调用成功") != std::string::npos;
        }
        if (*c.line) {
            EXPECT_EQ(exact, 1u) << c.line;
        } else {
            // Checks only that no success line appears, since other lines may still be logged
            // during the call.
            EXPECT_EQ(successLines, 0u);
        }
    }
}

TEST_F(Bridge, RewardsRunOnceInOrderOnTheHostsAnswer) {
    ADManager& bridge = ADManager::Instance(engine);
    Frame();
    std::vector<char> ran;
    engine::LogCapture log;
    bridge.SetAction([&] { ran.push_back('a'); });
    bridge.SetAction([&] { ran.push_back('b'); });
    // Each `SetAction` asks the host for its own video, so two rewards give two requests.
    size_t requests = 0;
    for (const auto& line : log.Lines()) {
        requests += line.text == "ShowVideo激励调用成功";
    }
    EXPECT_EQ(requests, 2u);
    EXPECT_TRUE(ran.empty());
    // Goes through the object's name, as a message from the host does, so renaming the bridge
    // object would break the path.
    engine.SendMessage("ShowADManager", "RewardCallBack", "");
    Frame();
    // A single answer runs both waiting rewards, in the order they were set.
    EXPECT_EQ(ran, (std::vector<char>{'a', 'b'}));
    engine.SendMessage("ShowADManager", "RewardCallBack", "");
    Frame();
    EXPECT_EQ(ran.size(), 2u) << "a second answer runs nothing";
}

TEST_F(Bridge, AFailingOrOrphanedRewardNeitherBlocksTheOthersNorRunsAgain) {
    ADManager& bridge = ADManager::Instance(engine);
    engine::GameObject& owner = engine.CreateObject("owner");
    int kept = 0;
    int orphan = 0;
    // Set first on purpose, so the exception comes before the other rewards have had their turn.
    bridge.SetAction([] { throw std::runtime_error("reward failed"); });
    // This reward is tied to `owner` and must be dropped once that object is gone.
    bridge.SetAction(engine::Ref<engine::Object>(&owner), [&] { ++orphan; });
    bridge.SetAction([&] { ++kept; });
    engine.DestroyImmediate(&owner);
    engine::LogCapture log;
    // Called directly instead of by message, so the results can be checked without running a
    // frame.
    bridge.RewardCallBack();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(orphan, 0);
    EXPECT_TRUE(log.Contains("reward failed"));
    // The slot is emptied even though one reward threw and another was skipped, so the second call
    // below finds nothing to run.
    EXPECT_TRUE(RewardCallBackScripts::MyRewardCallBack(engine).empty());
    bridge.RewardCallBack();
    EXPECT_EQ(kept, 1);
}

TEST(ADManagerDates, TimeStampAndDateConversions) {
    // 1970-01-01 08:00:00 is stamp 0; the field's 2023-02-15 19:00:00 (UTC+8) is its value.
    EXPECT_EQ(ADManager::GetTimeStamp(8 * 3600), 0);
    // The argument counts seconds of UTC+8 local time, so the eight hours (28800 s) are taken off
    // to get the stamp.
    EXPECT_EQ(ADManager::GetTimeStamp(1676458800LL + 8 * 3600), 1676458800);
    // 2^40 is far beyond a signed 32-bit stamp, and the call throws rather than returning a
    // wrapped number.
    EXPECT_THROW(ADManager::GetTimeStamp(int64_t{1} << 40), std::overflow_error);
    int64_t local = 0;
    EXPECT_TRUE(ADManager::GetDateTime("1676458800", local));
    // The text and number overloads must agree on the same stamp.
    EXPECT_EQ(local, ADManager::GetDateTime(1676458800));
    // Text that only begins with digits is refused as a whole, not read as 12.
    EXPECT_FALSE(ADManager::GetDateTime("12ab", local));
    EXPECT_FALSE(ADManager::GetDateTime("", local));
}

} // namespace
