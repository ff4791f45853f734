// The monsters' and people's looks drawn in a real window: the showroom scene rendered from a
// few viewpoints (a face at 10 m and at 2 m, the people, the pickups), checked by region.
//
// The test runs itself a second time under a virtual X server (this process may have no display)
// with BOTLOOKS_SHOTS naming a folder; that run opens the window, renders, saves the pictures
// and checks them, and its result is this test's result. Set BOTLOOKS_KEEP=1 to keep the
// pictures (their folder is printed).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/bots/AllyMonitor.h"
#include "content/bots/BotLooksScene.h"
#include "content/bots/HumanBody.h"
#include "content/bots/LootLooks.h"
#include "content/bots/NextbotSkins.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    float r, g, b;
};

Rgb MeanOf(const e2e::Picture& picture, engine::Vec2 at, int half) {
    const int x = std::clamp(static_cast<int>(at.x), half, kWidth - half - 1);
    const int y = std::clamp(static_cast<int>(at.y), half, kHeight - half - 1);
    const auto m = picture.Mean(x, y, half);
    return {m[0], m[1], m[2]};
}

// Fraction of the pixels in the square of side 2 * half around `at` darker than `level`.
float DarkShare(const e2e::Picture& picture, engine::Vec2 at, int half, int level) {
    const int x0 = std::max(static_cast<int>(at.x) - half, 0),
              x1 = std::min(static_cast<int>(at.x) + half, kWidth);
    const int y0 = std::max(static_cast<int>(at.y) - half, 0),
              y1 = std::min(static_cast<int>(at.y) + half, kHeight);
    const int area = std::max((x1 - x0) * (y1 - y0), 1);
    return static_cast<float>(picture.CountDark(x0, y0, x1, y1, level)) / static_cast<float>(area);
}

class Showroom {
public:
    explicit Showroom(const std::filesystem::path& dir) : dir_(dir) {
        engine_.GetScenes().AddToBuildList("botlooks", content::BuildBotLooksScene);
        engine::RenderSystem::Get(engine_).SetScreenSize(kWidth, kHeight);
        engine::Window::Settings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.vsync = false;
        window_ = engine::Window::Open(engine_, settings);
        engine_.GetScenes().LoadScene("botlooks");
        engine_.FlushSceneRequests();
        engine::GameObject* camera = engine_.FindObject("Main Camera");
        camera_ = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    }

    bool Ready() const { return window_ && camera_; }

    // Renders a few frames from `eye` looking at `target` and returns the last one's picture.
    std::unique_ptr<e2e::Picture> Shoot(const std::string& name, Vec3 eye, Vec3 target) {
        camera_->GetTransform().SetPosition(eye);
        camera_->GetTransform().LookAt(target);
        const auto path = dir_ / (name + ".png");
        for (int frame = 0; frame < 3; ++frame) {
            window_->PollEvents();
            engine_.RunFrame(1.0f / 60.0f);
            if (frame == 2) {
                window_->SaveScreenshot(path);
            }
            window_->Present();
        }
        return std::make_unique<e2e::Picture>(path);
    }

    // Pixel (origin top left) of a world point in the last view.
    engine::Vec2 Screen(Vec3 world) const {
        const Vec3 s = camera_->WorldToScreen(world, kWidth, kHeight);
        return {s.x, s.y};
    }

private:
    std::filesystem::path dir_;
    engine::Engine engine_;
    std::unique_ptr<engine::Window> window_;
    engine::Camera* camera_ = nullptr;
};

// The face of `index` seen straight on from `distance` metres at its eye height: the skin's own
// colour on the cheeks, dark pupils and mouth inside, and the back wall where the cut-out's
// corner is transparent.
void CheckFace(Showroom& room, int index, float distance, const char* label, bool greenSkin) {
    const Vec3 foot = content::BotLooksFacePosition(index);
    const Vec3 centre = foot + Vec3(0.0f, content::kNextbotSpriteSize * 0.5f, 0.0f);
    const auto picture = room.Shoot(label, centre - Vec3(0.0f, 0.0f, distance), centre);
    ASSERT_TRUE(picture->Loaded()) << label;
    const engine::Vec2 middle = room.Screen(centre);
    const float half =
        room.Screen(centre + Vec3(content::kNextbotSpriteSize * 0.5f, 0.0f, 0.0f)).x - middle.x;
    ASSERT_GT(half, 10.0f) << label << ": the face is too small to judge";
    const int probe = std::max(1, static_cast<int>(half * 0.06f));
    // Cheek: below and beside the eye, above the mouth corner.
    const Rgb cheek = MeanOf(*picture, middle + engine::Vec2(half * 0.55f, half * 0.1f), probe);
    if (greenSkin) {
        EXPECT_GT(cheek.g, cheek.r + 15.0f)
            << label << " cheek " << cheek.r << "," << cheek.g << "," << cheek.b;
        EXPECT_GT(cheek.g, cheek.b + 25.0f) << label;
    } else {
        EXPECT_GT(cheek.b, cheek.r + 40.0f)
            << label << " cheek " << cheek.r << "," << cheek.g << "," << cheek.b;
    }
    // Bold features: a good share of near-black pixels (pupils, mouth, brows) on the face.
    EXPECT_GT(DarkShare(*picture, middle, static_cast<int>(half * 0.6f), 60), 0.03f) << label;
    // The picture's top corner is cut away: the wall behind shows there as it does just above.
    const Rgb corner = MeanOf(*picture, room.Screen(centre + Vec3(-0.92f, 0.92f, 0.0f)), probe);
    const Rgb wall = MeanOf(*picture, room.Screen(centre + Vec3(-0.92f, 1.2f, 0.0f)), probe);
    EXPECT_NEAR(corner.r, wall.r, 25.0f) << label;
    EXPECT_NEAR(corner.g, wall.g, 25.0f) << label;
    EXPECT_NEAR(corner.b, wall.b, 25.0f) << label;
}

