// A player's own picture dropped on the running sandbox's window: the window library's drop event
// goes through the window into the skin library, the spawn menu shows the face, a nextbot wears
// it, and the next run of the game finds it again in its data folder.
//
// The drop runs in this test's own process, re-run under a virtual X server, because only an
// open window can take the window library's event; the restart is the game itself.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Bootstraper.h"
#include "game/skins/SkinLibrary.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr const char* kChildVariable = "PAPERCHASE_SKINS_WINDOW_DIR";
constexpr const char* kMenu = "Sandbox Panels/Game Panel/Spawn";

// A wide magenta blob on a clear ground: a colour nothing in the sandbox has.
void WriteFace(const fs::path& path) {
    constexpr int w = 300, h = 200;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            const bool inside = dx * dx + dy * dy < 0.9f;
            const bool eye = (dx + 0.35f) * (dx + 0.35f) + (dy + 0.3f) * (dy + 0.3f) < 0.02f ||
                             (dx - 0.35f) * (dx - 0.35f) + (dy + 0.3f) * (dy + 0.3f) < 0.02f;
            auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            p[0] = eye ? 20 : 235, p[1] = eye ? 20 : 30, p[2] = eye ? 20 : 210, p[3] = inside ? 255 : 0;
        }
    }
    IMG_SavePNG(surface, path.string().c_str());
    SDL_FreeSurface(surface);
}

// Share of the rectangle's pixels that are the face's magenta.
float Magenta(const e2e::Picture& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = picture.At(x, y);
            count += c.r > 150 && c.b > 120 && c.g < 90;
        }
    }
    return static_cast<float>(count) / static_cast<float>((x1 - x0) * (y1 - y0));
}

// The first face of the spawn menu's own row (1000x580 of 1280x720, centred).
float OwnFaceShare(const e2e::Picture& picture) {
    return Magenta(picture, kWidth * 18 / 100, kHeight * 60 / 100, kWidth * 21 / 100, kHeight * 64 / 100);
}

// The part under the virtual X server; run by the test below with the folder in kChildVariable.
TEST(SkinsWindow, DISABLED_DropOnTheRunningSandbox) {
    const char* dir = std::getenv(kChildVariable);
    ASSERT_NE(dir, nullptr);
    const fs::path base(dir);
    engine::Engine engine;
    content::RegisterContent(engine);
    engine::Random::Seed(5);
    SkinLibrary& library = SkinLibrary::Get(engine);
    library.SetFolder(base / "data" / SkinLibrary::kFolderName);
    library.WaitUntilIdle();
    engine::Window::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    const std::unique_ptr<engine::Window> window = engine::Window::Open(engine, settings);
    ASSERT_TRUE(window);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    ASSERT_TRUE(engine.GetScenes().LoadScene("sandbox"));
    engine.FlushSceneRequests();
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            window->PollEvents();
            engine.RunFrame(1.0f / 60.0f);
            window->Present();
        }
    };
    frames(20);

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup((base / "drops" / "Blob Face.png").string().c_str());
    ASSERT_EQ(SDL_PushEvent(&drop), 1) << SDL_GetError();
    frames(1);
    library.WaitUntilIdle(); // the drop is checked on a worker
    frames(1);
    ASSERT_NE(library.Find("Blob Face"), nullptr);

    auto& ui = engine::UiSystem::Get(engine);
    ASSERT_EQ(ui.ClickPath(kMenu), "");
    frames(2);
    window->PollEvents();
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(window->SaveScreenshot(base / "menu.png"));
    window->Present();
    // The built-in skins are 0..11; the dropped one comes next.
    ASSERT_EQ(ui.ClickPath(std::string(kMenu) + " Menu/Own/Nextbot 12"), "");
    ASSERT_EQ(ui.ClickPath(kMenu), "");
    frames(40);
    window->PollEvents();
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(window->SaveScreenshot(base / "nextbot.png"));
    window->Present();
}

TEST(SkinsWindow, APictureDroppedOnTheSandboxIsInTheSpawnMenuOnANextbotAndInTheNextRun) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("skins-window");
    const fs::path& dir = temp.path();
    fs::create_directories(dir / "drops");
    WriteFace(dir / "drops" / "Blob Face.png");
    const auto child = e2e::RunShell(std::string(kChildVariable) + "=" + dir.string() + " " +
                                     e2e::UnderVirtualDisplay() + "/proc/" + std::to_string(::getpid()) +
                                     "/exe --gtest_also_run_disabled_tests"
                                     " --gtest_filter=SkinsWindow.DISABLED_DropOnTheRunningSandbox 2>&1");
    ASSERT_EQ(child.exitCode, 0) << child.out;
    EXPECT_TRUE(fs::exists(dir / "data" / "skins" / "Blob Face.png")) << "copied into the data folder";

    {
        // The spawn menu: the face is first in the row under the built-in ones, at the left.
        const e2e::Picture menu(dir / "menu.png");
        ASSERT_TRUE(menu.Loaded());
        EXPECT_GT(OwnFaceShare(menu), 0.3f);
        const e2e::Picture bot(dir / "nextbot.png");
        ASSERT_TRUE(bot.Loaded());
        // Below the crosshair's ring, whose size follows its spring: the face's middle.
        EXPECT_GT(Magenta(bot, kWidth * 44 / 100, kHeight * 53 / 100, kWidth * 56 / 100, kHeight * 60 / 100),
                  0.5f)
            << "the nextbot in front of the player wears the face";
    }

    // The next run: the game itself, reading the same data folder.
    std::ofstream(dir / "open.txt") << "0.2 ui click \"" << kMenu << "\"\n";
    const auto shot = dir / "restart.png";
    const auto run = e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                                   " --scene sandbox --seed 5 --frames 31 --dt 0.0166667 --window " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --input " +
                                   (dir / "open.txt").string() + " --screenshot " + shot.string() +
                                   " --screenshot-frame 30 --data-dir " + (dir / "data").string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const e2e::Picture again(shot);
    ASSERT_TRUE(again.Loaded());
    EXPECT_GT(OwnFaceShare(again), 0.3f);
    if (const char* keep = std::getenv("PAPERCHASE_SKINS_SHOTS")) {
        for (const char* name : {"menu.png", "nextbot.png", "restart.png"}) {
            std::error_code ignored;
            fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ignored);
        }
    }
}

} // namespace
