// CPU cost of building one frame's draw lists: 2,000 boxes in four looks, 300 billboards in
// three pictures, a world camera and a held-item camera. Reports draw calls per frame.
// BM_ChaseMapView: each chase map as a round starts, from the player's eyes turned to eight
// headings in turn (a frame built per heading): draw calls (median and most over the headings,
// the canvas and the sun's shadow passes included; the shadow passes' own on their own), what the
// view volume left out, and the CPU time per frame built, at quality levels 0, 2 (the phone's
// default) and 5.
// BM_ChaseMapPlay: eight seconds of each chase map in play, a frame built after every step: the
// player turns, fires four shots a second, blows a barrel in front of him and kills a nextbot
// where he looks every 100 frames; draw calls per frame over it (median, 95th percentile, most)
// and the CPU time to build a frame.
// BM_OcclusionBake: baking ambient occlusion into each chase map's surfaces, as a window's load
// does off the frame thread: the time, and the triangles before and after the splitting.
// BM_PeopleView: a crowd of ten humans (half of them armed), four allies and two ragdolls filling
// the view from 7 m, and the same crowd seen from 40 m: the draw calls that people add. The humans
// wear one look (as a chase round dresses them) or ten.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/bots/AllyMonitor.h"
#include "content/bots/HumanBody.h"
#include "content/bots/HumanRagdoll.h"
#include "content/kit/SceneKit.h"
#include "content/props/PropTemplates.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/Bootstraper.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionBaker.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/Nextbot.h"
#include "game/character/Character.h"
#include "game/roles/WeaponBehaviour.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"

namespace {

using namespace engine;

// The synthetic scene behind BM_BuildFrame. Its constructor fills the engine it owns, then runs
// one frame so the measured builds begin on an engine that has already stepped with these objects.
// The render reference is taken from engine in its initializer, so engine must stay declared above
// it.
struct Scene {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);

    Scene(int boxes, int billboards) {
        auto mesh = Mesh::Box();
        std::shared_ptr<Material> looks[4];
        for (int i = 0; i < 4; ++i) {
            // Red rises by 0.2 per look (0, 0.2, 0.4, 0.6), so the four materials are distinct
            // objects with distinct colours.
            looks[i] = Material::Make(Vec4(0.2f * i, 0.5f, 0.7f, 1.0f));
        }
        for (int i = 0; i < boxes; ++i) {
            GameObject& object = engine.CreateObject("Box");
            // Rows of 50 boxes, 2 m apart, with x from -50 to 48. Box 123 lands in column 23, row
            // 2, at x = -4, z = 4; 2,000 boxes fill 40 rows, out to z = 78.
            object.GetTransform().SetPosition({(i % 50) * 2.0f - 50.0f, 0.5f, (i / 50) * 2.0f});
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.mesh = mesh;
            // Neighbouring boxes take different looks while sharing one mesh, so objects that
            // could be drawn together are not created one after another. With 2,000 boxes each
            // look is worn by 500.
            renderer.material = looks[i % 4];
        }
        std::shared_ptr<Material> pictures[3];
        for (int i = 0; i < 3; ++i) {
            pictures[i] = Material::Make(Vec4(1.0f), false);
            // Green becomes 0, 80 or 160, which fits the byte. More than four pictures would
            // overflow it at this step of 80.
            pictures[i]->texture = Texture::Solid(255, static_cast<uint8_t>(80 * i), 0);
            pictures[i]->alpha = Material::Alpha::Test;
        }
        for (int i = 0; i < billboards; ++i) {
            GameObject& object = engine.CreateObject("Bot");
            // Rows of 30, 3 m apart, and 6 m between rows starting at z = 3: 300 billboards make
            // ten rows, the last at z = 57, standing among the boxes.
            object.GetTransform().SetPosition({(i % 30) * 3.0f - 45.0f, 0.0f, (i / 30) * 6.0f + 3.0f});
            auto& sprite = object.AddComponent<SpriteRenderer>();
            sprite.material = pictures[i % 3];
            sprite.size = Vec2(2.0f);
        }
        GameObject& eye = engine.CreateObject("Main Camera");
        eye.GetTransform().SetPosition({0.0f, 1.7f, -10.0f});
        // Every layer except 8. The held camera's mask below is the exact complement, so an object
        // belongs to one camera or the other; change both masks together or the item is drawn
        // twice or not at all.
        eye.AddComponent<Camera>().cullingMask = ~(1u << 8);
        // Parented to the main eye, with the item parented to this camera in turn, so moving the
        // eye carries both along.
        GameObject& heldView = engine.CreateObject("Weapon Camera", &eye.GetTransform());
        auto& held = heldView.AddComponent<Camera>();
        held.depth = 1.0f;
        held.clearDepthOnly = true;
        held.cullingMask = 1u << 8;
        GameObject& item = engine.CreateObject("Held Item", &heldView.GetTransform());
        // Must match bit 8 of the two culling masks. On another layer the item would count towards
        // the world camera instead and leave the held camera with nothing to draw.
        item.SetLayer(8);
        auto& itemRenderer = item.AddComponent<MeshRenderer>();
        itemRenderer.mesh = mesh;
        itemRenderer.material = looks[0];
        engine.RunFrame(1.0f / 60.0f);
    }
};

