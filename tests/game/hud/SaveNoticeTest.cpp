// The player is told once, on screen, that progress cannot be saved when the store fell back to
// memory; a store that saves says nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Text.h"
#include "game/core/Bootstraper.h"

namespace {

// Opens the store in a temporary folder, either blocked or usable, then spawns a player and looks
// for the notice by its object name. The store has to be opened before Start(), which builds the
// player and runs the first frame. The folder is made in the constructor and removed with the
// fixture.
constexpr float kFrame = 1.0f / 60.0f;

struct SaveNoticeView : ::testing::Test {
    // The test's name is part of the path, so the two tests never share a store file.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("paperchase-notice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::Engine engine;

    SaveNoticeView() {
        std::filesystem::create_directories(folder);
        Vantor::Tessark::Bootstraper::Initialize(engine);
    }
    ~SaveNoticeView() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which a
        // destructor must not let out.
        std::filesystem::remove_all(folder, ignored);
    }

    // Runs exactly one frame and returns the notice's text, or null if there is no notice.
    engine::Text* Start() {
        {
            engine::Engine::BuildBatch batch(engine);
            engine.CreateObject("Ground").AddComponent<engine::BoxCollider>();
            engine.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        }
        engine.RunFrame(kFrame);
        engine::GameObject* notice = engine.FindObject("Save Notice");
        return notice ? notice->GetComponent<engine::Text>() : nullptr;
    }
    // Looks the notice up again by name, since the object behind the pointer from Start() may be
    // gone by now.
    engine::Text* FindShown() {
        engine::GameObject* notice = engine.FindObject("Save Notice");
        return notice ? notice->GetComponent<engine::Text>() : nullptr;
    }
};

TEST_F(SaveNoticeView, AStoreThatCannotSaveIsAnnouncedOnceAndTheNoticeGoesAway) {
    // A folder where the store file should be: it cannot be opened, the session runs in memory.
    std::filesystem::create_directories(folder / "store.sqlite");
    engine::PlatformServices::Get(engine).Store().Open(folder / "store.sqlite");

    engine::Text* shown = Start();
    ASSERT_NE(shown, nullptr) << "the notice is up after the first frame";
    EXPECT_NE(shown->text.find("Progress cannot be saved"), std::string::npos) << shown->text;

    // Nine seconds of game time, 540 frames at 1/60 s.
    for (int frame = 0; frame < static_cast<int>(9.0f / kFrame); ++frame) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(FindShown(), nullptr) << "hidden after a few seconds, and not shown again";
}

TEST_F(SaveNoticeView, AStoreThatSavesSaysNothing) {
    // The same path as in the other test, but with nothing in its place, so the store can create
    // its file.
    engine::PlatformServices::Get(engine).Store().Open(folder / "store.sqlite");
    EXPECT_EQ(Start(), nullptr);
}

} // namespace
