#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineLog.h"

namespace engine {
class Component;
class GameObject;
class Object;
} // namespace engine

namespace Vantor::Tessark {

// The framework's fixed log texts and the standard report of a component whose scene references
// are missing. An absent argument (std::nullopt) prints as "Null".
class Log {
public:
    using Text = std::optional<std::string_view>;

    static void wtf();
    static void wtf(Text toPrint);
    static void warn_me();
    static void warn_me(Text warning);
    static void kill();
    static void kill(Text toKill);
    static void oopsie(const std::exception& oopsie, const engine::Object* context);
    static void ReferenceError(const engine::Component& component, const engine::GameObject& sceneObject);

private:
    friend class LogTestAccess;
    // Routes onto the engine log by the engine's level number: 0 error, 2 warning, 3 information;
    // 1 and 4 write nothing; anything else throws ArgumentOutOfRangeException.
    static void Internal_Log(std::string_view message, int type);
};

} // namespace Vantor::Tessark
