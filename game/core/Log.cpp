/*
 * Turns fixed phrases, exceptions and missing-reference reports into engine log lines. The phrase
 * methods build their text and pass it to Internal_Log, which picks the level from a number, while
 * oopsie writes at the exception level directly. ReferenceError goes through kill, so its report
 * is an error and starts with that method's prefix.
 */
#include "game/core/Log.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "game/core/Exceptions.h"

namespace Vantor::Tessark {

namespace {
std::string TextOf(Log::Text text) {
    return text ? std::string(*text) : std::string("Null");
}
} // namespace

void Log::wtf() {
    Internal_Log("Wtf", 3);
}

void Log::wtf(Text toPrint) {
    Internal_Log("Wtf happened: " + TextOf(toPrint), 3);
}

void Log::warn_me() {
    Internal_Log("You have been warned", 2);
}

void Log::warn_me(Text warning) {
    Internal_Log("You have been warned that: " + TextOf(warning), 2);
}

void Log::kill() {
    Internal_Log("I will find you, and I will kill you", 0);
}

void Log::kill(Text toKill) {
    Internal_Log("You have been warned that: " + TextOf(toKill), 0);
}

void Log::oopsie(const std::exception& oopsie, const engine::Object* context) {
    // Stays empty for a null context or one that is neither an object nor a component, and the
    // line then ends after the exception's message.
    std::string where;
    if (const auto* object = dynamic_cast<const engine::GameObject*>(context)) {
        where = " (context: \"" + object->GetName() + "\")";
    } else if (const auto* component = dynamic_cast<const engine::Component*>(context)) {
        where = " (context: " + engine::SimpleTypeNameOf(*component) + " on \"" +
                component->GetGameObject().GetName() + "\")";
    }
    engine::EngineLog::Write(engine::LogLevel::Exception,
                             engine::SimpleTypeNameOf(oopsie) + ": " + oopsie.what() + where);
}

void Log::ReferenceError(const engine::Component& component, const engine::GameObject& sceneObject) {
    // The joined string is a temporary that kill sees only through a view; it lives until the call
    // returns, and TextOf copies it before then.
    kill(
        "Component " + engine::SimpleTypeNameOf(component) + " on SceneObject " + sceneObject.GetName() +
        " has missing references, and will not correctly function. Please fix this so the component can work "
        "properly!");
}

void Log::Internal_Log(std::string_view message, int type) {
    // Only a message of exactly one space is replaced; an empty one is logged as it is.
    const std::string_view text = message == " " ? std::string_view("Null") : message;
    switch (type) {
    case 0:
        engine::EngineLog::Write(engine::LogLevel::Error, text);
        return;
    case 2:
        engine::EngineLog::Write(engine::LogLevel::Warning, text);
        return;
    case 3:
        engine::EngineLog::Write(engine::LogLevel::Info, text);
        return;
    case 1:
    case 4:
        return;
    default:
        throw ArgumentOutOfRangeException("engine::LogLevel", std::to_string(type));
    }
}

} // namespace Vantor::Tessark
