#pragma once

#include "engine/platform/KeyValueStore.h"
#include "game/core/PlayerPrefs.h"

namespace Vantor::Tessark {

// TRANSITIONAL: PlayerPrefs reads the engine's store by itself now; this adapter only keeps the
// old launch code compiling until it stops calling PlayerPrefs::SetBackend.
class StorePrefsBackend final : public PlayerPrefs::Backend {
public:
    explicit StorePrefsBackend(engine::KeyValueStore& store) : store_(store) {}

    int GetInt(const std::string& key, int defaultValue) override { return store_.GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) override { store_.SetInt(key, value); }
    bool HasKey(const std::string& key) override { return store_.HasKey(key); }

private:
    engine::KeyValueStore& store_;
};

} // namespace Vantor::Tessark
