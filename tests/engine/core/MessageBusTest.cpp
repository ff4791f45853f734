// The bus's observer hears what is delivered, as it is delivered: what a recorded session keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MessageBus.h"

namespace {

// Sending only queues a message; RunFrame delivers it. So heard is still empty after three sends
// and holds three entries once a frame has run.
TEST(MessageBus, TheObserverHearsEachDeliveryInOrderWithItsOrigin) {
    using Origin = engine::MessageBus::Origin;
    struct Receiver : engine::Component {
        std::vector<std::string> got;
        void OnCreate() override {
            RegisterMessageHandler("Answer", [this](const std::string& text) { got.push_back(text); });
        }
    };
    engine::Engine engine;
    auto& receiver = engine.CreateObject("Bridge").AddComponent<Receiver>();
    std::vector<std::string> heard;
    // The receiver is captured so that each entry records how many messages its handler had taken
    // by then. "one after 0" shows the observer ran before the handler, and "two after 1" shows
    // the first handler had finished in between.
    engine.GetMessages().SetObserver([&](const engine::MessageBus::Message& message) {
        // Before its handler runs: the recording of a frame's answers precedes what they cause.
        heard.push_back(message.objectName + "." + message.operation + ":" + message.text +
                        (message.origin == Origin::Game ? " (game)" : "") + " after " +
                        std::to_string(receiver.got.size()));
    });
    engine::LogCapture log;
    engine.SendMessage("Bridge", "Answer", "one");
    // Sent through the bus itself to give an explicit origin. The spaces around the text must
    // arrive untouched, and since no object has this name, the count stays 1 for the next entry.
    engine.GetMessages().Send("Nobody", "Answer", "  kept  ", Origin::Game);
    engine.SendMessage("Bridge", "Answer", "two");
    EXPECT_TRUE(heard.empty()) << "heard on delivery, not when sent";
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Bridge.Answer:one after 0", "Nobody.Answer:  kept   (game) after 1",
                                        "Bridge.Answer:two after 1"}))
        << "a dropped message is heard too: a replay must drop it again";
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(log.Contains("Message Answer to \"Nobody\" dropped"));

    engine.GetMessages().SetObserver({});
    engine.SendMessage("Bridge", "Answer", "three");
    engine.RunFrame(1.0f / 60.0f);
    // The three entries come from the first frame; hearing "three" as well would make it 4.
    EXPECT_EQ(heard.size(), 3u) << "an empty observer removes it";
}

} // namespace
