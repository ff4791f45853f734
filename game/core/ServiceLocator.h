#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/TypeName.h"
#include "game/core/Exceptions.h"
#include "game/core/IGameService.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

// The process's service registry, keyed by the simple name of the interface a service is
// registered under ("IGameModeService"). Filled once at launch by Bootstraper; frame thread only.
class ServiceLocator {
public:
    static ServiceLocator* Current() { return current_.get(); }
    // A fresh, empty registry becomes Current. Bootstraper only.
    static void Initialize();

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
    // Services are owned elsewhere: the game-mode service by Bootstraper, the audio service by
    // its scene object.
    std::unordered_map<std::string, IGameService*> services;
    static std::unique_ptr<ServiceLocator> current_;
};

} // namespace Vantor::Tessark
