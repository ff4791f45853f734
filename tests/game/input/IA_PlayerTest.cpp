// The typed wrapper of the player's action map: the embedded document, callbacks, loading a
// player's own file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputSystem.h"
#include "game/input/IA_Player.h"

namespace {

// Checks the typed wrapper against the JSON document in the source tree, which is found through an
// environment variable or else from the current directory. Scripted keys go through the engine to
// a receiver that records each callback, and the handlers attached to the actions are counted as
// receivers are swapped. Broken documents are given both to the constructor, which throws, and to
// the player-file loader, which logs the error and falls back to the built-in map. The last test
// ties the loaded asset to the input system's default.
std::filesystem::path Document() {
    const char* source = std::getenv("PAPERCHASE_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "assets/input/IA_Player.inputactions";
}

// Binary mode keeps line endings as they are, which the byte-for-byte comparison needs. A file
// that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the calls of each operation by name.
struct Receiver : IPlayerActions {
    // One entry per call in order of arrival, the operation's name and its phase number, such as
    // "Crouch 2".
    std::vector<std::string> calls;
// Writes one recording override per operation. The override keyword makes the build fail if the
// interface has no operation of that name.
#define PAPERCHASE_RECORD(Name)                                                                              \
    void On##Name(const engine::InputAction::CallbackContext& c) override {                                  \
        calls.push_back(std::string(#Name) + " " + std::to_string(c.GetPhaseNumber()));                      \
    }
    PAPERCHASE_RECORD(Look)
    PAPERCHASE_RECORD(Movement)
    PAPERCHASE_RECORD(Fire)
    PAPERCHASE_RECORD(Aim)
    PAPERCHASE_RECORD(Reload)
    PAPERCHASE_RECORD(Holster)
    PAPERCHASE_RECORD(LowerWeapon)
    PAPERCHASE_RECORD(Jump)
    PAPERCHASE_RECORD(Grenade)
    PAPERCHASE_RECORD(Melee)
    PAPERCHASE_RECORD(Run)
    PAPERCHASE_RECORD(Inspect)
    PAPERCHASE_RECORD(LockCursor)
    PAPERCHASE_RECORD(InventoryNext)
    PAPERCHASE_RECORD(InventoryNextWheel)
    PAPERCHASE_RECORD(TimeSpeedUp)
    PAPERCHASE_RECORD(TimeSpeedDown)
    PAPERCHASE_RECORD(TimeSpeedToggle)
    PAPERCHASE_RECORD(Tutorial)
    PAPERCHASE_RECORD(Crouch)
    PAPERCHASE_RECORD(Leaning)
    PAPERCHASE_RECORD(ToggleLaser)
    PAPERCHASE_RECORD(Interact)
    PAPERCHASE_RECORD(Throttle)
    PAPERCHASE_RECORD(Right)
    PAPERCHASE_RECORD(Light)
    PAPERCHASE_RECORD(Break)
#undef PAPERCHASE_RECORD
};

// Adds up the handlers on all three events of every action, so a receiver that was only partly
// detached shows up as a remainder.
size_t AttachedHandlers(IA_Player& wrapper) {
    size_t count = 0;
    for (engine::InputAction* action : wrapper.GetEnumerator()) {
        count += action->started.Count() + action->performed.Count() + action->canceled.Count();
    }
    return count;
}

// Parses one key line, such as "down c", and hands its event straight to the engine's router. The
// callers run a frame afterwards, and the callbacks are checked only then. A line that yields no
// event throws at at(0).
void Key(engine::Engine& engine, const std::string& line) {
    const auto parsed = engine::ParseInputScript("0 key " + line);
    engine.GetScriptRouter().Dispatch(parsed.events.at(0));
}

TEST(IA_Player, EmbeddedDocumentIsTheCommittedFile) {
    EXPECT_EQ(std::string(IA_Player::kJson), Read(Document()));
}

// The build compiles the asset in; a second copy in the sources would drift from it. The
// map's id is unique to the document, so no other source file may contain it.
TEST(IA_Player, TheAssetIsTheDocumentsOnlySource) {
    const std::string id = "9e58169b-8728-4f9c-8a83-93c41fc9a6d7";
    // Proves that the id is really in the document and that the document was found; otherwise the
    // search below would find nothing and pass for the wrong reason.
    ASSERT_NE(Read(Document()).find(id), std::string::npos);
    // Three steps up from the file: input, assets, then the source root.
    const auto root = Document().parent_path().parent_path().parent_path();
    // The tests folder is left out because this very file contains the id.
    for (const char* folder : {"engine", "game", "content", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(Read(entry.path()).find(id), std::string::npos) << entry.path();
            }
        }
    }
}

TEST(IA_Player, ConstructorFindsEveryActionInOrderAndTheScheme) {
    engine::Engine engine;
    IA_Player wrapper(engine);
    // The index stays at -1 until the scheme is first asked for; the call further down looks it up
    // and leaves 0 here.
    EXPECT_EQ(wrapper.m_NewcontrolschemeSchemeIndex, -1);
    const auto all = wrapper.GetEnumerator();
    ASSERT_EQ(all.size(), IA_Player::kActionNames.size() + IA_Player::kLaterActionNames.size());
    for (size_t i = 0; i < all.size(); ++i) {
        // Position within the second list of names. Taking the smaller value keeps the unsigned
        // subtraction from wrapping: with 3 names in the first list, i = 1 gives 0, i = 3 gives 0
        // and i = 4 gives 1.
        const size_t later = i - std::min(i, IA_Player::kActionNames.size());
        EXPECT_EQ(all[i]->name, i < IA_Player::kActionNames.size() ? IA_Player::kActionNames[i]
                                                                   : IA_Player::kLaterActionNames[later]);
        EXPECT_TRUE(wrapper.Contains(all[i]));
    }
    auto player = wrapper.Player();
    EXPECT_EQ(player.LowerWeapon()->name, "Lower Weapon");
    EXPECT_EQ(player.Break(), wrapper.m_Player_Break);
    // The view converts to the wrapper's own map, the same object and not a copy.
    EXPECT_EQ(&static_cast<engine::InputActionMap&>(player), wrapper.m_Player);
    EXPECT_EQ(wrapper.NewcontrolschemeScheme().bindingGroup, "New control scheme");
    EXPECT_EQ(wrapper.m_NewcontrolschemeSchemeIndex, 0);
    EXPECT_EQ(wrapper.bindings().size(), 56u);
    EXPECT_EQ(wrapper.FindAction("Player/Jump"), wrapper.m_Player_Jump);
    // The second argument asks for an exception when the action is not found.
    EXPECT_THROW(wrapper.FindAction("Dance", true), std::out_of_range);
    EXPECT_EQ(wrapper.FindBinding("", *wrapper.m_Player_Fire), 0);
    EXPECT_EQ(wrapper.FindBinding("New control scheme", *wrapper.m_Player_Fire),
              -1); // no binding has a group
}

TEST(IA_Player, SetCallbacksAttachesAllEightyOneAndDetachesThePreviousReceiver) {
    engine::Engine engine;
    IA_Player wrapper(engine);
    Receiver first;
    Receiver second;
    auto player = wrapper.Player();
    player.SetCallbacks(&first);
    // The receiver's 27 operations, each attached to started, performed and canceled: 27 * 3 = 81.
    EXPECT_EQ(AttachedHandlers(wrapper), 81u);
    player.Enable();
    EXPECT_TRUE(player.enabled());
    Key(engine, "down c");
    engine.RunFrame(1.0f / 60.0f);
    // A single press arrives as two calls, with phases 2 and 3; the release below arrives as phase
    // 4.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"Crouch 2", "Crouch 3"}));

    // Swapped while C is still held, so the release must go to the new receiver alone. A total
    // still at 81, and not 162, shows that the first one was detached.
    player.SetCallbacks(&second);
    EXPECT_EQ(AttachedHandlers(wrapper), 81u);
    Key(engine, "up c");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Crouch 4"}));

    player.SetCallbacks(nullptr);
    EXPECT_EQ(AttachedHandlers(wrapper), 0u);
    EXPECT_EQ(wrapper.m_PlayerActionsCallbackInterface, nullptr);
    // The map is still enabled here, so the missing call comes from the detached receiver and not
    // from disabled input.
    Key(engine, "down c");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST(IA_Player, MissingMapOrActionFailsTheConstructorWithTheName) {
    engine::Engine engine;
    std::string text = IA_Player::kJson;
    // Renames the action in a copy of the built-in document; 14 is the length of the text being
    // replaced, quotes included. The map is renamed the same way below, with 16 characters.
    const std::string withoutJump = [&] {
        std::string copy = text;
        copy.replace(copy.find("\"name\": \"Jump\""), 14, "\"name\": \"Hop\"");
        return copy;
    }();
    std::string withoutMap = text;
    withoutMap.replace(withoutMap.find("\"name\": \"Player\""), 16, "\"name\": \"Other\"");
    struct Case {
        std::string json;
        const char* expected;
    };
    for (const Case& c :
         {Case{withoutJump, "'Jump'"}, Case{withoutMap, "'Player'"}, Case{"{", "not valid JSON"}}) {
        try {
            IA_Player wrapper(engine, c.json, "mine.inputactions");
            // Reached only if the constructor accepted the document, which is a failure in all
            // three cases.
            ADD_FAILURE() << c.expected;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
            // The source name passed to the constructor has to appear in the message, so the
            // reader knows which file to mend.
            EXPECT_NE(std::string(error.what()).find("mine.inputactions"), std::string::npos) << error.what();
        }
    }
}

TEST(IA_Player, APlayersBadFileIsReportedAndTheBuiltInMapServes) {
    // The process id keeps two test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("paperchase-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\n  \"maps\": [\n    {\"name\": \"Player\",,}\n", ":3:"},
        {R"({"maps": [{"name": "Player", "actions": [{"name": "Look"}]}]})", "no action \"Movement\""},
        {R"({"maps": []})", "no action map \"Player\""},
        {"{\"name\": 1e400}", ":1:10: not valid JSON: number overflow"},
    };
    for (const Case& c : cases) {
        const auto file = dir / "IA_Player.inputactions";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader reads it.
        std::ofstream(file) << c.text;
        // A new capture for each case, so the count below covers this load alone.
        engine::LogCapture log;
        const auto asset = IA_Player::LoadPlayerAsset(file);
        ASSERT_TRUE(asset);
        // The full built-in map and not the broken file's actions, even where that file was valid
        // JSON with a Player map.
        EXPECT_EQ(asset->AllActions().size(), 28u);
        EXPECT_EQ(asset->GetSource(), "built-in IA_Player");
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.text;
        const std::string line = log.Lines().at(0).text;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
    // A good file of the player's own is used.
    std::string mine = IA_Player::kJson;
    // Replaces the first binding to the space bar, 16 characters long, so the file differs from
    // the built-in document but is still valid.
    mine.replace(mine.find("<Keyboard>/space"), 16, "<Keyboard>/k");
    std::ofstream(dir / "IA_Player.inputactions") << mine;
    const auto asset = IA_Player::LoadPlayerAsset(dir / "IA_Player.inputactions");
    // The source names the file itself, where the fallback would say "built-in IA_Player".
    EXPECT_EQ(asset->GetSource(), (dir / "IA_Player.inputactions").string());
    std::filesystem::remove_all(dir);
}

TEST(IA_Player, PlayerAssetBecomesTheInputSystemsDefault) {
    engine::Engine engine;
    const auto asset = IA_Player::PlayerAsset(engine);
    EXPECT_EQ(asset, engine::InputSystem::Get(engine).GetDefaultActions());
    // A second request gives back the asset already installed and does not put another in its
    // place.
    EXPECT_EQ(IA_Player::PlayerAsset(engine), asset);
}

} // namespace
