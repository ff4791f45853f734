// The people up close in a real window, at a desktop's 16:9 and a phone's 20:9: a human's face
// shows eyes darker than its skin and its back shows hair; its hands show skin below the sleeves;
// the ally's screen glows over its casing. A group seen from afar is shot for looking at.
//
// The test runs itself again under a virtual X server of each size (this process may have no
// display) with PEOPLE_SHOTS naming a folder and PEOPLE_SIZE the size; that run opens the window,
// renders, saves and checks the pictures. PEOPLE_KEEP=1 keeps them (their folder is printed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/bots/BotLooksScene.h"
#include "content/bots/HumanBody.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/ai/HumanWalkCycle.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

using engine::Vec3;

struct Rgb {
    float r, g, b;
    float Luma() const { return 0.3f * r + 0.6f * g + 0.1f * b; }
    // The colour whatever its brightness (light and shade scale all three channels alike).
    Vec3 Hue() const { return glm::normalize(Vec3(r, g, b) + Vec3(1e-3f)); }
};

class Showroom {
public:
    Showroom(const std::filesystem::path& dir, int width, int height)
        : dir_(dir), width_(width), height_(height) {
        engine_.GetScenes().AddToBuildList("botlooks", content::BuildBotLooksScene);
        engine::RenderSystem::Get(engine_).SetScreenSize(width, height);
        engine::Window::Settings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        window_ = engine::Window::Open(engine_, settings);
        engine_.GetScenes().LoadScene("botlooks");
        engine_.FlushSceneRequests();
        engine::GameObject* camera = engine_.FindObject("Main Camera");
        camera_ = camera ? camera->GetComponent<engine::Camera>() : nullptr;
        // The humans hold their pose mid-stride, so that their parts stay where the test looks.
        for (const char* name : {"Human Walking", "Human Armed"}) {
            if (engine::GameObject* human = engine_.FindObject(name)) {
                human->GetComponent<content::HumanWalkCycle>()->playbackSpeed = 0.0f;
            }
        }
    }

    bool Ready() const { return window_ && camera_; }
    engine::Engine& Engine() { return engine_; }

