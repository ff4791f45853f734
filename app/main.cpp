// paperchase: the game's executable. Parses the command line, starts the engine and its
// modules, loads the first scene and runs the frame loop, in a window or headless.
// The command line is documented in docs/cli.md.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <variant>

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/AppModule.h"
#include "app/DataDirs.h"
#include "app/ModuleOptions.h"
#include "app/SessionRecorder.h"
#include "app/TraceWriter.h"
#include "content/Content.h"
#include "content/maps/MapCheck.h"
#include "content/maps/OwnMapLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/InputScript.h"
#include "engine/core/Random.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/HostProtocol.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "game/core/Bootstraper.h"
#include "game/core/TuningReader.h"
#include "game/host/HostTrace.h"
#include "game/rebind/InputOverrides.h"
#include "game/settings/SettingsState.h"
#include "game/skins/SkinLibrary.h"

#ifndef PAPERCHASE_VERSION
#define PAPERCHASE_VERSION "dev"
#endif

namespace {

constexpr int kExitUsage = 2;
// An input script's most, as a file or through a pipe: the cap of every file a player brings.
// A window session recorded with the mouse moving reaches it in about an hour.
constexpr size_t kMaxInputScriptBytes = size_t{16} << 20;

// Frame times outside this range either never add up to a stop time (a float rounds 1e-50 to 0)
// or step the game by more than a frame could mean, seconds.
constexpr double kMinFixedDt = 0.0001;
constexpr double kMaxFixedDt = 1.0;

// The whole text as a decimal number of type T, or nothing: no sign where T has none, no
// leading or trailing characters, no overflow.
template <typename T> std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseFinite(const std::string& text) {
    const std::optional<double> value = ParseWhole<double>(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// Command-line checks: "" when the value is good, else what is wrong (CLI11 adds the option).
std::string CheckCount(const std::string& text) {
    const auto value = ParseWhole<int64_t>(text);
    return value && *value >= 0 ? "" : text + " is not a whole number from 0 to 9223372036854775807";
}

std::string CheckSeconds(const std::string& text) {
    const auto value = ParseFinite(text);
    return value && *value >= 0.0 ? "" : text + " is not a finite number of seconds, 0 or more";
}

std::string CheckFrameTime(const std::string& text) {
    const auto value = ParseFinite(text);
    return value && *value >= kMinFixedDt && *value <= kMaxFixedDt
               ? ""
               : text + " is not a frame time from 0.0001 to 1 seconds";
}

std::string CheckSeed(const std::string& text) {
    return ParseWhole<uint64_t>(text) ? "" : text + " is not a whole number from 0 to 18446744073709551615";
}

// Build index of a --scene value: a number in range or a name in the build list; -1 if neither.
int ResolveScene(const engine::SceneManager& scenes, const std::string& value) {
    if (value.empty()) {
        return scenes.GetBuildCount() > 0 ? 0 : -1;
    }
    if (value.find_first_not_of("0123456789") == std::string::npos) {
        const std::optional<int> index = ParseWhole<int>(value);
        return index && *index < scenes.GetBuildCount() ? *index : -1;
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

// A file named on the command line was read and refused: "FILE: reason".
struct FaultInFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The parser's options for those the modules declared, in their order, after main's own: a
// module's check may read what main's options stored (the parser stores in declaration order).
void AddModuleOptions(CLI::App& cli, const ModuleOptions& declared) {
    for (const ModuleOption& option : declared.All()) {
        CLI::Option* made = std::visit(
            [&](auto* target) -> CLI::Option* {
                if constexpr (std::is_same_v<decltype(target), bool*>) {
                    return cli.add_flag(option.name, *target, option.description);
                } else {
                    return cli.add_option(option.name, *target, option.description);
                }
            },
            option.target);
        if (!option.typeName.empty()) {
            made->type_name(option.typeName);
        }
        if (option.check && option.checksFileContents) {
            made->check(CLI::Validator(
                [check = option.check](std::string& value) -> std::string {
                    if (std::string fault = check(value); !fault.empty()) {
                        throw FaultInFile(fault);
                    }
                    return {};
                },
                ""));
        } else if (option.check) {
            made->check(
                CLI::Validator([check = option.check](std::string& value) { return check(value); }, ""));
        }
    }
}

// Notes the window options given on the command line in `overrides`, and passes the settings'
// values for the others to their options. False (reported) if the options refuse them.
bool ApplySettingsToCommandLine(CLI::App& cli, const GameSettings& settings, bool headless,
                                SettingsOverrides& overrides) {
    std::vector<std::string> extra;
    if (cli.count("--quality") > 0) {
        overrides.quality = cli.get_option("--quality")->as<int>();
    } else {
        extra.insert(extra.end(), {"--quality", std::to_string(settings.quality)});
    }
    // A headless run has no window: its options would only be warned about.
    if (cli.count("--vsync") > 0) {
        overrides.vsync = cli.get_option("--vsync")->as<std::string>() != "off";
    } else if (!headless) {
        extra.insert(extra.end(), {"--vsync", settings.vsync ? "on" : "off"});
    }
    if (cli.count("--max-fps") > 0) {
        overrides.maxFps = cli.get_option("--max-fps")->as<double>();
    } else if (!headless && settings.maxFps >= 0.0) {
        extra.insert(extra.end(), {"--max-fps", fmt::format("{}", settings.maxFps)});
    }
    if (cli.count("--fullscreen") > 0) {
        overrides.fullscreen = true;
    } else if (!headless && settings.fullscreen) {
        extra.emplace_back("--fullscreen");
    }
    if (extra.empty()) {
        return true;
    }
    // Only these: every other option keeps what the first parse gave it.
    std::reverse(extra.begin(), extra.end()); // CLI11 takes a vector last argument first
    try {
        cli.parse(extra);
    } catch (const CLI::ParseError& error) {
        std::cerr << "paperchase: the settings file's window options: " << error.what() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string dataDirOverride;
    CLI::App cli{"Paperchase: a first-person action game."};
    cli.set_version_flag("--version", std::string("paperchase ") + PAPERCHASE_VERSION);
    cli.add_flag("--headless", options.headless, "Run without window, GPU or sound device");
    cli.add_option("--scene", options.scene, "First scene: build index or name (default: index 0)");
    // Numbers are taken as text and converted here: CLI11's own conversions let NaN, values that
    // round to 0 as a float, and negative seeds (wrapped) through.
    std::string framesText, secondsText, dtText, seedText;
    cli.add_option("--frames", framesText, "Stop after N frames")
        ->type_name("N")
        ->check(CLI::Validator(CheckCount, ""));
    cli.add_option("--seconds", secondsText, "Stop after S seconds of unscaled time")
        ->type_name("S")
        ->check(CLI::Validator(CheckSeconds, ""));
    cli.add_option("--dt", dtText, "Fixed frame time in seconds, 0.0001 to 1 (headless default 1/60)")
        ->type_name("S")
        ->check(CLI::Validator(CheckFrameTime, ""));
    cli.add_option("--seed", seedText, "Random seed, 0 to 2^64-1 (default: from the clock)")
        ->type_name("N")
        ->check(CLI::Validator(CheckSeed, ""));
    cli.add_option("--trace", options.tracePath, "Write a JSON line per frame to FILE ('-' for stdout)");
    cli.add_option("--input", options.inputPath, "Scripted input file (see docs/input-script.md)");
    std::string& recordPath = options.recordPath;
    cli.add_option("--record", recordPath,
                   "Write the session as an input script to FILE (play it with --input)")
        ->type_name("FILE");
    std::string checkMapFile;
    cli.add_option("--check-map", checkMapFile,
                   "Check a map file as a round would load it, print a report and exit: 0 playable, "
                   "1 playable with warnings, 2 refused (see docs/maps.md)")
        ->type_name("FILE");
    cli.add_option("--data-dir", dataDirOverride, "Keep all player data in DIR (default: XDG directories)");

    auto modules = MakeAppModules();
    ModuleOptions moduleOptions;
    for (auto& module : modules) {
        module->AddOptions(moduleOptions, options);
    }
    AddModuleOptions(cli, moduleOptions);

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
    } catch (const FaultInFile& fault) {
        std::cerr << "paperchase: " << fault.what() << "\n";
        return kExitUsage;
    }
    if (cli.count("--check-map") > 0) {
        // Needs no window, data folder or engine: the loader, the colliders and the nav build.
        const content::MapCheck::Result checked = content::MapCheck::File(checkMapFile);
        if (!checked.refusal.empty()) {
            std::cerr << "paperchase: " << checked.refusal << "\n";
        }
        std::cout << checked.Report();
        return static_cast<int>(checked.verdict);
    }
    // The checks above passed, so every given number converts.
    options.frames = framesText.empty() ? options.frames : *ParseWhole<int64_t>(framesText);
    options.seconds = secondsText.empty() ? options.seconds : *ParseFinite(secondsText);
    options.dt = dtText.empty() ? options.dt : *ParseFinite(dtText);
    options.seedGiven = !seedText.empty();
    options.seed = options.seedGiven ? *ParseWhole<uint64_t>(seedText) : 0;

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

    // The player's settings: the command line's window options win for this run; the file's
    // fill in the ones not given, through the same options, so they are checked and applied
    // the same way.
    const std::filesystem::path settingsFile = options.configDir / "settings.json";
    const SettingsLoad settingsLoad = LoadSettingsFile(settingsFile);
    SettingsOverrides overrides;
    if (!ApplySettingsToCommandLine(cli, settingsLoad.settings, options.headless, overrides)) {
        return 1;
    }

    // Read the script before anything starts, so that a bad one costs nothing.
    std::vector<engine::ScriptEvent> scriptEvents;
    if (!options.inputPath.empty()) {
        // A file, or a pipe (a script made on the fly); a directory or a device (/dev/zero
        // never ends) is no script.
        std::error_code error;
        const auto type = std::filesystem::status(options.inputPath, error).type();
        if (type == std::filesystem::file_type::directory) {
            std::cerr << "paperchase: the input script " << options.inputPath << " is a directory\n";
            return kExitUsage;
        }
        if (!error && type != std::filesystem::file_type::regular &&
            type != std::filesystem::file_type::fifo) {
            std::cerr << "paperchase: the input script " << options.inputPath << " is not a file\n";
            return kExitUsage;
        }
        // The script is parsed whole, at about five times its size at the peak: past the cap a
        // file is refused by its size, a pipe once it has sent that much.
        const auto tooLarge = [&options] {
            std::cerr << "paperchase: the input script " << options.inputPath << " is larger than the "
                      << (kMaxInputScriptBytes >> 20) << " MiB a script may have\n";
            return kExitUsage;
        };
        if (type == std::filesystem::file_type::regular &&
            std::filesystem::file_size(options.inputPath, error) > kMaxInputScriptBytes && !error) {
            return tooLarge();
        }
        std::ifstream file(options.inputPath, std::ios::binary);
        std::string text;
        std::vector<char> chunk(size_t{1} << 16);
        while (file) {
            file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            text.append(chunk.data(), static_cast<size_t>(file.gcount()));
            if (text.size() > kMaxInputScriptBytes) {
                return tooLarge();
            }
        }
        if (!file.eof() || file.bad()) {
            std::cerr << "paperchase: cannot read the input script " << options.inputPath << "\n";
            return kExitUsage;
        }
        engine::InputScriptResult parsed = engine::ParseInputScript(text);
        if (!parsed.Ok()) {
            std::cerr << "paperchase: " << options.inputPath << ":" << parsed.errorLine << ": "
                      << parsed.error << "\n";
            return kExitUsage;
        }
        scriptEvents = std::move(parsed.events);
    }
    // A recorded session carries its seed and its frame times; the command line's seed wins.
    std::vector<float> frameTimes;
    for (const engine::ScriptEvent& event : scriptEvents) {
        if (event.device == "seed" && !options.seedGiven) {
            options.seed = *ParseWhole<uint64_t>(event.args[0]);
            options.seedGiven = true;
        } else if (event.device == "frame") {
            frameTimes.push_back(static_cast<float>(*ParseFinite(event.args[0])));
        }
    }
    std::erase_if(scriptEvents, [](const engine::ScriptEvent& event) {
        return event.device == "seed" || event.device == "frame";
    });

    if (!options.seedGiven) {
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    engine::Random::Seed(options.seed);
    engine::EngineLog::Info("paperchase {} starting, random seed {}", PAPERCHASE_VERSION, options.seed);

    TraceWriter trace;
    if (!options.tracePath.empty() && !trace.Open(options.tracePath)) {
        std::cerr << "paperchase: cannot write the trace file " << options.tracePath << "\n";
        return kExitUsage;
    }

    engine::Engine engine;
    // The player's own skins are read on worker threads; a window shows them as they come in,
    // while a headless run waits for all of them, so that its rounds do not depend on how fast
    // the machine decodes.
    SkinLibrary& skins = SkinLibrary::Get(engine);
    skins.SetFolder(options.dataDir / SkinLibrary::kFolderName);
    // The player's own maps likewise; a headless run also checks a dropped map at once.
    content::OwnMapLibrary& ownMaps = content::OwnMapLibrary::Get(engine);
    ownMaps.SetFolder(options.dataDir / content::OwnMapLibrary::kFolderName);
    if (options.headless) {
        skins.WaitUntilIdle();
        ownMaps.SetChecksAtOnce(true);
        ownMaps.WaitUntilIdle();
    }
    AppContext context{engine, options};
    for (auto& module : modules) {
        if (!module->Start(context)) {
            std::cerr << "paperchase: could not start the " << module->Name() << " module (see the log)\n";
            return 1;
        }
    }
    // The window system's own events, recorded: they reach the same listeners as a window's.
    // Headless, a size change also sizes the picture the canvas lays out for, as a window's own
    // does.
    engine.GetScriptRouter().Register(
        "window",
        [&engine, headless = options.headless](const engine::ScriptEvent& event) {
            if (event.args.at(0) == "drop") {
                // A file dropped on the window, handed over as the window hands it: the event to
                // every window listener (the session recorder), then the path to the drop targets.
                std::string path = event.args.at(1);
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                drop.drop.file = path.data();
                engine.GetWindowEvents().Publish(drop);
                engine.GetWindowEvents().PublishDrop(path);
                return;
            }
            SDL_Event sdl;
            if (!WindowEventFromScript(event, sdl)) {
                return;
            }
            if (headless && sdl.type == SDL_WINDOWEVENT && sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                engine::RenderSystem::Get(engine).SetScreenSize(sdl.window.data1, sdl.window.data2);
            }
            engine.GetWindowEvents().Publish(sdl);
        },
        [](const engine::ScriptEvent& event) {
            if (event.args.at(0) == "drop") {
                return event.args.at(1).empty() ? std::string("a dropped file needs a path") : std::string();
            }
            SDL_Event sdl;
            return WindowEventFromScript(event, sdl) ? std::string()
                                                     : std::string("a value no window event holds");
        });
    for (const engine::ScriptEvent& event : scriptEvents) {
        if (std::string problem = engine.GetScriptRouter().Check(event); !problem.empty()) {
            std::cerr << "paperchase: " << options.inputPath << ":" << event.line << ": " << problem << "\n";
            return kExitUsage;
        }
    }
    // A recorded session (it has frame lines) holds the host's answers as its host lines: the
    // desktop host sends none of its own, so each arrives once, when it did.
    if (!frameTimes.empty()) {
        if (auto* scriptedHost =
                dynamic_cast<engine::DesktopHost*>(engine::PlatformServices::Get(engine).Host().GetHost())) {
            scriptedHost->SetAnswersFromScript([&engine] {
                return engine.GetMessages().PendingCount(engine::HostProtocol::kAdvertObject,
                                                         engine::HostProtocol::kRewardOperation);
            });
        }
    }
    engine::InputScriptPlayer script(std::move(scriptEvents));
    SessionRecorder recorder;
    if (!recordPath.empty()) {
        std::string why;
        if (!recorder.Open(recordPath, options.seed, why)) {
            std::cerr << "paperchase: cannot write the session file " << recordPath << ": " << why << "\n";
            return kExitUsage;
        }
        engine.GetWindowEvents().Add([&recorder](const SDL_Event& event) { recorder.Window(event); });
    }
    // The host's messages as they reach the game: its answers, and scripted host lines.
    if (recorder.IsOpen()) {
        engine.GetMessages().SetObserver([&recorder](const engine::MessageBus::Message& message) {
            if (!recorder.Host(message)) {
                engine::EngineLog::Warning(
                    "Recording: the host's message {} to \"{}\" cannot be a script line (a line "
                    "break, a quote in a name, or blanks leading its text); the "
                    "session leaves it out",
                    message.operation, message.objectName);
            }
        });
    }
    const std::function<void(const engine::ScriptEvent&)> recordScripted =
        recorder.IsOpen() ? std::function<void(const engine::ScriptEvent&)>(
                                [&recorder](const engine::ScriptEvent& event) { recorder.Script(event); })
                          : nullptr;
    // The player's own keys on top of the action map the input module chose.
    RebindState::Get(engine).Load(options.configDir.empty() ? std::filesystem::path{}
                                                            : options.configDir / "input-overrides.json");

    try {
        content::RegisterContent(engine);
    } catch (const Vantor::Tessark::TuningError& error) {
        // A tuning asset compiled in is broken: a build that its tests would have refused.
        std::cerr << "paperchase: " << error.what() << "\n";
        return 1;
    }
    const int firstScene = ResolveScene(engine.GetScenes(), options.scene);
    if (firstScene < 0) {
        std::cerr << "paperchase: no scene \"" << options.scene
                  << "\"; scenes: " << SceneList(engine.GetScenes()) << "\n";
        return kExitUsage;
    }

    SettingsState::Get(engine).Install(settingsLoad, settingsFile, overrides);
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
        // A recorded session steps the frame times it was recorded with.
        if (static_cast<size_t>(frame) < frameTimes.size()) {
            dt = frameTimes[static_cast<size_t>(frame)];
        }
        if (recorder.IsOpen()) {
            recorder.BeginFrame(engine.GetTime().UnscaledTime(), dt);
        }
        script.DispatchUntil(engine.GetTime().UnscaledTime() + dt, engine.GetScriptRouter(), recordScripted);
        for (auto& module : modules) {
            module->BeforeFrame(context);
        }
        engine.RunFrame(dt);
        for (auto& module : modules) {
            module->AfterFrame(context);
        }
        if (trace.IsOpen()) {
            if (!trace.WriteFrame(engine)) {
                break; // reported below: a run whose trace is lost has failed
            }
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
    engine.GetMessages().SetObserver({});
    SettingsState::Get(engine).Flush();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        (*it)->Stop(context);
    }
    if (!recorder.Close()) {
        std::cerr << "paperchase: cannot write the session file " << recordPath << "\n";
        return 1;
    }
    if (!trace.Close()) {
        std::cerr << "paperchase: cannot write the trace file " << options.tracePath << ": " << trace.Error()
                  << "\n";
        return 1;
    }
    return 0;
}
