#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ModuleOptions;
namespace engine {
class Engine;
}

// What the command line decided, shared with every module.
struct AppOptions {
    bool headless = false;
    std::string scene;     // build index or name; empty: index 0
    int64_t frames = -1;   // stop after this many frames (-1: no limit)
    double seconds = -1.0; // stop after this much unscaled time (-1: no limit)
    double dt = -1.0;      // fixed frame time; -1: 1/60 headless, measured in a window
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string tracePath; // "-" for stdout
    std::string inputPath;
    std::string recordPath;          // --record: the session written as an input script
    std::filesystem::path dataDir;   // store, custom skins
    std::filesystem::path configDir; // settings, the player's input map
    std::filesystem::path stateDir;  // logs
};

struct AppContext {
    engine::Engine& engine;
    const AppOptions& options;
};

// One engine area's part of the executable: its command-line options, the systems it adds to
// the engine, and what it does around each frame (a window's events, screenshots, ...).
class AppModule {
public:
    virtual ~AppModule() = default;
    virtual const char* Name() const = 0;
    // Its options, declared; main.cpp parses the command line. `parsed` is what main.cpp's own
    // options gave: they are stored before any module's option is checked.
    virtual void AddOptions(ModuleOptions&, const AppOptions& /*parsed*/) {}
    // After the engine exists, before scenes are registered. False stops the run (exit 1).
    virtual bool Start(AppContext&) { return true; }
    // True when this module opens the game's window (runs without --headless need one).
    virtual bool ProvidesWindow() const { return false; }
    virtual void BeforeFrame(AppContext&) {}
    virtual void AfterFrame(AppContext&) {}
    virtual bool WantsQuit() const { return false; }
    virtual void Stop(AppContext&) {}
};

// Modules in the order they start; defined in app/modules/.
std::vector<std::unique_ptr<AppModule>> MakeAppModules();
