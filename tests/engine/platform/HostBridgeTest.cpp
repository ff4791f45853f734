// The host bridge: calls by name, failures as results, messages back between frames, and the
// desktop host's adverts, rewarded videos and panel answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/HostProtocol.h"
#include "engine/platform/PlatformServices.h"

using engine::DesktopHost;
using engine::DesktopHostSettings;
using engine::HostBridge;
using engine::HostProtocol;
using engine::PlatformServices;

namespace {

// Game code calls the host by method name through the bridge, and the host answers either with a
// result or with a message to a named object's handler, delivered in a later frame. The tests
// install a host, run frames of this length and compare what a receiver recorded. A throwing host
// stands for failures, and the desktop host is tested with timed videos, panel answers and a fake
// ad screen. The final fixture loads panel answers from a temporary file and checks that a bad
// file changes nothing.
constexpr float kFrame = 1.0f / 60.0f;

// Records what reached its handlers, in order, with the frame it arrived in.
struct Receiver : engine::Component {
    std::vector<std::string> received;
    // Entries read like "setEmail:first@2": operation, text and frame number. The operation is
    // captured by value because the handler runs long after this call has returned.
    void Listen(const std::string& operation) {
        RegisterMessageHandler(operation, [this, operation](const std::string& text) {
            received.push_back(operation + ":" + text + "@" + std::to_string(GetTime().FrameCount()));
        });
    }
};

// Fails every call, in two ways: with a standard exception whose text must reach the caller, and
// with a plain int that a handler for std::exception alone would miss.
struct ThrowingHost : engine::Host {
    const char* Name() const override { return "throwing"; }
    void Call(HostBridge&, const std::string& method, const std::vector<std::string>&) override {
        if (method == "Crash") {
            throw 42; // not even an exception type
        }
        throw std::runtime_error("java.lang.NoSuchMethodError: " + method);
    }
};

struct Bridge : ::testing::Test {
    // Declared first because the two references below are initialised from it, in this order.
    engine::Engine engine;
    PlatformServices& platform = PlatformServices::Get(engine);
    HostBridge& host = platform.Host();

    Receiver& MakeReceiver(const char* name) { return engine.CreateObject(name).AddComponent<Receiver>(); }
    // The bridge takes ownership of the host, so the reference is taken before the move and is
    // good only while this host stays installed.
    DesktopHost& UseDesktop(DesktopHostSettings settings) {
        auto desktop = std::make_unique<DesktopHost>(std::move(settings));
        DesktopHost& ref = *desktop;
        host.SetHost(std::move(desktop));
        return ref;
    }
    // Measures unscaled time, so it also ends when the time scale is 0. The small margin keeps a
    // rounding error from adding an extra frame.
    void RunSeconds(double seconds) {
        const double end = engine.GetTime().UnscaledTime() + seconds;
        while (engine.GetTime().UnscaledTime() + 1e-9 < end) {
            engine.RunFrame(kFrame);
        }
    }
};

TEST_F(Bridge, FailuresOfTheHostComeBackAsResults) {
    // Without a host a call still returns a result, which converts to false and carries a reason.
    host.SetHost(nullptr);
    engine::HostCallResult none = host.Call("ShowYS");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.error, "no host");

    host.SetHost(std::make_unique<ThrowingHost>());
    const auto thrown = host.Call("ShowVideo", {});
    EXPECT_FALSE(thrown.ok);
    EXPECT_NE(thrown.error.find("NoSuchMethodError: ShowVideo"), std::string::npos);
    EXPECT_FALSE(host.Call("Crash"));
    // Calls are listed in order whether or not they succeeded, even the one made with no host. The
    // next frame clears the list.
    EXPECT_EQ(host.CallsThisFrame(),
              (std::vector<std::string>{"ShowYS", "ShowVideo", "Crash"})); // failed too
    engine.RunFrame(kFrame);
    EXPECT_TRUE(host.CallsThisFrame().empty());
}

