/*
 * Turns the frames, events and messages of a running session into lines of text, and turns window
 * lines back into SDL events. BeginFrame must come before a frame's other calls, since it sets the
 * time stamp that they all write. Every line goes through one writer that remembers a failure
 * until Close reports it. The words written by Window and those read by WindowEventFromScript have
 * to keep the same order, so a change to one side needs the same change on the other.
 */
#include "app/SessionRecorder.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/ScriptRouter.h"
#include "engine/input/KeyNames.h"

namespace {

// One argument as the script reader reads it back: quoted when it has blanks (or is empty).
std::string Word(const std::string& word) {
    if (word.empty() || word.find_first_of(" \t#\"") != std::string::npos) {
        return "\"" + word + "\"";
    }
    return word;
}

// The leading plus is skipped because from_chars does not take one. The whole text must be used,
// so "5px" and an empty text fail, as do "inf" and "nan".
bool Number(const std::string& text, double& value) {
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value);
    return ec == std::errc{} && ptr == text.data() + text.size() && std::isfinite(value);
}

// A whole number that fits T.
template <class T> bool Whole(const std::string& text, T& out) {
    // Going through double lets "1e2" pass as 100, while "1.5" fails the floor test. The limits
    // are those of T: for an 8-bit unsigned field 255 passes, and 256 and -1 are refused before
    // the cast.
    double value = 0.0;
    if (!Number(text, value) || value != std::floor(value) ||
        value < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        value > static_cast<double>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

} // namespace

SessionRecorder::~SessionRecorder() {
    Close();
}

bool SessionRecorder::Open(const std::string& path, uint64_t seed, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    Line("# a session recorded by paperchase --record; play it with --input");
    Line(fmt::format("0 seed {}", seed));
    return true;
}

// Does nothing while no file is open. A failure is only noted here, so callers carry on and the
// session is not interrupted.
void SessionRecorder::Line(const std::string& text) {
    if (file_ && (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF)) {
        failed_ = true;
    }
}

// With start 2 and dt 0.5 this writes "2 frame 0.5", and the lines that follow in the frame begin
// with 2.5.
void SessionRecorder::BeginFrame(double start, float dt) {
    // Seventeen digits give the double back exactly, nine the float.
    Line(fmt::format("{:.17g} frame {:.9g}", start, dt));
    stamp_ = start + static_cast<double>(dt);
}

void SessionRecorder::Script(const engine::ScriptEvent& event) {
    // Window events are heard as they reach the window's listeners, host lines as their messages
    // are delivered; frame and seed lines are the recorder's own.
    if (event.device == "window" || event.device == "host" || event.device == "frame" ||
        event.device == "seed") {
        return;
    }
    std::string line = fmt::format("{:.17g} {}", stamp_, event.device);
    for (const std::string& arg : event.args) {
        // Only arguments are quoted; the device name is written as it is.
        line += " " + Word(arg);
    }
    Line(line);
}

bool SessionRecorder::Host(const engine::MessageBus::Message& message) {
    if (message.origin != engine::MessageBus::Origin::Host) {
        return true; // the game sends its own again when replayed
    }
    // A script line ends at a line break (a NUL would cut it short), a quoted word at its next
    // quote, and a host line's TEXT starts at its first non-blank.
    const auto oneLine = [](const std::string& value) {
        // The length 3 is given because a view made from the literal alone would end at the NUL
        // and leave it out of the search.
        return value.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos;
    };
    const auto word = [&](const std::string& value) {
        return oneLine(value) && value.find('"') == std::string::npos;
    };
    // The text goes last and unquoted, so it may hold quotes and inner blanks, but a leading blank
    // would be lost on reading. The two names are single words and may not hold a quote.
    const bool fits = word(message.objectName) && word(message.operation) && oneLine(message.text) &&
                      (message.text.empty() || (message.text.front() != ' ' && message.text.front() != '\t'));
    if (!fits) {
        // The leading # makes this a comment for the script reader, so the gap is visible in the
        // file without affecting playback.
        Line(fmt::format("# {:.17g}: a host message no script line can hold was left out", stamp_));
        return false;
    }
    std::string line =
        fmt::format("{:.17g} host {} {}", stamp_, Word(message.objectName), Word(message.operation));
    if (!message.text.empty()) {
        line += " " + message.text;
    }
    Line(line);
    return true;
}

void SessionRecorder::Window(const SDL_Event& event) {
    const std::string at = fmt::format("{:.17g} window", stamp_);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held-key repeats are dropped: the line has no repeat mark, and WindowEventFromScript
        // would turn one into a fresh press.
        if (event.key.repeat) {
            return;
        }
        // A key without a name is written as its scancode number, which WindowEventFromScript
        // tries when the name lookup fails.
        const std::string_view name = engine::KeyNames::Name(event.key.keysym.scancode);
        Line(fmt::format("{} key {} {}", at, event.type == SDL_KEYDOWN ? "down" : "up",
                         name.empty() ? std::to_string(event.key.keysym.scancode) : std::string(name)));
        return;
    }
    case SDL_MOUSEMOTION:
        // SDL gives this id to mouse events it makes up from touches. The touch has its own finger
        // line, so writing these as well would record one action twice. Buttons and the wheel are
        // filtered for the same reason.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            Line(fmt::format("{} motion {} {} {} {}", at, event.motion.x, event.motion.y, event.motion.xrel,
                             event.motion.yrel));
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            Line(fmt::format("{} button {} {} {} {} {}", at,
                             event.type == SDL_MOUSEBUTTONDOWN ? "down" : "up", event.button.button,
                             event.button.x, event.button.y, event.button.clicks));
        }
        return;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            Line(fmt::format("{} wheel {} {} {}", at, event.wheel.x, event.wheel.y, event.wheel.direction));
        }
        return;
    case SDL_DROPFILE: {
        // A path with a quote or a line break fits no script line (the script has no escapes).
        const std::string path = event.drop.file ? event.drop.file : "";
        if (path.empty() || path.find_first_of("\"\n\r") != std::string::npos) {
            Line(fmt::format("# {:.17g}: a dropped file no script line can hold was left out", stamp_));
        } else {
            Line(fmt::format("{} drop {}", at, Word(path)));
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Line(fmt::format("{} finger {} {} {} {:.9g} {:.9g} {:.9g} {:.9g}", at,
                         event.type == SDL_FINGERDOWN ? "down" : (event.type == SDL_FINGERUP ? "up" : "move"),
                         event.tfinger.touchId, event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                         event.tfinger.dx, event.tfinger.dy));
        return;
    case SDL_WINDOWEVENT:
        // Only focus and size changes are written; other window events, such as moves, leave no
        // line. SDL sends SIZE_CHANGED for changes made by the program as well as by the user.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Line(fmt::format("{} focus {}", at,
                             event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? "gained" : "lost"));
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Line(fmt::format("{} resized {} {}", at, event.window.data1, event.window.data2));
        }
        return;
    default:
        return;
    }
}

