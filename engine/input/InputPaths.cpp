/*
 * Reads the short text forms of an action map: device paths, composite names, part names and
 * processor lists. The functions keep no state between calls. Text that does not fit gives an
 * empty optional, -1 or false, except in ParseProcessors, which drops the faulty entry, describes
 * it in `errors` and keeps the rest.
 */
#include "engine/input/InputPaths.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/TextParse.h"

namespace engine {
namespace {

// Folds only A to Z, so the result does not depend on the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Splits "<Keyboard>/h" at the '>' in position 9 into "Keyboard" and "h". Everything after the
// first "/" belongs to the control, so "<Gamepad>/dpad/up" gives "dpad/up".
std::optional<InputPaths::Path> InputPaths::Split(std::string_view path) {
    if (path.size() < 4 || path.front() != '<') {
        return std::nullopt;
    }
    const size_t close = path.find('>');
    // Rejects an empty layout ("<>/x") and an empty control name ("<Mouse>/"). The length test
    // must come before path[close + 1] is read.
    if (close == std::string_view::npos || close < 2 || close + 2 >= path.size() || path[close + 1] != '/') {
        return std::nullopt;
    }
    return Path{path.substr(1, close - 1), path.substr(close + 2)};
}

// Returns 0 for the two-axis names, 1 for the one-axis names and -1 for anything else, so 0 is a
// match and must not be tested as false. Case is ignored here, unlike in part and processor names.
int InputPaths::CompositeKind(std::string_view path) {
    if (EqualsIgnoreCase(path, "Dpad") || EqualsIgnoreCase(path, "2DVector")) {
        return 0;
    }
    if (EqualsIgnoreCase(path, "1DAxis") || EqualsIgnoreCase(path, "Axis")) {
        return 1;
    }
    return -1;
}

int InputPaths::CompositePart(bool twoAxis, std::string_view partName) {
    if (twoAxis) {
        // The position in this list is the result: up 0, down 1, left 2, right 3. Reordering the
        // names would change the numbers callers receive.
        for (int i = 0; const char* name : {"up", "down", "left", "right"}) {
            if (partName == name) {
                return i;
            }
            ++i;
        }
        return -1;
    }
    return partName == "negative" ? 0 : partName == "positive" ? 1 : -1;
}

// Settings come out in the order they are written. `errors` may be null, in which case faulty
// entries are dropped silently.
std::vector<InputPaths::ProcessorSetting> InputPaths::ParseProcessors(std::string_view text,
                                                                      std::vector<std::string>* errors) {
    std::vector<ProcessorSetting> out;
    text = TrimBlanks(text);
    while (!text.empty()) {
        // Entries are separated by commas outside parentheses.
        size_t end = 0;
        int depth = 0;
        // In "ScaleVector2(x=2,y=3),Invert" the comma after x=2 is met at depth 1 and passed over,
        // and the one after the ')' ends the entry. An unclosed '(' keeps the depth above zero, so
        // later entries can be swallowed into this one.
        while (end < text.size() && !(text[end] == ',' && depth == 0)) {
            depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            ++end;
        }
        const std::string_view entry = TrimBlanks(text.substr(0, end));
        // Moves past the entry before it is examined, so each `continue` below goes on to the next
        // one instead of looping forever.
        text = end < text.size() ? TrimBlanks(text.substr(end + 1)) : std::string_view{};
        if (entry.empty()) {
            continue;
        }
        std::string_view name = entry;
        std::string_view parameters;
        if (const size_t open = entry.find('('); open != std::string_view::npos) {
            if (entry.back() != ')') {
                if (errors) {
                    errors->push_back(fmt::format("processor \"{}\" lacks its closing parenthesis", entry));
                }
                continue;
            }
            name = TrimBlanks(entry.substr(0, open));
            parameters = entry.substr(open + 1, entry.size() - open - 2);
        }
        // A factor component that no parameter sets keeps the initial value ProcessorSetting gives
        // it.
        ProcessorSetting setting{};
        if (name == "ScaleVector2") {
            setting.kind = static_cast<int>(ProcessorKind::ScaleVector2);
        } else if (name == "Scale") {
            setting.kind = static_cast<int>(ProcessorKind::Scale);
        } else if (name == "Invert") {
            setting.kind = static_cast<int>(ProcessorKind::Invert);
        } else if (name == "InvertVector2") {
            setting.kind = static_cast<int>(ProcessorKind::InvertVector2);
        } else if (name == "NormalizeVector2") {
            setting.kind = static_cast<int>(ProcessorKind::NormalizeVector2);
        } else {
            if (errors) {
                errors->push_back(fmt::format(
                    "unknown processor \"{}\" (ScaleVector2, Scale, Invert, InvertVector2, NormalizeVector2)",
                    name));
            }
            continue;
        }
        bool ok = true;
        // Stops at the first bad pair, so an entry reports at most one bad parameter.
        while (ok && !TrimBlanks(parameters).empty()) {
            const size_t comma = parameters.find(',');
            const std::string_view pair = parameters.substr(0, comma);
            parameters = comma == std::string_view::npos ? std::string_view{} : parameters.substr(comma + 1);
            const size_t equals = pair.find('=');
            const std::string_view key = TrimBlanks(pair.substr(0, equals));
            const std::string_view rawValue = equals == std::string_view::npos ? "" : pair.substr(equals + 1);
            std::optional<float> value = ParseFloat(rawValue);
            // Words are tried only after the number parse fails: "invertX=false" stores 0 and
            // "invertX=true" stores 1.
            if (!value && (TrimBlanks(rawValue) == "true" || TrimBlanks(rawValue) == "false")) {
                value = TrimBlanks(rawValue) == "true" ? 1.0f : 0.0f;
            }
            // Keys are not checked against the kind; x and invertX fill the same component. Pairs
            // apply in order, so "x=3,factor=2" ends as (2, 2).
            if (value && (key == "x" || key == "invertX")) {
                setting.factor.x = *value;
            } else if (value && (key == "y" || key == "invertY")) {
                setting.factor.y = *value;
            } else if (value && key == "factor") {
                setting.factor = Vec2(*value);
            } else {
                ok = false;
                if (errors) {
                    errors->push_back(
                        fmt::format("bad parameter \"{}\" in processor \"{}\"", TrimBlanks(pair), entry));
                }
            }
        }
        // One bad pair discards the whole entry, so a half-read setting never reaches the caller.
        if (ok) {
            out.push_back(setting);
        }
    }
    return out;
}

// Compares exactly, case included. The list covers the layouts and the Pointer alias that
// InputDevice's Make functions hand out, so a new layout has to be added here to count as known.
bool InputPaths::IsKnownLayout(std::string_view layout) {
    for (const char* known : {"Keyboard", "Mouse", "Pointer", "Gamepad", "Touchscreen"}) {
        if (layout == known) {
            return true;
        }
    }
    return false;
}

} // namespace engine
