// The player's own skins at scale, in a fresh process:
//
//   bench_skins_start FOLDER [--drop PICTURE]
//
// Plain: the skins folder FOLDER read as a start reads it, until every skin is in (what a
// headless start waits for; a window goes on drawing meanwhile). Whether the faces come from
// the cache depends on FOLDER/.faces: delete it first for a start that decodes everything.
//
// --drop PICTURE: PICTURE is imported twice into FOLDER, first as the event thread used to do
// it (checked, decoded and written in one call: `sync`), then handed to the library as a drop
// on the window is, while an engine runs frames, each timed until the skin is in (the library
// takes it in at the start of a frame): `longestFrame` is the hitch a player sees.
//
// Prints one line of key=value pairs (milliseconds).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/skins/SkinLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [--drop PICTURE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::path drop;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drop") == 0 && i + 1 < argc) {
            drop = argv[++i];
        }
    }
    engine::EngineLog::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Engine engine;
    SkinLibrary& library = SkinLibrary::Get(engine);
    const Clock::time_point start = Clock::now();
    library.SetFolder(folder);
    library.WaitUntilIdle();
    const double startMs = Since(start);
    if (drop.empty()) {
        std::printf("start=%.1f skins=%zu\n", startMs, library.Skins().size());
        return 0;
    }

    const Clock::time_point syncStart = Clock::now();
    const SkinLibrary::Outcome sync = library.Import(drop);
    const double syncMs = Since(syncStart);
    if (!sync.added) {
        std::fprintf(stderr, "%s\n", sync.message.c_str());
        return 1;
    }
    const size_t before = library.Skins().size();
    // What the drop target does with a file dropped on the window.
    library.ImportLater(drop);
    double longest = 0.0;
    int frames = 0;
    const Clock::time_point dropped = Clock::now();
    // Paced as a 60 Hz window would be; given up after a minute.
    while (library.Skins().size() == before && Since(dropped) < 60000.0) {
        const Clock::time_point frame = Clock::now();
        engine.RunFrame(1.0f / 60.0f);
        longest = std::max(longest, Since(frame));
        ++frames;
        std::this_thread::sleep_until(frame + std::chrono::microseconds(16667));
    }
    std::printf("start=%.1f skins=%zu sync=%.1f longestFrame=%.2f frames=%d untilIn=%.1f\n", startMs, before,
                syncMs, longest, frames, Since(dropped));
    // Leave the folder as it was found.
    std::string message;
    for (const std::string& name : {sync.name, library.Skins().back().name}) {
        library.Remove(name, message);
    }
    return 0;
}
