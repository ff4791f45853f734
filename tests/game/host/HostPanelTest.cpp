// The host-fed panels: announcements on activation, one click handler, answers.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/Host.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/host/EmailManager.h"
#include "game/host/MoreGameManager.h"
#include "game/host/PolicyManager.h"
#include "game/host/ZhuxiaoManager.h"

namespace {

// Checks panels that talk to their platform through named calls with string arguments. The fixture
// installs a host that appends each call to the fixture's own list, so a test reads that list to
// see what a panel sent. A test builds a panel with a button and a label, then toggles it, clicks
// it or hands it an answer, and counts calls by method name. The host has to be in place before a
// panel is made, because activation already makes a call.
struct RecordingHost final : engine::Host {
    std::vector<std::pair<std::string, std::vector<std::string>>>* calls;
    explicit RecordingHost(std::vector<std::pair<std::string, std::vector<std::string>>>* out) : calls(out) {}
    const char* Name() const override { return "recording"; }
    void Call(engine::HostBridge&, const std::string& method, const std::vector<std::string>& args) override {
        calls->emplace_back(method, args);
    }
};

struct Panels : ::testing::Test {
    // Declared before the engine, so it is destroyed after it: the installed host keeps a raw
    // pointer to this list for as long as the engine holds the host.
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    engine::Engine engine;
    Panels() {
        engine::PlatformServices::Get(engine).Host().SetHost(std::make_unique<RecordingHost>(&calls));
    }
    // Puts the button and the child label in place before the panel component itself, all inside
    // one build batch that closes on return. The name matters later: SendMessage finds the object
    // by it.
    template <class P> P& Make(const char* name) {
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& object = engine.CreateObject(name);
        object.AddComponent<engine::Button>();
        engine.CreateObject("Label", &object.GetTransform()).AddComponent<engine::Text>();
        return object.AddComponent<P>();
    }
    // Compares the whole name, case included, so "MoreGame" does not count a "SetMoreGame" call.
    size_t CallsOf(const std::string& method) const {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == method; }));
    }
};

TEST_F(Panels, ButtonPanelsAnnounceOnEveryActivationButAttachOneClick) {
    struct Case {
        const char* announce;
        const char* answer;
        const char* click;
    };
    auto& more = Make<MoreGameManager>("More Games");
    auto& policy = Make<PolicyManager>("Policy Panel");
    auto& account = Make<ZhuxiaoManager>("Account Panel");
    // Building a panel announces it once; switching it off and on announces it again, which gives
    // the 2 calls expected below.
    for (HostPanel* panel : std::initializer_list<HostPanel*>{&more, &policy, &account}) {
        panel->GetGameObject().SetActive(false);
        panel->GetGameObject().SetActive(true);
    }
    for (const Case c :
         {Case{"SetMoreGame", "setMoreGame", "MoreGame"}, Case{"SetPolicy", "setPolicy", "Policy"},
          Case{"SetZhuxiao", "setZhuxiao", "Zhuxiao"}}) {
        EXPECT_EQ(CallsOf(c.announce), 2u) << c.announce;
    }
    const auto& first =
        *std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.first == "SetMoreGame"; });
    // The arguments are the object's name, the method the answer should come back on, and "-1".
    EXPECT_EQ(first.second, (std::vector<std::string>{"More Games", "setMoreGame", "-1"}));

    // Clicked after two activations: a handler attached at each one would send 2 calls per click
    // instead of 1.
    more.GetGameObject().GetComponent<engine::Button>()->Click();
    policy.GetGameObject().GetComponent<engine::Button>()->Click();
    account.GetGameObject().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(CallsOf("MoreGame"), 1u);
    EXPECT_EQ(CallsOf("Policy"), 1u);
    EXPECT_EQ(CallsOf("Zhuxiao"), 1u);
}

TEST_F(Panels, MinusOneHidesThePanelWithItsLogLine) {
    auto& more = Make<MoreGameManager>("More Games");
    // Capturing starts before the message is sent, so the line written while hiding is caught.
    engine::LogCapture log;
    engine.SendMessage("More Games", "setMoreGame", "-1");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(more.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(log.Contains("隐藏More Games"));
}

// Only the exact text "-1" hides the panel. "-1 " with a trailing space is shown as an address
// like "12345" is.
TEST_F(Panels, TheEmailPanelShowsAnyOtherAnswerAsAnAddress) {
    auto& email = Make<EmailManager>("Email");
    EXPECT_FALSE(email.GetGameObject().GetComponent<engine::Button>()->IsEnabled())
        << "the line is not clickable";
    EXPECT_EQ(CallsOf("SetEmail"), 1u);
    engine::Text* label = email.GetGameObject().GetComponentInChildren<engine::Text>(true);
    struct Case {
        const char* answer;
        const char* shown;
    };
    for (const Case c :
         {Case{"12345", "客服邮箱：12345@example.com"}, Case{"-1 ", "客服邮箱：-1 @example.com"}}) {
        email.setEmail(c.answer);
        EXPECT_EQ(label->text, c.shown);
        EXPECT_TRUE(email.GetGameObject().IsActiveSelf());
    }
    email.setEmail("-1");
    EXPECT_FALSE(email.GetGameObject().IsActiveSelf());
}

TEST_F(Panels, WithoutAHostThePanelsStayAsTheyAre) {
    // Replaces the recording host before the panel exists, so both the activation and the click
    // run with no host to call.
    engine::PlatformServices::Get(engine).Host().SetHost(nullptr);
    auto& policy = Make<PolicyManager>("Policy Panel");
    policy.GetGameObject().GetComponent<engine::Button>()->Click();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(policy.GetGameObject().IsActiveSelf());
}

} // namespace