TEST_F(Bridge, DesktopHostRefusesWhatThePhoneAppWouldRefuse) {
    struct Case {
        const char* method;
        std::vector<std::string> args;
        bool ok;
    };
    // Both the name and the number of arguments decide: ShowYS takes none, and SetPolicy is
    // accepted with three while SetEmail is refused with two. Unknown and empty names give a
    // failed result.
    const Case cases[] = {
        {"ShowYS", {}, true},
        {"ShowPause", {}, true},
        {"ShowStartGame", {}, true},
        {"Time", {}, true},
        {"ShowCtrl", {}, true},
        {"ShowDie", {}, true},
        {"CleanPackageData", {}, true},
        {"MoreGame", {}, true},
        {"Policy", {}, true},
        {"Zhuxiao", {}, true},
        {"ShowVideo", {}, true},
        {"ShowYS", {"extra"}, false},
        {"SetEmail", {"a", "b"}, false},
        {"SetPolicy", {"P", "setPolicy", "-1"}, true},
        {"NoSuchThing", {}, false},
        {"", {}, false},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(host.Call(c.method, c.args)), c.ok) << c.method << "/" << c.args.size();
        EXPECT_TRUE(log.Contains(std::string("Host call ") + c.method + "(")) << "every call is logged";
    }
    // None of the calls in the table may request a quit; only Exit does.
    EXPECT_FALSE(engine.IsQuitRequested());
    EXPECT_TRUE(host.Call("Exit"));
    EXPECT_TRUE(engine.IsQuitRequested());
}

TEST_F(Bridge, MessagesArriveBetweenFramesInOrderAndOnlyAtRegisteredHandlers) {
    Receiver& panel = MakeReceiver("EmailPanel");
    panel.Listen("setEmail");
    panel.Listen("other");
    engine.CreateObject("Silent"); // no handlers
    // Runs frame 1, so the messages sent below arrive in frame 2, the number in the expected
    // entries.
    engine.RunFrame(kFrame);

    engine::LogCapture log;
    // Two deliverable messages with three undeliverable ones between them: an unknown object, an
    // unregistered operation and an object without handlers. The drops must not disturb the order
    // of the rest.
    host.SendToGame("EmailPanel", "setEmail", "first");
    host.SendToGame("Nobody", "setEmail", "x");
    host.SendToGame("EmailPanel", "SetActive", "false"); // not a registered handler
    host.SendToGame("Silent", "setEmail", "x");
    host.SendToGame("EmailPanel", "other", "second");
    EXPECT_TRUE(panel.received.empty()); // nothing during the frame it was sent in
    engine.RunFrame(kFrame);
    EXPECT_EQ(panel.received, (std::vector<std::string>{"setEmail:first@2", "other:second@2"}));
    EXPECT_TRUE(log.Contains("\"Nobody\" dropped"));
    EXPECT_TRUE(log.Contains("SetActive to \"EmailPanel\" dropped"));
    EXPECT_TRUE(log.Contains("setEmail to \"Silent\" dropped"));
    // The dropped SetActive message carried "false". The panel is still active, so a message
    // reaches registered handlers only, not other methods of the object.
    EXPECT_TRUE(panel.GetGameObject().IsActiveInHierarchy());
}

TEST_F(Bridge, RewardedVideoPaysAfterItsTimeEvenWhileTheGameIsPaused) {
    UseDesktop({});
    Receiver& bridge = MakeReceiver(HostProtocol::kAdvertObject);
    bridge.Listen(HostProtocol::kRewardOperation);
    engine.RunFrame(kFrame);
    engine.GetTime().SetTimeScale(0.0f); // the rewarded video plays on unscaled time
    ASSERT_TRUE(host.Call("ShowVideo"));
    // The default reward comes after 3 s: nothing at 2.9, and one message once 3.1 s have passed.
    RunSeconds(2.9);
    EXPECT_TRUE(bridge.received.empty());
    RunSeconds(0.2);
    ASSERT_EQ(bridge.received.size(), 1u);
    RunSeconds(5.0);
    EXPECT_EQ(bridge.received.size(), 1u); // one answer per video
}

