// paperchase: the game's executable. Parses the command line, starts the engine and its
// modules, loads the first scene and runs the frame loop, in a window or headless.
// The command line is documented in docs/cli.md.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/AppModule.h"
#include "app/DataDirs.h"
#include "app/TraceWriter.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformServices.h"
#include "game/core/Bootstraper.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StorePrefsBackend.h"
#include "game/host/HostTrace.h"

#ifndef PAPERCHASE_VERSION
#define PAPERCHASE_VERSION "dev"
#endif

namespace {

constexpr int kExitUsage = 2;

// Build index of a --scene value: a number in range or a name in the build list; -1 if neither.
int ResolveScene(const engine::SceneManager& scenes, const std::string& value) {
    if (value.empty()) {
        return scenes.GetBuildCount() > 0 ? 0 : -1;
    }
    if (value.find_first_not_of("0123456789") == std::string::npos) {
        const int index = std::stoi(value);
        return index < scenes.GetBuildCount() ? index : -1;
    }
    return scenes.GetBuildIndex(value);
}

std::string SceneList(const engine::SceneManager& scenes) {
    std::string list;
    for (int i = 0; i < scenes.GetBuildCount(); ++i) {
        list += (i ? ", " : "") + std::to_string(i) + " " + scenes.GetDefinition(i)->name;
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string dataDirOverride;
    CLI::App cli{"Paperchase: a first-person action game."};
    cli.set_version_flag("--version", std::string("paperchase ") + PAPERCHASE_VERSION);
    cli.add_flag("--headless", options.headless, "Run without window, GPU or sound device");
    cli.add_option("--scene", options.scene, "First scene: build index or name (default: index 0)");
    cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Stop after S seconds of unscaled time")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", options.dt, "Fixed frame time in seconds (headless default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "Random seed (default: from the clock)");
    cli.add_option("--trace", options.tracePath, "Write a JSON line per frame to FILE ('-' for stdout)");
    cli.add_option("--input", options.inputPath, "Scripted input file (see docs/input-script.md)");
    cli.add_option("--data-dir", dataDirOverride, "Keep all player data in DIR (default: XDG directories)");

    auto modules = MakeAppModules();
    for (auto& module : modules) {
        module->AddOptions(cli);
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "paperchase: " << error.what() << " (try --help)\n";
        return kExitUsage;
    }
    options.seedGiven = cli.count("--seed") > 0;

    const bool hasWindow = std::any_of(modules.begin(), modules.end(),
                                       [](const auto& module) { return module->ProvidesWindow(); });
    if (!options.headless && !hasWindow) {
        std::cerr << "paperchase: the window is not built yet; run with --headless\n";
        return 1;
    }

    if (!ResolveDataDirs(options, dataDirOverride)) {
        return 1;
    }
    engine::EngineLog::SetLogFile((options.stateDir / "paperchase.log").string());

    if (!options.seedGiven) {
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    engine::Random::Seed(options.seed);
    engine::EngineLog::Info("paperchase {} starting, random seed {}", PAPERCHASE_VERSION, options.seed);

    // Read the script before anything starts, so that a bad one costs nothing.
    std::vector<engine::ScriptEvent> scriptEvents;
    if (!options.inputPath.empty()) {
        std::ifstream file(options.inputPath, std::ios::binary);
        if (!file) {
            std::cerr << "paperchase: cannot read the input script " << options.inputPath << "\n";
            return kExitUsage;
        }
        std::stringstream text;
        text << file.rdbuf();
        engine::InputScriptResult parsed = engine::ParseInputScript(text.str());
        if (!parsed.Ok()) {
            std::cerr << "paperchase: " << options.inputPath << ":" << parsed.errorLine << ": "
                      << parsed.error << "\n";
            return kExitUsage;
        }
        scriptEvents = std::move(parsed.events);
    }

    TraceWriter trace;
    if (!options.tracePath.empty() && !trace.Open(options.tracePath)) {
        std::cerr << "paperchase: cannot write the trace file " << options.tracePath << "\n";
        return kExitUsage;
    }

    engine::Engine engine;
    AppContext context{engine, options};
    for (auto& module : modules) {
        if (!module->Start(context)) {
            std::cerr << "paperchase: could not start the " << module->Name() << " module (see the log)\n";
            return 1;
        }
    }
    for (const engine::ScriptEvent& event : scriptEvents) {
        if (std::string problem = engine.GetScriptRouter().Check(event); !problem.empty()) {
            std::cerr << "paperchase: " << options.inputPath << ":" << event.line << ": " << problem << "\n";
            return kExitUsage;
        }
    }
    engine::InputScriptPlayer script(std::move(scriptEvents));

    content::RegisterContent(engine);
    const int firstScene = ResolveScene(engine.GetScenes(), options.scene);
    if (firstScene < 0) {
        std::cerr << "paperchase: no scene \"" << options.scene
                  << "\"; scenes: " << SceneList(engine.GetScenes()) << "\n";
        return kExitUsage;
    }

    // Game code reads and writes the store through PlayerPrefs.
    Vantor::Tessark::StorePrefsBackend prefs(engine::PlatformServices::Get(engine).Store());
    Vantor::Tessark::PlayerPrefs::SetBackend(&prefs);
    Vantor::Tessark::Bootstraper::Initialize(engine);
    HostTrace::Register(engine);
    engine.GetScenes().LoadScene(firstScene);
    engine.FlushSceneRequests();

    const bool fixedStep = options.headless || options.dt > 0.0;
    const float fixedDt = static_cast<float>(options.dt > 0.0 ? options.dt : 1.0 / 60.0);
    auto last = std::chrono::steady_clock::now();
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        float dt = fixedDt;
        if (!fixedStep) {
            const auto now = std::chrono::steady_clock::now();
            dt = frame == 0 ? fixedDt : std::chrono::duration<float>(now - last).count();
            last = now;
        }
        script.DispatchUntil(engine.GetTime().UnscaledTime() + dt, engine.GetScriptRouter());
        for (auto& module : modules) {
            module->BeforeFrame(context);
        }
        engine.RunFrame(dt);
        for (auto& module : modules) {
            module->AfterFrame(context);
        }
        if (trace.IsOpen()) {
            trace.WriteFrame(engine);
        } else {
            engine::EngineLog::DiscardPendingLines();
        }
        const bool moduleQuit = std::any_of(modules.begin(), modules.end(),
                                            [](const auto& module) { return module->WantsQuit(); });
        if (engine.IsQuitRequested() || moduleQuit ||
            (options.seconds >= 0.0 && engine.GetTime().UnscaledTime() + 1e-9 >= options.seconds)) {
            break;
        }
    }
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        (*it)->Stop(context);
    }
    Vantor::Tessark::PlayerPrefs::SetBackend(nullptr);
    return 0;
}