// Builds the frame over and over without stepping the engine, so the scene stays as the
// constructor left it and the counters from the last build stand for the whole run.
void BM_BuildFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t drawCalls = 0, instances = 0;
    for (auto _ : state) {
        // The frame comes back by reference, so the figures wanted after the loop are copied out
        // at once rather than read through it later.
        const RenderFrame& frame = scene.render.BuildFrame();
        drawCalls = frame.stats.drawCalls;
        instances = frame.stats.instances;
        benchmark::DoNotOptimize(&frame);
    }
    state.counters["drawCalls"] = drawCalls;
    state.counters["instances"] = instances;
}
// The pairs are boxes, then billboards. The second case has a tenth of both, which shows how the
// cost grows with the number of objects while looks and pictures stay the same.
BENCHMARK(BM_BuildFrame)->Args({2000, 300})->Args({200, 30})->Unit(benchmark::kMicrosecond);

// Loads a map, lets it run for half a second, then builds frames without stepping the game any
// further. The player's heading is the one thing this loop changes, so differences between slots
// come from the view and not from play.
void BM_ChaseMapView(benchmark::State& state, const std::string& map, int quality) {
    engine::EngineLog::SetConsoleLevel(engine::LogLevel::Exception);
    Engine engine;
    // Seeded before the game is initialised and the map loaded, so random choices drawn from this
    // generator during loading repeat from run to run.
    engine::Random::Seed(1);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::PlatformServices::Get(engine);
    // Content is registered before the map is asked for by name, and the request is flushed before
    // the first frame, so the 30 frames that follow are spent in the map.
    content::RegisterContent(engine);
    engine.GetScenes().LoadScene(map);
    engine.FlushSceneRequests();
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    GameObject* player = engine.FindObject("Player");
    // Leaves before the timed loop, since there would be no body to turn. The error appears in the
    // report in place of the timings.
    if (!player) {
        state.SkipWithError("no player in the map");
        return;
    }
    RenderSystem& render = RenderSystem::Get(engine);
    render.SetQualityLevel(quality);
    Transform& body = player->GetTransform();
    const Vec3 start = body.GetLocalEulerAngles();
    // One slot per heading, all zero at first. The loop has to go round at least eight times for
    // the results to cover the full circle.
    std::array<uint32_t, 8> drawCalls{}, culled{}, shadowCalls{};
    size_t heading = 0;
    for (auto _ : state) {
        // Counted from the starting angles and not added to the current ones, so rounding does not
        // build up over many laps. Heading 3 is the start plus 135 degrees, and heading 7 is the
        // start plus 315.
        body.SetLocalEulerAngles(start + Vec3(0.0f, 45.0f * static_cast<float>(heading), 0.0f));
        const RenderFrame& frame = render.BuildFrame();
        drawCalls[heading] = frame.stats.drawCalls;
        culled[heading] = frame.stats.culled;
        shadowCalls[heading] = frame.stats.shadowDrawCalls;
        // Wraps from 7 to 0. Later laps overwrite the same slots, so the number of iterations does
        // not weight one heading over another.
        heading = (heading + 1) % drawCalls.size();
        benchmark::DoNotOptimize(&frame);
    }
    // The three arrays are sorted separately. From here on, an index means rank and no longer
    // heading, and the same index in two arrays may come from different views.
    std::sort(drawCalls.begin(), drawCalls.end());
    std::sort(culled.begin(), culled.end());
    std::sort(shadowCalls.begin(), shadowCalls.end());
    // With eight values the median is the mean of the fourth and fifth. Dividing by 2.0 keeps the
    // half: 101 and 104 give 102.5.
    state.counters["drawCalls_med"] = (drawCalls[3] + drawCalls[4]) / 2.0;
    state.counters["drawCalls_max"] = drawCalls.back();
    state.counters["culled_med"] = (culled[3] + culled[4]) / 2.0;
    state.counters["shadowCalls_med"] = (shadowCalls[3] + shadowCalls[4]) / 2.0;
}
// Frame f of the play: what the player does at it.
void PlayStep(Engine& engine, Transform& body, Vec3 start, int frame) {
    constexpr float kStep = 1.0f / 60.0f;
    // Either pointer may be null. Without a character or its camera the turning and the nextbot
    // deaths still go on, but the barrel and the shots are skipped.
    auto* character = body.GetGameObject().GetComponent<Vantor::Tessark::Character>();
    const Camera* eye = character ? character->GetCameraWorld().Get() : nullptr;
    const float seconds = static_cast<float>(frame) * kStep;
    // A slow sweep, so the shots strike walls, floors and props all round.
    Vec3 angles = start + Vec3(0.0f, 25.0f * seconds, 0.0f);
    // True at frames 40, 140, 240, 340 and 440, so five times in 480 frames.
    if (frame % 100 == 40) {
        // A nextbot brought in front of him and killed: its death where he looks.
        const auto bots = engine.FindAll<Nextbot>();
        // The check also protects the remainder below from a division by zero.
        if (!bots.empty()) {
            // Frame 40 takes index 0, frame 140 index 1, and so on, wrapping round when there are
            // fewer bots than kills.
            Nextbot* bot = bots[static_cast<size_t>(frame / 100) % bots.size()];
            // Height is dropped so that the 6 m are measured along the ground. Looking straight up
            // or down leaves almost no length to normalise, and world +Z is used instead.
            const Vec3 ahead = body.Forward() * Vec3(1.0f, 0.0f, 1.0f);
            const Vec3 at = body.GetPosition() +
                            (glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : Vec3(0, 0, 1)) * 6.0f;
            // Moved before it is killed, so whatever its death sets off starts from the new place.
            bot->GetTransform().SetPosition(at);
            bot->Dead();
        }
    }
    // Happens once, a little over two seconds in, between the kills at frames 40 and 140.
    if (frame == 130 && eye) {
        // A barrel five metres ahead, set off.
        const Vec3 ahead = body.Forward() * Vec3(1.0f, 0.0f, 1.0f);
        const Vec3 at = body.GetPosition() +
                        (glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : Vec3(0, 0, 1)) * 5.0f;
        GameObject& barrel = engine.Instantiate(content::ExplosiveBarrelTemplate(), at, math::kIdentity);
        if (auto* script = barrel.GetComponent<Vantor::Tessark::Legacy::ExplosiveBarrelScript>()) {
            // The flag is set here, and the caller steps the engine straight after this function
            // returns.
            script->explode = true;
        }
    }
    // Written before the eye is read for the shot, so a camera carried by the body aims along this
    // frame's heading, not the last one's.
    body.SetLocalEulerAngles(angles);
    // Frames 0, 15, 30 and so on: 32 attempts in 480 frames, each needing a weapon in hand.
    if (frame % 15 == 0 && character && eye) {
        if (auto weapon = character->GetEquippedWeapon(); weapon.Get()) {
            Vantor::Tessark::WeaponBehaviour::Shooter shooter;
            shooter.body = &body.GetGameObject();
            shooter.hasEye = true;
            // Origin and aim both come from the camera, so the shot follows the player's view and
            // not the middle of the body.
            shooter.eye = eye->GetTransform().GetPosition();
            shooter.aim = eye->GetTransform().GetRotation();
            weapon->Fire(shooter);
        }
    }
}