// Without an open file this returns the remembered result, so a second call, or the destructor's,
// does no harm.
bool SessionRecorder::Close() {
    if (!file_) {
        return !failed_;
    }
    // Output is buffered, so a full disk may show up only here, when the rest is flushed. The
    // stream is gone even if fclose fails, hence the pointer is cleared either way.
    if (std::fclose(file_) != 0) {
        failed_ = true;
    }
    file_ = nullptr;
    return !failed_;
}

// The caller must have checked the number of arguments for the kind, since only the first is read
// with a bounds check. Fields the script does not carry stay zero. After a false result out may be
// partly filled and is not to be used.
bool WindowEventFromScript(const engine::ScriptEvent& e, SDL_Event& out) {
    out = SDL_Event{};
    const auto& a = e.args;
    const std::string& kind = a.at(0);
    if (kind == "key") {
        int scancode = engine::KeyNames::Scancode(a[2]);
        // A negative scancode means the name is unknown; the word is then read as a number, which
        // must lie from 0 to SDL_NUM_SCANCODES - 1.
        if (scancode < 0 && (!Whole(a[2], scancode) || scancode < 0 || scancode >= SDL_NUM_SCANCODES)) {
            return false;
        }
        out.type = a[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        out.key.state = a[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
        out.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        // The key code is not in the script: it comes from the keyboard layout in force at
        // playback, so it can differ from the recorded one.
        out.key.keysym.sym = SDL_GetKeyFromScancode(out.key.keysym.scancode);
        return a[1] == "down" || a[1] == "up";
    }
    if (kind == "motion") {
        out.type = SDL_MOUSEMOTION;
        return Whole(a[1], out.motion.x) && Whole(a[2], out.motion.y) && Whole(a[3], out.motion.xrel) &&
               Whole(a[4], out.motion.yrel);
    }
    if (kind == "button") {
        out.type = a[1] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        out.button.state = a[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
        return (a[1] == "down" || a[1] == "up") && Whole(a[2], out.button.button) &&
               Whole(a[3], out.button.x) && Whole(a[4], out.button.y) && Whole(a[5], out.button.clicks);
    }
    if (kind == "wheel") {
        out.type = SDL_MOUSEWHEEL;
        return Whole(a[1], out.wheel.x) && Whole(a[2], out.wheel.y) && Whole(a[3], out.wheel.direction);
    }
    if (kind == "finger") {
        out.type = a[1] == "down" ? SDL_FINGERDOWN : (a[1] == "up" ? SDL_FINGERUP : SDL_FINGERMOTION);
        double x = 0, y = 0, dx = 0, dy = 0;
        // SDL scales touch positions to 0..1 of the window and movements to -1..1. The limit of 2
        // leaves room beyond the edges and still refuses pixel values such as 640.
        const bool ok = (a[1] == "down" || a[1] == "up" || a[1] == "move") &&
                        Whole(a[2], out.tfinger.touchId) && Whole(a[3], out.tfinger.fingerId) &&
                        Number(a[4], x) && Number(a[5], y) && Number(a[6], dx) && Number(a[7], dy) &&
                        std::abs(x) <= 2 && std::abs(y) <= 2 && std::abs(dx) <= 2 && std::abs(dy) <= 2;
        out.tfinger.x = static_cast<float>(x);
        out.tfinger.y = static_cast<float>(y);
        out.tfinger.dx = static_cast<float>(dx);
        out.tfinger.dy = static_cast<float>(dy);
        return ok;
    }
    if (kind == "focus") {
        out.type = SDL_WINDOWEVENT;
        out.window.event = a[1] == "gained" ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        return a[1] == "gained" || a[1] == "lost";
    }
    if (kind == "resized") {
        out.type = SDL_WINDOWEVENT;
        out.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        // Sizes from 1 to 16384 pass on each side; a zero or negative size is refused. The parses
        // come first, so the comparisons see values already read.
        return Whole(a[1], out.window.data1) && Whole(a[2], out.window.data2) && out.window.data1 > 0 &&
               out.window.data2 > 0 && out.window.data1 <= 16384 && out.window.data2 <= 16384;
    }
    return false;
}
