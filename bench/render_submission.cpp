// CPU cost of building one frame's draw lists: 2,000 boxes in four looks, 300 billboards in
// three pictures, a world camera and a held-item camera. Reports draw calls per frame.
// BM_ChaseMapView: each chase map as a round starts, from the player's eyes turned to eight
// headings in turn (a frame built per heading): draw calls (median and most over the headings,
// the canvas and the sun's shadow passes included; the shadow passes' own on their own), what the
// view volume left out, and the CPU time per frame built, at quality levels 0, 2 (the phone's
// default) and 5.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>

#include "content/Content.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/Bootstraper.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

struct Scene {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);

    Scene(int boxes, int billboards) {
        auto mesh = Mesh::Box();
        std::shared_ptr<Material> looks[4];
        for (int i = 0; i < 4; ++i) {
            looks[i] = Material::Make(Vec4(0.2f * i, 0.5f, 0.7f, 1.0f));
        }
        for (int i = 0; i < boxes; ++i) {
            GameObject& object = engine.CreateObject("Box");
            object.GetTransform().SetPosition({(i % 50) * 2.0f - 50.0f, 0.5f, (i / 50) * 2.0f});
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.mesh = mesh;
            renderer.material = looks[i % 4];
        }
        std::shared_ptr<Material> pictures[3];
        for (int i = 0; i < 3; ++i) {
            pictures[i] = Material::Make(Vec4(1.0f), false);
            pictures[i]->texture = Texture::Solid(255, static_cast<uint8_t>(80 * i), 0);
            pictures[i]->alpha = Material::Alpha::Test;
        }
        for (int i = 0; i < billboards; ++i) {
            GameObject& object = engine.CreateObject("Bot");
            object.GetTransform().SetPosition({(i % 30) * 3.0f - 45.0f, 0.0f, (i / 30) * 6.0f + 3.0f});
            auto& sprite = object.AddComponent<SpriteRenderer>();
            sprite.material = pictures[i % 3];
            sprite.size = Vec2(2.0f);
        }
        GameObject& eye = engine.CreateObject("Main Camera");
        eye.GetTransform().SetPosition({0.0f, 1.7f, -10.0f});
        eye.AddComponent<Camera>().cullingMask = ~(1u << 8);
        GameObject& heldView = engine.CreateObject("Weapon Camera", &eye.GetTransform());
        auto& held = heldView.AddComponent<Camera>();
        held.depth = 1.0f;
        held.clearDepthOnly = true;
        held.cullingMask = 1u << 8;
        GameObject& item = engine.CreateObject("Held Item", &heldView.GetTransform());
        item.SetLayer(8);
        auto& itemRenderer = item.AddComponent<MeshRenderer>();
        itemRenderer.mesh = mesh;
        itemRenderer.material = looks[0];
        engine.RunFrame(1.0f / 60.0f);
    }
};

void BM_BuildFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t drawCalls = 0, instances = 0;
    for (auto _ : state) {
        const RenderFrame& frame = scene.render.BuildFrame();
        drawCalls = frame.stats.drawCalls;
        instances = frame.stats.instances;
        benchmark::DoNotOptimize(&frame);
    }
    state.counters["drawCalls"] = drawCalls;
    state.counters["instances"] = instances;
}
BENCHMARK(BM_BuildFrame)->Args({2000, 300})->Args({200, 30})->Unit(benchmark::kMicrosecond);

void BM_ChaseMapView(benchmark::State& state, const std::string& map, int quality) {
    engine::EngineLog::SetConsoleLevel(engine::LogLevel::Exception);
    Engine engine;
    engine::Random::Seed(1);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::PlatformServices::Get(engine);
    content::RegisterContent(engine);
    engine.GetScenes().LoadScene(map);
    engine.FlushSceneRequests();
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    GameObject* player = engine.FindObject("Player");
    if (!player) {
        state.SkipWithError("no player in the map");
        return;
    }
    RenderSystem& render = RenderSystem::Get(engine);
    render.SetQualityLevel(quality);
    Transform& body = player->GetTransform();
    const Vec3 start = body.GetLocalEulerAngles();
    std::array<uint32_t, 8> drawCalls{}, culled{}, shadowCalls{};
    size_t heading = 0;
    for (auto _ : state) {
        body.SetLocalEulerAngles(start + Vec3(0.0f, 45.0f * static_cast<float>(heading), 0.0f));
        const RenderFrame& frame = render.BuildFrame();
        drawCalls[heading] = frame.stats.drawCalls;
        culled[heading] = frame.stats.culled;
        shadowCalls[heading] = frame.stats.shadowDrawCalls;
        heading = (heading + 1) % drawCalls.size();
        benchmark::DoNotOptimize(&frame);
    }
    std::sort(drawCalls.begin(), drawCalls.end());
    std::sort(culled.begin(), culled.end());
    std::sort(shadowCalls.begin(), shadowCalls.end());
    state.counters["drawCalls_med"] = (drawCalls[3] + drawCalls[4]) / 2.0;
    state.counters["drawCalls_max"] = drawCalls.back();
    state.counters["culled_med"] = (culled[3] + culled[4]) / 2.0;
    state.counters["shadowCalls_med"] = (shadowCalls[3] + shadowCalls[4]) / 2.0;
}
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms, std::string("yellow_rooms"), 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard, std::string("yard"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms_q0, std::string("yellow_rooms"), 0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard_q0, std::string("yard"), 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms_q5, std::string("yellow_rooms"), 5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard_q5, std::string("yard"), 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
