#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeName.h"
#include "game/core/Exceptions.h"
#include "game/core/IGameService.h"
#include "game/core/Log.h"

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// An engine's service registry, keyed by the simple name of the interface a service is
// registered under ("IGameModeService"). Each engine holds its own (in its system registry), so
// two engines in one process share nothing. Filled once at launch by Bootstraper; frame thread
// only.
class ServiceLocator {
public:
    // The engine's registry; none before the launch sequence ran on that engine.
    static ServiceLocator* Current(engine::Engine& engine);
    // A fresh, empty registry becomes the engine's Current. Bootstraper only.
    static void Initialize(engine::Engine& engine);

    template <class T> void Register(T* service) {
        const std::string key = engine::SimpleTypeName<T>();
        if (services.count(key) != 0) {
            Log::kill("Attempted to register service of type " + key +
                      " which is already registered with the " + engine::SimpleTypeName<ServiceLocator>() +
                      ".");
            return;
        }
        services.emplace(key, service);
    }
    // The same, and the registry keeps the service alive as long as itself (the game-mode
    // service). A refused duplicate is dropped.
    template <class T> void Register(std::unique_ptr<T> service) {
        const size_t before = services.size();
        Register<T>(service.get());
        if (services.size() != before) {
            owned_.push_back(std::move(service));
        }
    }

    // Logs and throws InvalidOperationException when nothing is registered under T.
    template <class T> T& Get() {
        const std::string key = engine::SimpleTypeName<T>();
        const auto it = services.find(key);
        if (it == services.end()) {
            Log::kill(key + " not registered with " + engine::SimpleTypeName<ServiceLocator>());
            throw InvalidOperationException();
        }
        auto* typed = dynamic_cast<T*>(it->second);
        if (!typed) {
            throw InvalidCastException("The service registered as " + key + " is not a " + key);
        }
        return *typed;
    }

    template <class T> void Unregister() {
        const std::string key = engine::SimpleTypeName<T>();
        if (services.erase(key) == 0) {
            Log::kill("Attempted to unregister service of type " + key +
                      " which is not registered with the " + engine::SimpleTypeName<ServiceLocator>() + ".");
        }
    }

    size_t Count() const { return services.size(); }

private:
    // Not owned unless in owned_: the audio service belongs to its scene object.
    std::unordered_map<std::string, IGameService*> services;
    std::vector<std::unique_ptr<IGameService>> owned_;
};

} // namespace Vantor::Tessark