// The set-up matches BM_ChaseMapView, but here the game advances between builds. The build is
// measured twice: by the benchmark's timer, and by a clock read directly around BuildFrame, which
// leaves out the cost of pausing and resuming.
void BM_ChaseMapPlay(benchmark::State& state, const std::string& map, int quality) {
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
    std::vector<uint32_t> drawCalls;
    // Reserved in advance because push_back runs while the timer is on, and a growing vector would
    // add its copying to some frames.
    drawCalls.reserve(static_cast<size_t>(state.max_iterations));
    double buildSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        // Only the frame's build is timed; the play around it is the game's own work.
        state.PauseTiming();
        // The player acts first and the engine steps after, so the frame built below shows the
        // results of this action and not of the previous one.
        PlayStep(engine, body, start, frame++);
        engine.RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        const RenderFrame& built = render.BuildFrame();
        buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        drawCalls.push_back(built.stats.drawCalls);
        benchmark::DoNotOptimize(&built);
    }
    std::sort(drawCalls.begin(), drawCalls.end());
    // Needs sorted values and at least one of them. With 480 samples, 0.5 picks index 240; the
    // clamp would bring a fraction of 1.0 back from index 480 to 479.
    const auto at = [&](double fraction) {
        return drawCalls[std::min(drawCalls.size() - 1,
                                  static_cast<size_t>(fraction * static_cast<double>(drawCalls.size())))];
    };
    state.counters["drawCalls_med"] = at(0.5);
    state.counters["drawCalls_p95"] = at(0.95);
    state.counters["drawCalls_max"] = drawCalls.back();
    // Mean microseconds per build: 0.24 s over 480 frames would give 500. The floor of 1 avoids
    // dividing by zero.
    state.counters["build_us"] =
        buildSeconds * 1e6 / static_cast<double>(std::max<size_t>(drawCalls.size(), 1));
}

