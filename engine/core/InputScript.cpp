/*
 * Turns a scripted input text into checked, time-ordered events and hands them to a router as time
 * passes. ParseInputScript cuts the text into lines, Tokenize splits each line into tokens, and
 * CheckShape tests the device's arguments before the event is kept. The first bad line ends the
 * parse with its number and a message, and no events. A player then walks the list once, front to
 * back, in DispatchUntil, which depends on the sort at the end of the parse.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace engine {
namespace {

// Accepts a token only when the whole of it is one finite number. from_chars stops at the first
// character it can't use, so 1.5x leaves ptr short of end and is refused. It also reads "inf" and
// "nan", which the isfinite test keeps out.
std::optional<double> ParseNumber(const std::string& token) {
    double value = 0.0;
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars takes a minus sign but no plus, so a leading '+' is stepped over to let +5 read
    // as 5.
    if (!token.empty() && *begin == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

enum class Token { None, Read, UnclosedQuote };

// The next blank-separated token from `i` on; a "quoted group" is one token without its
// quotes. None at the end of the line or at a '#' (a comment).
Token NextToken(std::string_view line, size_t& i, std::string& token) {
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i >= line.size() || line[i] == '#') {
        return Token::None;
    }
    // A quote groups only at the start of a token; inside a word it is an ordinary character. `i`
    // ends just past the closing quote, so "a b"c gives two tokens, a b and c. The pair "" gives
    // an empty token, which still counts as Read.
    if (line[i] == '"') {
        const size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
            return Token::UnclosedQuote;
        }
        token.assign(line.substr(i + 1, close - i - 1));
        i = close + 1;
        return Token::Read;
    }
    const size_t start = i;
    // Only a blank ends a bare word, so the '#' in door#2 stays part of the name.
    while (i < line.size() && !IsBlank(line[i])) {
        ++i;
    }
    token.assign(line.substr(start, i - start));
    return Token::Read;
}

// The tokens of a line; a host line's TEXT (after time, device, object and operation) is kept
// as written in `text`, from its first non-blank to the end of the line: repeated and trailing
// blanks, quotes and '#' belong to it. Its words are appended to the tokens as well. False on
// an unclosed quote.
bool Tokenize(std::string_view line, std::vector<std::string>& tokens, std::string& text) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1); // a file with CRLF line ends
    }
    size_t i = 0;
    std::string token;
    while (true) {
        const Token read = NextToken(line, i, token);
        if (read == Token::UnclosedQuote) {
            return false;
        }
        if (read == Token::None) {
            return true;
        }
        tokens.push_back(token);
        // Tested after each token, so quotes and comments still work in a host line's first four
        // tokens. For 2 host Door Say a "b" #1 the text becomes a "b" #1, and the tokens gain a,
        // "b" (with its quotes) and #1. A shorter host line ends at None above and leaves `text`
        // untouched.
        if (tokens.size() == 4 && tokens[1] == "host") {
            break;
        }
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    text.assign(line.substr(i));
    for (size_t w = 0; w < text.size();) {
        // Behind the last word the search finds nothing and min gives text.size(), so w ends one
        // past it and the loop stops. Two blanks in a row give end == w and add no empty word.
        const size_t end = std::min(text.find_first_of(" \t", w), text.size());
        if (end > w) {
            tokens.emplace_back(text, w, end - w);
        }
        w = end + 1;
    }
    return true;
}

bool OneOf(const std::string& value, std::initializer_list<const char*> options) {
    return std::any_of(options.begin(), options.end(), [&](const char* option) { return value == option; });
}

// Checks the shape of an event's arguments; returns an error message or "".
std::string CheckShape(const ScriptEvent& e) {
    const auto& a = e.args;
    // False when an index lies past the last argument, so missing arguments fail like malformed
    // ones; a count of 0 is true.
    auto numbers = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i) {
            if (i >= a.size() || !ParseNumber(a[i])) {
                return false;
            }
        }
        return true;
    };
    const std::string& d = e.device;
    if (d == "key") {
        if (a.size() != 2 || !OneOf(a[0], {"down", "up"})) {
            return "expected: key down|up NAME";
        }
    } else if (d == "mouse") {
        if (a.size() == 2 && OneOf(a[0], {"down", "up"}) &&
            OneOf(a[1], {"left", "right", "middle", "forward", "back"})) {
            return {};
        }
        if (a.size() == 3 && OneOf(a[0], {"move", "pos"}) && numbers(1, 2)) {
            return {};
        }
        // The size test must come first: it makes a.size() - 1 either 1 or 2.
        if (!a.empty() && a[0] == "scroll" && (a.size() == 2 || a.size() == 3) && numbers(1, a.size() - 1)) {
            return {};
        }
        return "expected: mouse down|up BUTTON, mouse move DX DY, mouse pos X Y or mouse scroll [DX] DY";
    } else if (d == "gamepad") {
        if (a.size() == 2 && OneOf(a[0], {"down", "up"})) {
            return {};
        }
        if (a.size() == 4 && a[0] == "stick" && OneOf(a[1], {"left", "right"}) && numbers(2, 2)) {
            return {};
        }
        if (a.size() == 3 && a[0] == "trigger" && OneOf(a[1], {"left", "right"}) && numbers(2, 1)) {
            return {};
        }
        return "expected: gamepad down|up CONTROL, gamepad stick left|right X Y or gamepad trigger "
               "left|right V";
    } else if (d == "touch") {
        if (a.size() != 4 || !OneOf(a[0], {"down", "move", "up"}) || !numbers(1, 3)) {
            return "expected: touch down|move|up ID X Y";
        }
        // ParseNumber has a value here because numbers(1, 3) already accepted a[1]. 2.0 passes as
        // a whole number, 1.5 does not.
        const double id = *ParseNumber(a[1]);
        if (id < 0 || id != std::floor(id)) {
            return "a touch id is a whole number from 0";
        }
    } else if (d == "axis") {
        if (a.size() != 2 || !numbers(1, 1)) {
            return "expected: axis NAME VALUE (quote a name with spaces)";
        }
    } else if (d == "ui") {
        if (a.size() != 2 || a[0] != "click") {
            return "expected: ui click OBJECT/PATH";
        }
    } else if (d == "host") {
        if (a.size() < 2) {
            return "expected: host OBJECT OPERATION [TEXT]";
        }
    } else if (d == "frame") {
        // A window's frame may take long (a stall); none takes no time at all.
        if (a.size() != 1 || !numbers(0, 1) || *ParseNumber(a[0]) <= 0.0 || *ParseNumber(a[0]) > 10.0) {
            return "expected: frame SECONDS (the frame's time, more than 0, at most 10)";
        }
    } else if (d == "seed") {
        uint64_t seed = 0;
        const char* end = a.empty() ? nullptr : a[0].data() + a[0].size();
        // The size test short-circuits, so the lambda reads a[0] only when it exists. Reading
        // straight into uint64_t refuses a minus sign, a fraction and a number beyond 64 bits.
        // Going through ParseNumber would lose digits, since a double can't hold every integer
        // above 2^53.
        if (a.size() != 1 || [&] {
                const auto [ptr, ec] = std::from_chars(a[0].data(), end, seed);
                return ec != std::errc{} || ptr != end;
            }()) {
            return "expected: seed N (a whole number from 0 to 18446744073709551615)";
        }
    } else if (d == "window") {
        // Shapes of the window system's own events (see RecordedWindowEvent); their values are
        // checked where they become events.
        struct Shape {
            const char* kind;
            size_t words, firstNumber; // all words from firstNumber on are numbers
        };
        // `words` counts the kind itself. For button, a[2] to a[5] must be numbers while a[1] is
        // left unchecked here; for key, firstNumber equals words, so no word has to be a number.
        static constexpr Shape kShapes[] = {{"key", 3, 3},     {"motion", 5, 1}, {"button", 6, 2},
                                            {"wheel", 4, 1},   {"finger", 8, 2}, {"focus", 2, 2},
                                            {"resized", 3, 1}, {"drop", 2, 2}};
        const Shape* shape = nullptr;
        for (const Shape& candidate : kShapes) {
            if (!a.empty() && a[0] == candidate.kind) {
                shape = &candidate;
            }
        }
        if (!shape || a.size() != shape->words ||
            !numbers(shape->firstNumber, shape->words - shape->firstNumber)) {
            return "expected: window key down|up KEY, window motion X Y DX DY, window button down|up B X Y "
                   "CLICKS, window wheel X Y DIRECTION, window finger down|move|up TOUCH FINGER X Y DX DY, "
                   "window focus gained|lost, window resized W H or window drop PATH";
        }
    } else {
        return fmt::format(
            "unknown device \"{}\" (key, mouse, gamepad, touch, axis, ui, host, window, frame, seed)", d);
    }
    return {};
}

} // namespace

InputScriptResult ParseInputScript(std::string_view text) {
    InputScriptResult result;
    // A script with a bad line plays nothing: no events come back with the error.
    const auto fail = [&](int line, std::string error) {
        result.errorLine = line;
        result.error = std::move(error);
        result.events.clear();
        return result;
    };
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further newline, end becomes text.size() and the test at the bottom of the
        // loop leaves after this piece. A text ending in a newline gets one last empty line, which
        // adds no event.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Blank and comment lines count too, so errorLine matches the line in the text. The first
        // line is 1 because 0 means no error.
        ++lineNumber;
        start = end + 1;
        std::vector<std::string> tokens;
        std::string hostText;
        if (!Tokenize(line, tokens, hostText)) {
            return fail(lineNumber, "unclosed quote");
        }
        if (!tokens.empty()) {
            const auto time = ParseNumber(tokens[0]);
            if (!time || *time < 0.0) {
                return fail(lineNumber,
                            fmt::format("\"{}\" is not a time in seconds (a number from 0)", tokens[0]));
            }
            if (tokens.size() < 2) {
                return fail(lineNumber, "an event needs a device after its time");
            }
            ScriptEvent event;
            event.line = lineNumber;
            event.time = *time;
            event.device = tokens[1];
            event.args.assign(tokens.begin() + 2, tokens.end());
            event.text = std::move(hostText);
            if (event.args.empty() && event.device != "host") {
                return fail(lineNumber, CheckShape(event).empty() ? "missing arguments" : CheckShape(event));
            }
            if (std::string problem = CheckShape(event); !problem.empty()) {
                return fail(lineNumber, std::move(problem));
            }
            result.events.push_back(std::move(event));
        }
        if (end == text.size()) {
            break;
        }
    }
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return result;
}

void InputScriptPlayer::DispatchUntil(double unscaledTime, ScriptRouter& router,
                                      const std::function<void(const ScriptEvent&)>& dispatched) {
    // The slack covers times summed from frames: ten steps of 0.1 add up to just under 1, and an
    // event at 1.0 is still due then. Stopping at the first later event is enough only because the
    // list is sorted.
    while (next_ < events_.size() && events_[next_].time <= unscaledTime + 1e-9) {
        // next_ moves on before the handler runs, so an event whose handler throws is not sent
        // again by a later call.
        const ScriptEvent& event = events_[next_++];
        router.Dispatch(event);
        if (dispatched) {
            dispatched(event);
        }
    }
}

} // namespace engine
