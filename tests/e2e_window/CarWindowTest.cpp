// The car driven in a real window: a floor with a sun, the car given throttle and right
// steering for two seconds through its driving input, seen through its own camera.
//
// The test runs itself a second time under a virtual X server with CARSHOT_DIR naming a folder;
// that run renders, saves the picture and checks it. Set CARSHOT_KEEP=1 to keep the picture
// (its folder is printed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/car/CarTemplate.h"
#include "content/kit/SceneKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheeledVehicle.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/modes/CarChaseCamera.h"
#include "game/modes/CarUserControl.h"
#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/Picture.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

void BuildYard(engine::Engine& engine) {
    engine::Engine::BuildBatch batch(engine);
    content::AddSun(engine, {50.0f, 30.0f, 0.0f});
    content::AddStaticBox(engine, "Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f},
                          {0.42f, 0.45f, 0.4f});
    // Lane markings every 4 m so that the picture shows where the car is going.
    for (int i = -10; i <= 20; ++i) {
        content::AddStaticBox(engine, "Stripe", {0.0f, 0.005f, 4.0f * static_cast<float>(i)},
                              {0.2f, 0.01f, 1.5f}, {0.95f, 0.92f, 0.8f});
    }
    content::AddStaticBox(engine, "Wall", {8.0f, 1.0f, 30.0f}, {1.0f, 2.0f, 30.0f}, {0.3f, 0.35f, 0.6f});
    engine.Instantiate(content::CarTemplate());
}

void RenderAndCheck(const std::filesystem::path& dir) {
    engine::Engine engine;
    engine::RenderSystem::Get(engine).SetScreenSize(kWidth, kHeight);
    engine::Window::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    auto window = engine::Window::Open(engine, settings);
    ASSERT_TRUE(window) << "no window";
    BuildYard(engine);
    engine::GameObject* body = engine.FindObject("Car")->GetTransform().Find("Car") != nullptr
                                   ? &engine.FindObject("Car")->GetTransform().Find("Car")->GetGameObject()
                                   : nullptr;
    ASSERT_NE(body, nullptr);
    auto* control = body->GetComponent<CarUserControl>();
    ASSERT_NE(control, nullptr);
    control->CarCamear->SetActive(true);
    control->Throttle = 1.0f;
    control->Light = 0.4f;

    const auto path = dir / "car_driven.png";
    const int frames = 120; // two seconds
    for (int frame = 0; frame < frames; ++frame) {
        window->PollEvents();
        engine.RunFrame(1.0f / 60.0f);
        if (frame == frames - 1) {
            window->SaveScreenshot(path);
        }
        window->Present();
    }
    EXPECT_GT(control->m_Car->GetForwardSpeed(), 3.0f);

    const e2e::Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    const auto* camera = control->CarCamear->GetComponent<engine::Camera>();
    auto at = [&](Vec3 local) {
        const Vec3 world = body->GetTransform().TransformPoint(local);
        const Vec3 s = camera->WorldToScreen(world, kWidth, kHeight);
        const int x = std::clamp(static_cast<int>(s.x), 3, kWidth - 4);
        const int y = std::clamp(static_cast<int>(s.y), 3, kHeight - 4);
        return picture.Mean(x, y, 2);
    };
    // Points in the body's axes, whose origin is on the ground. The boot lid beside the number plate: the red
    // paint, lit or shaded.
    const auto paint = at({0.4f, 1.07f, -1.8f});
    EXPECT_GT(paint[0], paint[1] + 40.0f) << "paint " << paint[0] << "," << paint[1] << "," << paint[2];
    EXPECT_GT(paint[0], paint[2] + 40.0f);
    // Under the rear axle, the tyres: dark.
    const auto tyre = at({-0.85f, 0.3f, -1.3f});
    EXPECT_LT(std::max({tyre[0], tyre[1], tyre[2]}), 70.0f)
        << "tyre " << tyre[0] << "," << tyre[1] << "," << tyre[2];
    // Above the roof, the sky.
    const auto sky = at({0.0f, 3.8f, 6.0f});
    EXPECT_GT(sky[2], sky[0]) << "sky " << sky[0] << "," << sky[1] << "," << sky[2];

    // From the front right corner, still steering: the front wheel turned out of its arch.
    control->CarCamear->GetComponent<content::CarChaseCamera>()->SetEnabled(false);
    control->CarCamear->GetTransform().SetLocalPosition({3.2f, 1.6f, 4.2f});
    control->CarCamear->GetTransform().LookAt(body->GetTransform().TransformPoint({0.0f, 0.8f, 0.5f}));
    const auto side = dir / "car_side.png";
    for (int frame = 0; frame < 2; ++frame) {
        window->PollEvents();
        engine.RunFrame(1.0f / 60.0f);
        if (frame == 1) {
            window->SaveScreenshot(side);
        }
        window->Present();
    }
    ASSERT_TRUE(e2e::Picture(side).Loaded());
}

TEST(CarWindow, TheDrivenCarIsSeenFromItsCamera) {
    if (const char* shots = std::getenv("CARSHOT_DIR")) {
        RenderAndCheck(shots);
        return;
    }
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const auto dir = e2e::TempDir("carshot");
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto run =
        e2e::RunShell("CARSHOT_DIR=" + dir.string() + " " + e2e::UnderVirtualDisplay() + self.string() +
                      " --gtest_filter=CarWindow.TheDrivenCarIsSeenFromItsCamera 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    if (std::getenv("CARSHOT_KEEP")) {
        std::printf("pictures kept in %s\n", dir.c_str());
    } else {
        std::filesystem::remove_all(dir);
    }
}

} // namespace
