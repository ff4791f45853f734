#pragma once

#include <filesystem>

#include "engine/core/EngineSystem.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

class Engine;

// What the platform lends the game: the persistent store and the host bridge.
//
//     engine::PlatformServices::Get(engine).Store().SetInt("Money", coins);
//     engine::PlatformServices::Get(engine).Host().Call("ShowYS");
//
// Added on first use with an in-memory store and the desktop host, so that tests need no wiring;
// the executable opens the store in its data directory (OpenStore) and sets the host up from the
// command line and the config directory.
class PlatformServices : public EngineSystem {
public:
    static constexpr const char* kStoreFileName = "store.sqlite";

    explicit PlatformServices(Engine& engine);

    static PlatformServices& Get(Engine& engine);

    // Opens (or creates) the store file in `dataDirectory`. False when it fell back to memory.
    bool OpenStore(const std::filesystem::path& dataDirectory);

    KeyValueStore& Store() { return store_; }
    HostBridge& Host() { return host_; }

    void OnInput() override;

private:
    Engine& engine_;
    KeyValueStore store_;
    HostBridge host_;
};

} // namespace engine