    std::unique_ptr<e2e::Picture> Shoot(const std::string& name, Vec3 eye, Vec3 target, float fov = 60.0f) {
        camera_->fieldOfView = fov;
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

    Rgb MeanAt(const e2e::Picture& picture, Vec3 world, int half) const {
        const Vec3 s = camera_->WorldToScreen(world, width_, height_);
        const int x = std::clamp(static_cast<int>(s.x), half, width_ - half - 1);
        const int y = std::clamp(static_cast<int>(s.y), half, height_ - half - 1);
        const auto m = picture.Mean(x, y, half);
        return {m[0], m[1], m[2]};
    }

private:
    std::filesystem::path dir_;
    int width_, height_;
    engine::Engine engine_;
    std::unique_ptr<engine::Window> window_;
    engine::Camera* camera_ = nullptr;
};

engine::Transform& Part(engine::Engine& engine, const char* human, const char* path) {
    engine::Transform* found = engine.FindObject(human)->GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
}

void RenderAndCheck(const std::filesystem::path& dir, int width, int height) {
    Showroom room(dir, width, height);
    ASSERT_TRUE(room.Ready()) << "no window or camera";
    engine::Engine& engine = room.Engine();
    const int probe = std::max(1, height / 360);

    // The armed human's face from 1.2 m, in front of it.
    engine::Transform& head = Part(engine, "Human Armed", "Body/Head");
    const Vec3 face = head.GetPosition();
    const Vec3 ahead = head.Forward();
    const auto front = room.Shoot("face", face + ahead * 1.2f, face, 40.0f);
    ASSERT_TRUE(front->Loaded());
    const Rgb eye = room.MeanAt(
        *front, Part(engine, "Human Armed", "Body/Head/Eye R").TransformPoint({0, 0, 0.006f}), probe);
    const Rgb cheek = room.MeanAt(*front, head.TransformPoint({0.06f, -0.04f, 0.11f}), probe);
    EXPECT_LT(eye.Luma(), cheek.Luma() - 40.0f) << "dark eyes on the face side";
    // The back of the head is hair, in the hair's colour rather than the skin's.
    const auto back = room.Shoot("head_back", face - ahead * 1.2f, face, 40.0f);
    ASSERT_TRUE(back->Loaded());
    const content::HumanLook look = content::HumanLookOf(8);
    const Rgb nape = room.MeanAt(*back, head.TransformPoint({0.0f, 0.02f, -0.12f}), probe);
    EXPECT_LT(glm::length(nape.Hue() - glm::normalize(look.hair)),
              glm::length(nape.Hue() - glm::normalize(look.skin)))
        << "hair, not skin, at the back of the head: " << nape.r << "," << nape.g << "," << nape.b;

    // The walking human's left hand, from the side 1.5 m off: skin below the sleeve.
    engine::Transform& arm = Part(engine, "Human Walking", "Body/Arm L");
    const Vec3 hand = arm.TransformPoint({0.0f, -content::human::kArmSize.y - 0.02f, 0.0f});
    const Vec3 side = -arm.Right();
    const auto hands = room.Shoot("hand", hand + side * 1.5f, hand, 40.0f);
    ASSERT_TRUE(hands->Loaded());
    const Rgb seen = room.MeanAt(*hands, hand, probe);
    const Vec3 walkerSkin = content::HumanLookOf(3).skin;
    EXPECT_GT(seen.r, seen.b + 20.0f)
        << "a hand, warm like skin: " << seen.r << "," << seen.g << "," << seen.b;
    EXPECT_EQ(walkerSkin.r > walkerSkin.b, seen.r > seen.b);

    // The ally from 2 m: the glowing screen against the lit casing around it.
    const Vec3 ally = content::kBotLooksAllyPosition + Vec3(0.0f, 1.16f, 0.0f);
    engine::Transform& allyRoot = engine.FindObject("Ally")->GetTransform();
    const auto allyShot = room.Shoot("ally", ally + allyRoot.Forward() * 2.0f, ally, 50.0f);
    ASSERT_TRUE(allyShot->Loaded());
    const Rgb glow = room.MeanAt(*allyShot, allyRoot.TransformPoint({0.0f, 1.38f, 0.08f}), probe);
    EXPECT_GT(glow.b, glow.r + 60.0f) << "the screen's sky blue";

    // For looking at: the people from a few metres and from across the floor.
    room.Shoot("people", {-0.9f, 1.5f, 3.5f}, {-0.9f, 1.0f, 7.0f}, 60.0f);
    room.Shoot("group_far", {0.0f, 2.0f, -12.0f}, {0.0f, 1.0f, 7.0f}, 40.0f);
}

TEST(PeopleWindow, FacesHandsAndTheAllyReadUpCloseAtEachAspect) {
    if (const char* shots = std::getenv("PEOPLE_SHOTS")) {
        int width = 1280, height = 720;
        if (const char* size = std::getenv("PEOPLE_SIZE")) {
            ASSERT_EQ(std::sscanf(size, "%dx%d", &width, &height), 2) << size;
        }
        RenderAndCheck(shots, width, height);
        return;
    }
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    for (const char* size : {"1280x720", "2400x1080"}) {
        SCOPED_TRACE(size);
        const auto dir = e2e::TempDir(std::string("people-") + size);
        const auto self = std::filesystem::read_symlink("/proc/self/exe");
        const auto run = e2e::RunShell("PEOPLE_SHOTS=" + dir.string() + " PEOPLE_SIZE=" + size + " " +
                                       e2e::UnderVirtualDisplay(size) + self.string() +
                                       " --gtest_filter=PeopleWindow.* 2>&1");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
        if (std::getenv("PEOPLE_KEEP")) {
            std::printf("pictures kept in %s\n", dir.c_str());
        } else {
            std::filesystem::remove_all(dir);
        }
    }
}

} // namespace
