#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// The persistent integer store as game code uses it (its keys: StoreKeys): the
// engine's own store (PlatformServices), so each engine keeps its values apart. The executable
// opens that store on disk; elsewhere (tests) it lives in memory and goes with its engine.
class PlayerPrefs {
public:
    static int GetInt(engine::Engine& engine, const std::string& key, int defaultValue = 0);
    static void SetInt(engine::Engine& engine, const std::string& key, int value);
    static bool HasKey(engine::Engine& engine, const std::string& key);
};

} // namespace Vantor::Tessark