// The map is loaded once and stepped for a single frame; the same surfaces are then baked afresh
// in each iteration.
void BM_OcclusionBake(benchmark::State& state, const std::string& map) {
    engine::EngineLog::SetConsoleLevel(engine::LogLevel::Exception);
    Engine engine;
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::PlatformServices::Get(engine);
    content::RegisterContent(engine);
    engine.GetScenes().LoadScene(map);
    engine.FlushSceneRequests();
    engine.RunFrame(1.0f / 60.0f);
    std::vector<const Mesh*> surfaces;
    for (const MeshRenderer* renderer : engine.FindAll<MeshRenderer>()) {
        // Surfaces are picked by the start of the object's name, so renaming them in the map code
        // would leave this benchmark with less to bake. Renderers without a mesh are passed over.
        if (renderer->GetGameObject().GetName().starts_with("Map Surface") && renderer->mesh) {
            // Borrowed pointers. The renderers keep the meshes alive, and nothing in the loop
            // steps the engine or changes the scene.
            surfaces.push_back(renderer->mesh.get());
        }
    }
    OcclusionBaker::Stats stats;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OcclusionBaker::Bake(surfaces, {}, nullptr, &stats));
    }
    state.counters["triangles_before"] = static_cast<double>(stats.trianglesBefore);
    state.counters["triangles_after"] = static_cast<double>(stats.trianglesAfter);
    state.counters["vertices_after"] = static_cast<double>(stats.vertices);
}

