/*
 * Builds a DesktopHostSettings by taking a base, changing what the input names and returning the
 * outcome, with no state kept between calls. WithRewardPolicy handles one policy word and answers
 * nullopt for bad text, so its caller has to report that. LoadAnswers reads the file and hands its
 * text to ParseAnswers, which logs the first problem it meets and returns the base as it came.
 */
#include "engine/platform/DesktopHostSettings.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFile.h"

namespace engine {

std::optional<DesktopHostSettings> DesktopHostSettings::WithRewardPolicy(DesktopHostSettings base,
                                                                         std::string_view text) {
    if (text == "auto") {
        base.reward = Reward::Auto;
        base.rewardAfterSeconds = 3.0;
        return base;
    }
    if (text == "never") {
        // The delay stays as the base had it.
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
    // The number must fill the rest of the text: "after=3s" yields 3 but stops before the "s", so
    // it is refused, as is a bare "after=". from_chars also reads "inf" and "nan", which isfinite
    // turns away; "after=0" passes.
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
    const PlayerFileRead read = ReadPlayerFile(file);
    if (read.status == PlayerFileRead::Status::Missing) {
        return base;
    }
    if (read.status == PlayerFileRead::Status::Failed) {
        EngineLog::Error("{}; the host uses its default answers", read.error);
        return base;
    }
    return ParseAnswers(std::move(base), read.text, file.string());
}

DesktopHostSettings DesktopHostSettings::ParseAnswers(DesktopHostSettings base, std::string_view text,
                                                      const std::string& shownName) {
    std::string problem;
    const std::optional<nlohmann::json> parsed = ParsePlayerJson(text, shownName, problem);
    if (!parsed) {
        EngineLog::Error("{}; the host uses its default answers", problem);
        return base;
    }
    const nlohmann::json& document = *parsed;
    auto fail = [&](const std::string& what) {
        EngineLog::Error("{}: {}; the host uses its default answers", shownName, what);
        return base;
    };
    if (!document.is_object()) {
        return fail("expected an object {\"answers\": {...}}");
    }
    // Answers are collected in a copy, since a bad entry may follow good ones: fail returns the
    // untouched base, and the entries already taken are dropped with the copy.
    DesktopHostSettings result = base;
    for (const auto& [key, value] : document.items()) {
        if (key != "answers") {
            return fail("unknown key \"" + key + "\" (expected \"answers\")");
        }
        if (!value.is_object()) {
            return fail("\"answers\" must be an object of announcement names and texts");
        }
        for (const auto& [method, answer] : value.items()) {
            // The keys already in the base are the permitted names, so a file can replace an
            // answer but never add one.
            if (!base.panelAnswers.contains(method)) {
                std::string known;
                for (const HostProtocol::Panel& panel : HostProtocol::kPanels) {
                    known += (known.empty() ? "" : ", ") + std::string(panel.announce);
                }
                return fail("answers: unknown announcement \"" + method + "\" (" + known + ")");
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
