#include "engine/platform/DesktopHostSettings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "engine/core/TextParse.h"

namespace engine {

std::optional<DesktopHostSettings> DesktopHostSettings::WithRewardPolicy(DesktopHostSettings base,
                                                                         std::string_view text) {
    if (text == "auto") {
        base.reward = Reward::Auto;
        base.rewardAfterSeconds = 3.0;
        return base;
    }
    if (text == "never") {
        base.reward = Reward::Never;
        return base;
    }
    constexpr std::string_view prefix = "after=";
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(prefix.size());
    double seconds = -1.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
        !std::isfinite(seconds) || seconds < 0.0) {
        return std::nullopt;
    }
    base.reward = Reward::Auto;
    base.rewardAfterSeconds = seconds;
    return base;
}

DesktopHostSettings DesktopHostSettings::LoadAnswers(DesktopHostSettings base,
                                                     const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return base;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        EngineLog::Error("{}: cannot be read; the host uses its default answers", file.string());
        return base;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseAnswers(std::move(base), text.str(), file.string());
}

DesktopHostSettings DesktopHostSettings::ParseAnswers(DesktopHostSettings base, std::string_view text,
                                                      const std::string& shownName) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        const auto [line, column] = LineColumn(text, error.byte > 0 ? error.byte - 1 : 0);
        EngineLog::Error("{}:{}:{}: not valid JSON ({}); the host uses its default answers", shownName, line,
                         column, error.what());
        return base;
    }
    auto fail = [&](const std::string& what) {
        EngineLog::Error("{}: {}; the host uses its default answers", shownName, what);
        return base;
    };
    if (!document.is_object()) {
        return fail("expected an object {\"answers\": {...}}");
    }
    DesktopHostSettings result = base;
    for (const auto& [key, value] : document.items()) {
        if (key != "answers") {
            return fail("unknown key \"" + key + "\" (expected \"answers\")");
        }
        if (!value.is_object()) {
            return fail("\"answers\" must be an object of announcement names and texts");
        }
        for (const auto& [method, answer] : value.items()) {
            if (!base.panelAnswers.contains(method)) {
                return fail("answers: unknown announcement \"" + method +
                            "\" (SetEmail, SetMoreGame, SetPolicy, SetZhuxiao)");
            }
            if (!answer.is_string()) {
                return fail("answers." + method + " must be text");
            }
            result.panelAnswers[method] = answer.get<std::string>();
        }
    }
    return result;
}

} // namespace engine
