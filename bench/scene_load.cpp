// One start of a chase map, timed in phases, in a fresh process (the synthesised sounds, faces
// and meshes are made once per process, so only the first load of a process is a start):
//
//   bench_scene_load MAP [--cache DIR] [--background] [--window-start]
//
// Plain: from nothing (engine, content registered) to the end of the map's first frame with its
// nav mesh built: the "start" to "playable" time, and its phases. --cache DIR keeps the built
// nav mesh there as the game does under its data folder (a second run reads it). --background:
// the map loads in the background behind a running empty scene, as from the menu, and every
// frame until it is playable is timed; the longest is the hitch a player sees. --window-start
// first does what a window's start does before its first frame (the nextbot skins and sounds
// made; a nav mesh not in the cache is built off the frame thread) and reports how long it took;
// playable then means the mesh is in too; the renderer has a GPU side (one that draws nothing),
// so the map's occlusion bakes off the frame thread as in a window, and `occlusion` is when it
// shows (the frames up to it are timed too, in longestFrame).
//
// Prints one line of key=value pairs (milliseconds); scripts/bench.sh runs it five times each
// way and reports the medians.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "content/Content.h"
#include "content/maps/MapWarmUp.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/BakedOcclusion.h"
#include "engine/render/RenderSystem.h"
#include "game/core/Bootstraper.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A window's GPU side that draws nothing: what makes the render system do a window's work.
struct NoDrawing final : engine::RenderBackend {
    void Draw(const engine::RenderFrame&, int, int, const engine::QualityLevel&) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MAP [--cache DIR] [--background]\n", argv[0]);
        return 2;
    }
    const std::string map = argv[1];
    std::string cache;
    bool background = false;
    bool windowStart = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
            cache = argv[++i];
        } else if (std::strcmp(argv[i], "--background") == 0) {
            background = true;
        } else if (std::strcmp(argv[i], "--window-start") == 0) {
            windowStart = true;
        }
    }
    engine::EngineLog::SetConsoleLevel(engine::LogLevel::Warning);

    const Clock::time_point start = Clock::now();
    engine::Engine engine;
    engine::Random::Seed(1);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::PlatformServices::Get(engine);
    engine::NavigationSystem& nav = engine::NavigationSystem::Get(engine);
    if (!cache.empty()) {
        // The bench's own key, beside (not in) the cache folder it is given.
        const std::filesystem::path folder(cache);
        nav.SetCacheDirectory(folder, folder.parent_path() / (folder.filename().string() + ".key"));
    }
    content::RegisterContent(engine);
    const int index = engine.GetScenes().GetBuildIndex(map);
    if (index < 0) {
        std::fprintf(stderr, "no scene \"%s\"\n", map.c_str());
        return 2;
    }
    double warmUp = 0.0;
    if (windowStart) {
        const Clock::time_point phase = Clock::now();
        content::MakeNextbotSkinsNow();
        warmUp = Since(phase);
        nav.buildOffThread = true;
        engine::RenderSystem& render = engine::RenderSystem::Get(engine);
        render.SetBackend(std::make_unique<NoDrawing>());
        if (!cache.empty()) {
            const std::filesystem::path folder(cache);
            engine::OcclusionCache::Secret secret;
            secret.fill(0x5a); // the bench's own
            render.SetOcclusionCache(folder.parent_path() / (folder.filename().string() + "-occlusion"),
                                     secret);
        }
    }
    const double setup = Since(start);
    constexpr float kFrame = 1.0f / 60.0f;

    if (!background) {
        Clock::time_point phase = Clock::now();
        engine.GetScenes().LoadScene(index);
        engine.FlushSceneRequests(); // the scene's objects, then its nav mesh
        const double build = Since(phase);
        phase = Clock::now();
        engine.RunFrame(kFrame);
        const double firstFrame = Since(phase);
        std::printf("map=%s mode=start setup=%.1f build=%.1f firstFrame=%.1f playable=%.1f navMesh=%s\n",
                    map.c_str(), setup, build, firstFrame, Since(start), nav.GetNavMesh() ? "yes" : "no");
        return nav.GetNavMesh() ? 0 : 1;
    }

    // A scene with nothing in it stands in for the menu the load starts from.
    const int idle = engine.GetScenes().AddToBuildList("idle", [](engine::Engine&, engine::Scene&) {});
    engine.GetScenes().LoadScene(idle);
    engine.FlushSceneRequests();
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(kFrame);
    }
    const Clock::time_point phase = Clock::now();
    auto operation = engine.GetScenes().LoadSceneAsync(index);
    double longest = 0.0;
    int frames = 0;
    while ((!operation->IsDone() || !nav.GetNavMesh()) && frames < 100000) {
        const Clock::time_point frame = Clock::now();
        engine.RunFrame(kFrame);
        longest = std::max(longest, Since(frame));
        ++frames;
    }
    // The map's first frame of play.
    const Clock::time_point frame = Clock::now();
    engine.RunFrame(kFrame);
    longest = std::max(longest, Since(frame));
    const double playable = Since(phase);
    double occlusion = 0.0;
    if (windowStart) {
        // Played on (paced as a window would be) until the bake shows.
        const auto* bake = engine.FindFirstActive<engine::BakedOcclusion>();
        for (int i = 0; bake && !bake->IsShown() && i < 6000; ++i) {
            const Clock::time_point next = Clock::now();
            engine.RunFrame(kFrame);
            longest = std::max(longest, Since(next));
            std::this_thread::sleep_until(next + std::chrono::microseconds(16667));
        }
        occlusion = bake && bake->IsShown() ? Since(phase) : -1.0;
    }
    std::printf("map=%s mode=background warmUp=%.1f frames=%d longestFrame=%.1f playable=%.1f occlusion=%.1f "
                "navMesh=%s\n",
                map.c_str(), warmUp, frames + 1, longest, playable, occlusion,
                nav.GetNavMesh() ? "yes" : "no");
    return operation->IsDone() && nav.GetNavMesh() ? 0 : 1;
}
