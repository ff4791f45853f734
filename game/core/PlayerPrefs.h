#pragma once

#include <string>

namespace Vantor::Tessark {

// The persistent integer store as game code uses it ("Money", "BuyWeapon", "BuyFly"). The
// launch connects it to the engine's store on disk; without one (tests) values live in memory.
class PlayerPrefs {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual int GetInt(const std::string& key, int defaultValue) = 0;
        virtual void SetInt(const std::string& key, int value) = 0;
        virtual bool HasKey(const std::string& key) = 0;
    };

    // Not owned; none goes back to the in-memory store.
    static void SetBackend(Backend* backend);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    // Empties the in-memory store (tests).
    static void ClearMemory();
};

} // namespace Vantor::Tessark
