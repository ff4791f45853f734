/*
 * Turns an interaction's text into a kind, a duration and a press point. Parse cuts the text down
 * to its first entry, separates the name from the parameters, sets the kind's default duration and
 * then lets the parameters overwrite it. A fault yields an interaction of kind None, while surplus
 * entries only leave a message and parsing goes on.
 */
#include "engine/input/InputInteraction.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/TextParse.h"

namespace engine {

std::string_view InputInteraction::Name() const {
    switch (kind) {
    case Kind::Press:
        return "Press";
    case Kind::Hold:
        return "Hold";
    case Kind::Tap:
        return "Tap";
    case Kind::None:
        break;
    }
    return "";
}

// `error` may be null, and it is written only when there is something to report. It is not cleared
// on success, so a caller that tests it must pass it in empty.
InputInteraction InputInteraction::Parse(std::string_view text, std::string* error) {
    InputInteraction result;
    text = TrimBlanks(text);
    if (text.empty()) {
        return result;
    }
    if (const size_t comma = text.find(','); comma != std::string_view::npos) {
        // A comma inside the first parameter list belongs to that entry.
        const size_t open = text.find('(');
        const size_t close = text.find(')');
        // In "Hold(duration=0.3,pressPoint=0.4),Tap" the first comma lies after the '(', so the
        // search restarts at the ')' and finds the one before Tap. Without any ')' it finds
        // nothing, the text stays whole, and the parenthesis check below reports it.
        const size_t split = (open != std::string_view::npos && open < comma) ? text.find(',', close) : comma;
        if (split != std::string_view::npos) {
            if (error) {
                *error = fmt::format("only the first of the interactions \"{}\" is used", text);
            }
            text = TrimBlanks(text.substr(0, split));
        }
    }
    std::string_view name = text;
    std::string_view parameters;
    if (const size_t open = text.find('('); open != std::string_view::npos) {
        if (text.back() != ')') {
            if (error) {
                *error = fmt::format("interaction \"{}\" lacks its closing parenthesis", text);
            }
            return {};
        }
        name = TrimBlanks(text.substr(0, open));
        parameters = text.substr(open + 1, text.size() - open - 2);
    }
    if (name == "Hold") {
        result.kind = Kind::Hold;
        result.duration = kDefaultHoldTime;
    } else if (name == "Tap") {
        result.kind = Kind::Tap;
        result.duration = kDefaultTapTime;
    } else if (name == "Press") {
        result.kind = Kind::Press;
    } else {
        if (error) {
            *error = fmt::format("unknown interaction \"{}\" (Hold, Tap, Press)", name);
        }
        return {};
    }
    // Takes one pair per pass, and a repeated key overwrites the earlier value. A comma after the
    // last pair is accepted, but an empty pair between two commas is a fault.
    while (!TrimBlanks(parameters).empty()) {
        const size_t comma = parameters.find(',');
        const std::string_view pair = parameters.substr(0, comma);
        parameters = comma == std::string_view::npos ? std::string_view{} : parameters.substr(comma + 1);
        const size_t equals = pair.find('=');
        const std::string_view key = TrimBlanks(pair.substr(0, equals));
        const auto value =
            equals == std::string_view::npos ? std::nullopt : ParseFloat(pair.substr(equals + 1));
        if (!value || *value < 0.0f || (key != "duration" && key != "pressPoint")) {
            if (error) {
                *error = fmt::format(
                    "bad parameter \"{}\" in interaction \"{}\" (duration=SECONDS, pressPoint=0..1)",
                    TrimBlanks(pair), text);
            }
            return {};
        }
        if (key == "duration") {
            result.duration = *value;
        } else {
            // Zero selects the default, because a control at rest would already satisfy a "value
            // >= 0" press test.
            result.pressPoint = *value > 0.0f ? *value : kDefaultPressPoint;
        }
    }
    // Press has no use for a duration, so "Press(duration=1)" is accepted and its duration
    // dropped.
    if (result.kind == Kind::Press && result.duration != 0.0f) {
        result.duration = 0.0f;
    }
    return result;
}

} // namespace engine
