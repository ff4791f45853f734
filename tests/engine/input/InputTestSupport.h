/*
 * Runs a real engine and input system inside a GoogleTest fixture and records what the actions
 * report. A test usually calls Load first, which parses an action map, hooks a recorder to each
 * action and enables it. Script then feeds one line through the parser, checker and router, and
 * Frames runs the engine so that the line takes effect. The recorder appends to a shared list of
 * phases, which Take reads and empties for one action and Last searches from the end.
 */
#pragma once

// Shared set-up of the input tests: an engine, its input system, the committed action map,
// a recorder of every phase, and scripted input lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace inputtest {

// Opened in binary so the text arrives byte for byte. A file that cannot be opened gives an empty
// string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Without the environment variable the path is relative to the working directory, so the tests
// then have to run from the source root.
inline std::filesystem::path DocumentPath() {
    const char* source = std::getenv("PAPERCHASE_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "assets/input/IA_Player.inputactions";
}

// One reported phase: "Jump 2 Hold".
struct Phase {
    std::string action;
    // 2 is started, 3 performed and 4 canceled.
    int phase;
    std::string interaction;
    engine::Vec2 value;
    engine::InputValueType type;
    std::string Text() const { return fmt::format("{} {} {}", action, phase, interaction); }
};

class InputFixture : public ::testing::Test {
protected:
    // Declared before input and asset: input is looked up from it, and the asset attached to it is
    // destroyed before the engine is.
    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::Get(engine);
    std::unique_ptr<engine::InputActionAsset> asset;
    std::vector<Phase> phases;

    // The committed document, or another text.
    void Load(const std::string& text = ReadFile(DocumentPath())) {
        auto loaded = engine::InputActionAsset::FromJson(text, "test");
        // A failed ASSERT returns from Load alone; the calling test goes on, without an asset.
        ASSERT_TRUE(loaded.asset) << loaded.error;
        asset = std::move(loaded.asset);
        asset->AttachTo(input);
        for (engine::InputAction* action : asset->AllActions()) {
            const auto record = [this](const engine::InputActionContext& c) {
                // The names are copied into strings, so a record does not depend on the context
                // once the callback has returned.
                phases.push_back(Phase{c.GetActionName(), c.GetPhaseNumber(),
                                       std::string(c.GetInteractionName()), c.value, c.valueType});
            };
            action->started.Add(this, record);
            action->performed.Add(this, record);
            action->canceled.Add(this, record);
        }
        // Enabled last, when the recorders are already in place.
        asset->Enable();
    }
    // A scripted line without its time: "key down h".
    void Script(const std::string& line) {
        auto parsed = engine::ParseInputScript("0 " + line);
        ASSERT_TRUE(parsed.Ok()) << line << ": " << parsed.error;
        ASSERT_EQ(engine.GetScriptRouter().Check(parsed.events[0]), "") << line;
        engine.GetScriptRouter().Dispatch(parsed.events[0]);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // Phases of one action as "2 Hold" texts, then forgotten.
    std::vector<std::string> Take(const std::string& action) {
        std::vector<std::string> out;
        for (const Phase& p : phases) {
            if (p.action == action) {
                out.push_back(fmt::format("{} {}", p.phase, p.interaction));
            }
        }
        // Phases of other actions stay recorded for their own Take.
        std::erase_if(phases, [&](const Phase& p) { return p.action == action; });
        return out;
    }
    // Returns null if the action has reported nothing. The pointer goes into phases, so a later
    // Frames or Take can invalidate it.
    const Phase* Last(const std::string& action) const {
        for (auto it = phases.rbegin(); it != phases.rend(); ++it) {
            if (it->action == action) {
                return &*it;
            }
        }
        return nullptr;
    }
};

using Phases = std::vector<std::string>;

} // namespace inputtest
