#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// The persistent integer store as game code uses it ("Money", "BuyWeapon", "BuyFly"): the
// engine's own store (PlatformServices), so each engine keeps its values apart. The executable
// opens that store on disk; elsewhere (tests) it lives in memory and goes with its engine.
class PlayerPrefs {
public:
    static int GetInt(engine::Engine& engine, const std::string& key, int defaultValue = 0);
    static void SetInt(engine::Engine& engine, const std::string& key, int value);
    static bool HasKey(engine::Engine& engine, const std::string& key);

    // TRANSITIONAL, for callers that do not pass their engine yet; deleted with them. These
    // reach the store of the engine most recently initialised (Bootstraper), or, when there is
    // none, a process-wide memory that ClearMemory empties.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual int GetInt(const std::string& key, int defaultValue) = 0;
        virtual void SetInt(const std::string& key, int value) = 0;
        virtual bool HasKey(const std::string& key) = 0;
    };
    // Ignored: the engine's store is always the one used.
    static void SetBackend(Backend* backend);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void ClearMemory();
};

} // namespace Vantor::Tessark
