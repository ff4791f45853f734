// Scripted input as text: a host line's TEXT reaches the object exactly as written (the rest
// of the line), and a script with a bad line gives nothing to play.

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"

namespace {

// Parses one host line per case, dispatches it through the engine's script router and compares
// what the named object's handler received. A fresh engine per case keeps deliveries apart, and
// comparing the whole list also proves that the message came exactly once, even with empty text.
TEST(InputScriptText, TheRestOfTheLineArrivesAsWritten) {
    struct Case {
        const char* line;
        const char* text;
    };
    // Blanks between the message name and the text are dropped, blanks after the text are kept,
    // and a closing carriage return goes: four blanks alone give an empty text.
    const Case cases[] = {
        {"0 host Bridge Answer  two  spaces  and trailing  ", "two  spaces  and trailing  "},
        {"0 host Bridge Answer\ttab\tkept\r", "tab\tkept"},
        {"0 host Bridge Answer \"quoted\" # and a hash", "\"quoted\" # and a hash"},
        {"0 host Bridge Answer \"unclosed", "\"unclosed"},
        {"0 host \"Bridge\" Answer", ""},
        {"0 host Bridge Answer    ", ""},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        struct Receiver : engine::Component {
            std::vector<std::string> texts;
            void OnCreate() override {
                RegisterMessageHandler("Answer", [this](const std::string& t) { texts.push_back(t); });
            }
        };
        auto& receiver = engine.CreateObject("Bridge").AddComponent<Receiver>();
        const auto parsed = engine::ParseInputScript(c.line);
        ASSERT_TRUE(parsed.Ok()) << c.line << ": " << parsed.error;
        engine::InputScriptPlayer player(parsed.events);
        player.DispatchUntil(0.0, engine.GetScriptRouter());
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(receiver.texts, std::vector<std::string>{c.text}) << c.line;
    }
}

TEST(InputScriptText, AScriptWithABadLineHasNoEventsToPlay) {
    const auto parsed = engine::ParseInputScript("0 key down a\n0.5 mouse move 1 2 3\n1 key up a\n");
    EXPECT_EQ(parsed.errorLine, 2);
    EXPECT_TRUE(parsed.events.empty());
}

} // namespace