void RenderAndCheck(const std::filesystem::path& dir) {
    Showroom room(dir);
    ASSERT_TRUE(room.Ready()) << "no window or camera";

    // Face 1 is green, face 8 blue; both must read far away and up close.
    CheckFace(room, 1, 10.0f, "face_green_10m", true);
    CheckFace(room, 1, 2.0f, "face_green_2m", true);
    CheckFace(room, 8, 10.0f, "face_blue_10m", false);
    CheckFace(room, 8, 2.0f, "face_blue_2m", false);

    // The people, 5 m away: shirts in their own colours where the torsos are, a glowing blue
    // screen with a dark smile on the ally.
    const Vec3 eye{-0.9f, 1.3f, 2.0f};
    const auto people = room.Shoot("people", eye, Vec3(-0.9f, 1.1f, 7.0f));
    ASSERT_TRUE(people->Loaded());
    for (const auto& [position, seed] :
         {std::pair{content::kBotLooksWalkerPosition, 3u}, std::pair{content::kBotLooksRunnerPosition, 8u}}) {
        const Vec3 shirt = content::HumanLookOf(seed).shirt * 255.0f;
        const Rgb torso = MeanOf(*people, room.Screen(position + Vec3(0.0f, 1.25f, 0.0f)), 3);
        // Lit and shaded, but the shirt's strongest channel stays its strongest.
        const float top = std::max({shirt.r, shirt.g, shirt.b});
        const float seen = std::max({torso.r, torso.g, torso.b});
        EXPECT_EQ(top == shirt.r, seen == torso.r) << "torso " << torso.r << "," << torso.g << "," << torso.b;
        EXPECT_EQ(top == shirt.b, seen == torso.b) << "torso " << torso.r << "," << torso.g << "," << torso.b;
    }
    const engine::Vec2 screen = room.Screen(content::kBotLooksAllyPosition + Vec3(0.0f, 1.16f, 0.0f));
    // The top of the screen, above the eyes, is the bright sky blue of its picture.
    const Rgb glow =
        MeanOf(*people, room.Screen(content::kBotLooksAllyPosition + Vec3(0.0f, 1.38f, -0.1f)), 1);
    EXPECT_GT(glow.b, glow.r + 60.0f) << "ally screen " << glow.r << "," << glow.g << "," << glow.b;
    EXPECT_GT(DarkShare(*people, screen, 18, 70), 0.05f) << "the ally's eyes and smile";

    // The pickups from 4 m: each badge in its type's colour.
    const auto loot = room.Shoot("loot", Vec3(0.0f, 1.6f, -5.0f), Vec3(0.0f, 1.2f, -1.0f));
    ASSERT_TRUE(loot->Loaded());
    for (int slot = 2; slot <= 6; ++slot) {
        const int type = content::kBotLooksLootTypes[slot];
        const Vec3 colour = content::LootColourOf(type) * 255.0f;
        const Rgb ring =
            MeanOf(*loot, room.Screen(content::BotLooksLootPosition(slot) + Vec3(0.0f, 1.75f, 0.2f)), 1);
        const float top = std::max({colour.r, colour.g, colour.b});
        const float seen = std::max({ring.r, ring.g, ring.b});
        EXPECT_EQ(top == colour.r, seen == ring.r) << "badge of type " << type;
    }

    room.Shoot("overview", content::kBotLooksCameraPosition,
               content::kBotLooksCameraPosition + Vec3(0.0f, -0.8f, 6.0f));
}

TEST(BotLooksWindow, FacesPeopleAndPickupsAreDrawn) {
    if (const char* shots = std::getenv("BOTLOOKS_SHOTS")) {
        RenderAndCheck(shots);
        return;
    }
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto dir = e2e::TempDir("botlooks");
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto run =
        e2e::RunShell("BOTLOOKS_SHOTS=" + dir.string() + " " + e2e::UnderVirtualDisplay() + self.string() +
                      " --gtest_filter=BotLooksWindow.FacesPeopleAndPickupsAreDrawn 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    if (std::getenv("BOTLOOKS_KEEP")) {
        std::printf("pictures kept in %s\n", dir.c_str());
    } else {
        std::filesystem::remove_all(dir);
    }
}

} // namespace