TEST_F(Bridge, RewardPolicies) {
    struct Case {
        const char* policy;
        double waitSeconds;
        size_t rewards; // for two videos requested in one frame
    };
    // "auto" waits 3 s, so 2.5 s is too early, and "after=" sets the wait in seconds. For
    // "after=0" the wait of 0.02 s is just over one frame of about 0.0167, so two frames run.
    const Case cases[] = {
        {"auto", 3.1, 2}, {"auto", 2.5, 0}, {"never", 60.0, 0}, {"after=0", 0.02, 2}, {"after=0.5", 0.6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        auto settings = DesktopHostSettings::WithRewardPolicy({}, c.policy);
        ASSERT_TRUE(settings);
        DesktopHost& desktop = UseDesktop(*settings);
        Receiver& bridge = MakeReceiver(HostProtocol::kAdvertObject);
        bridge.Listen(HostProtocol::kRewardOperation);
        engine.RunFrame(kFrame);
        // Two requests in the same frame are not merged; each earns its own reward.
        host.Call("ShowVideo");
        host.Call("ShowVideo");
        RunSeconds(c.waitSeconds);
        EXPECT_EQ(bridge.received.size(), c.rewards);
        // What has not been paid is still pending, as with "auto" after 2.5 s, where both are.
        // Under "never" nothing is kept waiting, so the count is 0.
        EXPECT_EQ(desktop.PendingVideos(), c.policy == std::string("never") ? 0u : 2u - c.rewards);
        // Removed at once, so the next case's receiver is the only object with this name.
        engine.DestroyImmediate(&bridge.GetGameObject());
    }
    // The whole text must match: wrong case, a missing number, a trailing unit, a negative number
    // and values that are not finite are each refused.
    for (const char* bad :
         {"", "sometimes", "after=", "after=-1", "after=nan", "after=3s", "AUTO", "after=inf"}) {
        EXPECT_FALSE(DesktopHostSettings::WithRewardPolicy({}, bad)) << bad;
    }
}

TEST_F(Bridge, PanelAnnouncementsAreAnsweredToTheNamedObject) {
    DesktopHostSettings settings;
    // Overrides one answer only; the other panels keep the ones the settings start with.
    settings.panelAnswers["SetPolicy"] = "shown";
    UseDesktop(settings);
    Receiver& email = MakeReceiver("Email");
    email.Listen("setEmail");
    Receiver& policy = MakeReceiver("Policy");
    policy.Listen("setPolicy");
    Receiver& more = MakeReceiver("MoreGame");
    more.Listen("setMoreGame");
    engine.RunFrame(kFrame);
    // The first argument names the object to answer and the second the operation. The third is not
    // simply echoed, since this call sends "-1" and gets "support" back.
    EXPECT_TRUE(host.Call("SetEmail", {"Email", "setEmail", "-1"}));
    EXPECT_TRUE(host.Call("SetPolicy", {"Policy", "setPolicy", "-1"}));
    EXPECT_TRUE(host.Call("SetMoreGame", {"MoreGame", "setMoreGame", "-1"}));
    engine.RunFrame(kFrame);
    EXPECT_EQ(email.received, std::vector<std::string>{"setEmail:support@2"});
    EXPECT_EQ(policy.received, std::vector<std::string>{"setPolicy:shown@2"});
    EXPECT_EQ(more.received, std::vector<std::string>{"setMoreGame:-1@2"});
}

// Stands in for the screen: it records what it was asked to show and keeps each closing callback,
// so the test decides when a video closes and whether it was earned.
struct FakePresenter : engine::AdPresenter {
    std::vector<double> videos;
    std::vector<std::function<void(bool)>> close;
    std::vector<std::string> interstitials;
    void ShowRewardedVideo(double seconds, std::function<void(bool)> closed) override {
        videos.push_back(seconds);
        close.push_back(std::move(closed));
    }
    void ShowInterstitial(const std::string& method) override { interstitials.push_back(method); }
};

// On screen, the video pays only when closed after its countdown; "never" has none that ends.
TEST_F(Bridge, OnScreenVideoPaysWhenClosedAfterItsCountdown) {
    struct Case {
        const char* policy;
        bool adOverlay;
        bool closedEarned;
        double seconds;
        size_t rewards;
        size_t interstitials;
    };
    // "never" passes -1 as the length and pays nothing even when closed as earned. Interstitials
    // reach the screen only with the overlay on.
    const Case cases[] = {{"auto", false, true, 3.0, 1, 0},
                          {"auto", true, false, 3.0, 0, 1},
                          {"after=1.5", true, true, 1.5, 1, 1},
                          {"never", false, true, -1.0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        auto settings = *DesktopHostSettings::WithRewardPolicy({}, c.policy);
        settings.adOverlay = c.adOverlay;
        DesktopHost& desktop = UseDesktop(settings);
        auto presenter = std::make_unique<FakePresenter>();
        // Taken before ownership moves to the host, so the test can still inspect the presenter.
        FakePresenter& screen = *presenter;
        desktop.SetPresenter(std::move(presenter));
        Receiver& bridge = MakeReceiver(HostProtocol::kAdvertObject);
        bridge.Listen(HostProtocol::kRewardOperation);
        engine.RunFrame(kFrame);

        ASSERT_TRUE(host.Call("ShowVideo"));
        // The call must succeed even with the overlay off, when nothing is shown.
        ASSERT_TRUE(host.Call("ShowYS"));
        ASSERT_EQ(screen.videos, std::vector<double>{c.seconds});
        EXPECT_EQ(screen.interstitials.size(), c.interstitials);
        RunSeconds(5.0); // no timer runs beside the screen
        EXPECT_TRUE(bridge.received.empty());
        // Closing only sends the reward message; the frame after it delivers the message to the
        // receiver.
        screen.close[0](c.closedEarned);
        engine.RunFrame(kFrame);
        EXPECT_EQ(bridge.received.size(), c.rewards);
        engine.DestroyImmediate(&bridge.GetGameObject());
    }
}

struct AnswersFile : ::testing::Test {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("paperchase-host-" + std::to_string(::getpid()) + ".json");
    // Removing a file that was never written is not an error, so a test need not call Load.
    ~AnswersFile() override { std::filesystem::remove(file); }
    DesktopHostSettings Load(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(file, std::ios::binary) << text;
        return DesktopHostSettings::LoadAnswers({}, file);
    }
};

TEST_F(AnswersFile, GoodFileSetsTheAnswersItNames) {
    engine::LogCapture log;
    const auto settings = Load(R"({"answers": {"SetEmail": "12345", "SetZhuxiao": "yes"}})");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(settings.panelAnswers.at("SetEmail"), "12345");
    EXPECT_EQ(settings.panelAnswers.at("SetZhuxiao"), "yes");
    // An answer the file does not name keeps its default.
    EXPECT_EQ(settings.panelAnswers.at("SetPolicy"), "-1");
    // A path that does not exist also yields the defaults.
    EXPECT_EQ(DesktopHostSettings::LoadAnswers({}, file.string() + ".missing").panelAnswers.at("SetEmail"),
              "support");
}

TEST_F(AnswersFile, BadFileIsReportedWithItsPositionAndEveryDefaultStays) {
    struct Case {
        const char* text;
        const char* reported;
    };
    // Positions are line and column counted from 1: "oops" follows two spaces on the third line,
    // hence 3:3, and an empty file fails at 1:1. In the SetPhone row the valid SetEmail answer
    // must be discarded too, since a file is taken whole or not at all.
    const Case cases[] = {
        {"{\"answers\": {\n  \"SetEmail\": \"1\",\n  oops\n}}", ":3:3:"},
        {"", ":1:1:"},
        {"[1, 2]", "expected an object"},
        {R"({"answer": {}})", "unknown key \"answer\""},
        {R"({"answers": {"SetEmail": "1", "SetPhone": "2"}})", "unknown announcement \"SetPhone\""},
        {R"({"answers": {"SetEmail": 12345}})", "answers.SetEmail must be text"},
        {R"({"answers": "-1"})", "must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        const auto settings = Load(c.text);
        EXPECT_EQ(settings.panelAnswers, DesktopHostSettings{}.panelAnswers);
        // Fatal on failure, because the messages below read the first captured line, which need
        // not exist if nothing was logged.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(file.string())) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.reported)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains("default answers"));
    }
}

} // namespace