// The arguments are the label shown in the report, the map to load and the quality level. The
// label has no effect on what is loaded.
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms, std::string("yellow_rooms"), 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard, std::string("yard"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, office, std::string("office"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, supermarket, std::string("supermarket"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, school, std::string("school"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, car_park, std::string("car_park"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, subway, std::string("subway"), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, mall, std::string("mall"), 2)->Unit(benchmark::kMicrosecond);
// 480 frames: eight seconds of play, the same each run; at the phone's quality 2 and at 5.
BENCHMARK_CAPTURE(BM_ChaseMapPlay, yellow_rooms, std::string("yellow_rooms"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
// The count is fixed because the play is scripted by frame number. A count chosen by the library
// would change how many kills and shots fall inside the run, and with them the draw call figures.
BENCHMARK_CAPTURE(BM_ChaseMapPlay, yard, std::string("yard"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, office, std::string("office"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, supermarket, std::string("supermarket"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, school, std::string("school"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, car_park, std::string("car_park"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, subway, std::string("subway"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, mall, std::string("mall"), 2)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
// The same maps and script at quality 5. The suffix keeps the labels apart; the last argument is
// what sets the level.
BENCHMARK_CAPTURE(BM_ChaseMapPlay, yellow_rooms_q5, std::string("yellow_rooms"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, yard_q5, std::string("yard"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, office_q5, std::string("office"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, supermarket_q5, std::string("supermarket"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, school_q5, std::string("school"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, car_park_q5, std::string("car_park"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, subway_q5, std::string("subway"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapPlay, mall_q5, std::string("mall"), 5)
    ->Iterations(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OcclusionBake, yellow_rooms, std::string("yellow_rooms"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OcclusionBake, yard, std::string("yard"))->Unit(benchmark::kMillisecond);

// The first argument is the camera's distance in metres, the second the number of human looks,
// which must be at least 1 because it is used as a divisor. After one engine frame the crowd
// stands still, so each iteration builds the same picture.
void BM_PeopleView(benchmark::State& state) {
    const int looks = static_cast<int>(state.range(1));
    Engine engine;
    content::AddSun(engine, {50.0f, -30.0f, 0.0f});
    content::AddStaticBox(engine, "Floor", {0.0f, -0.1f, 0.0f}, {60.0f, 0.2f, 60.0f}, Vec3(0.5f));
    for (int i = 0; i < 10; ++i) {
        GameObject& human = engine.CreateObject("Human");
        // A line from x = -4.5 to 4.5, one metre apart, staggered in depth over z = 0, 1 and 2.
        human.GetTransform().SetPosition({-4.5f + static_cast<float>(i), 0.0f, static_cast<float>(i % 3)});
        human.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        // With one look the remainder is 0 for everyone; with ten, each human gets a different
        // number.
        const content::HumanBodyParts parts =
            content::BuildHumanBody(human, content::HumanLookOf(static_cast<uint32_t>(i % looks)));
        parts.weapon->SetActive(i % 2 == 0);
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& ally = engine.CreateObject("Ally");
        // At x = -3, -1, 1 and 3, two metres behind the rearmost humans as the camera sees them.
        ally.GetTransform().SetPosition({-3.0f + 2.0f * static_cast<float>(i), 0.0f, 4.0f});
        content::BuildAllyLook(ally, i);
    }
    for (int i = 0; i < 2; ++i) {
        GameObject& ragdoll = engine.CreateObject("Ragdoll");
        // In front of the crowd, one metre up. With ten looks they wear numbers 0 and 1, the same
        // as the first two humans.
        ragdoll.GetTransform().SetPosition({-1.0f + 2.0f * static_cast<float>(i), 1.0f, -2.0f});
        content::BuildHumanRagdoll(ragdoll, content::HumanLookOf(static_cast<uint32_t>(i % looks)), 1e6f);
    }
    GameObject& eye = engine.CreateObject("Main Camera");
    eye.AddComponent<Camera>().fieldOfView = 70.0f;
    engine.RunFrame(1.0f / 60.0f);
    RenderSystem& render = RenderSystem::Get(engine);
    const float distance = static_cast<float>(state.range(0));
    // The camera backs away along negative z. At 7 m the ragdolls are about 5 m off and the allies
    // 11 m. The position is set before LookAt, which needs it to work out the direction.
    eye.GetTransform().SetPosition({0.0f, 1.6f, -distance});
    eye.GetTransform().LookAt({0.0f, 1.0f, 1.0f});
    uint32_t drawCalls = 0, instances = 0;
    for (auto _ : state) {
        const RenderFrame& frame = render.BuildFrame();
        drawCalls = frame.stats.drawCalls;
        instances = frame.stats.instances;
        benchmark::DoNotOptimize(&frame);
    }
    state.counters["drawCalls"] = drawCalls;
    state.counters["instances"] = instances;
}
// The first two cases differ in looks alone, the first and third in distance alone, so each effect
// can be read separately.
BENCHMARK(BM_PeopleView)->Args({7, 1})->Args({7, 10})->Args({40, 1})->Unit(benchmark::kMicrosecond);
// These repeat two of the maps at the lowest and highest levels measured here, for comparison with
// their quality 2 runs above.
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms_q0, std::string("yellow_rooms"), 0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard_q0, std::string("yard"), 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yellow_rooms_q5, std::string("yellow_rooms"), 5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChaseMapView, yard_q5, std::string("yard"), 5)->Unit(benchmark::kMicrosecond);

} // namespace

// Expands to main, so it stands outside the unnamed namespace; inside it, the program would have
// no entry point.
BENCHMARK_MAIN();
