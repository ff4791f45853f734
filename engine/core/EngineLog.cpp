/*
 * Sends each line to spdlog's console logger unless that is switched off, to the file logger once
 * one is set, and to the registered listeners, then queues it until a take or a discard empties
 * the queue. Everything hangs on one shared state that the first call creates. Write is the single
 * way in; taking and discarding also move the count of lines that did not fit to where
 * DroppedAtLastTake reads it. LogCapture is an ordinary listener that lives as long as its object.
 */
#include "engine/core/EngineLog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogLine> pending;
    size_t droppedPending = 0; // lines past the cap since the last take
    size_t droppedAtTake = 0;  // what the last take left out
    std::vector<std::pair<int, EngineLog::Listener>> listeners;
    int nextToken = 1;
    bool consoleEnabled = true;

    LogState() {
        console = spdlog::stderr_color_st("paperchase");
        console->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
        console->set_level(spdlog::level::info);
    }
};

// Built on first use, so code that logs during static initialisation already finds a working
// console logger.
LogState& State() {
    static LogState state;
    return state;
}

// Exception shares err with Error, while Assertion maps to critical, which spdlog ranks above err.
// A console level of Error therefore still prints assertions, but a console level of Assertion
// hides errors and exceptions.
spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
    case LogLevel::Exception:
        return spdlog::level::err;
    case LogLevel::Assertion:
        return spdlog::level::critical;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Info:
        return spdlog::level::info;
    }
    return spdlog::level::info;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return "error";
    case LogLevel::Assertion:
        return "assertion";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Info:
        return "info";
    case LogLevel::Exception:
        return "exception";
    }
    return "info";
}

void EngineLog::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.consoleEnabled) {
        // The text goes in as an argument, not as the format, so braces inside a message are
        // printed as they are.
        state.console->log(ToSpdlog(level), "{}", text);
    }
    if (state.file) {
        state.file->log(ToSpdlog(level), "{}", text);
    }
    LogLine line{level, std::string(text)};
    // Listeners may remove themselves while being called: walk a copy.
    if (!state.listeners.empty()) {
        auto listeners = state.listeners;
        for (auto& [token, listener] : listeners) {
            listener(line);
        }
    }
    // Bounded, also when nobody takes the lines: the first lines of a flood say what started
    // it, so those are kept and the rest only counted.
    if (state.pending.size() >= kMaxPendingLines) {
        // With 4100 lines between two takes, the first 4096 are kept and this reaches 4.
        ++state.droppedPending;
        return;
    }
    state.pending.push_back(std::move(line));
}

std::vector<LogLine> EngineLog::TakePendingLines() {
    LogState& state = State();
    // Moves the count over and restarts it at zero, so the number stays readable until the next
    // take or discard.
    state.droppedAtTake = std::exchange(state.droppedPending, 0);
    return std::exchange(state.pending, {});
}

size_t EngineLog::DroppedAtLastTake() {
    return State().droppedAtTake;
}

void EngineLog::DiscardPendingLines() {
    LogState& state = State();
    state.pending.clear();
    state.droppedAtTake = std::exchange(state.droppedPending, 0);
}

bool EngineLog::SetLogFile(const std::string& path) {
    try {
        // The factory throws before the assignment happens, so after a failure the previous file
        // logger, if there was one, stays in use.
        State().file = spdlog::basic_logger_st("paperchase-file", path);
        State().file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
        // Less severe lines may sit in the buffer until a warning or worse pushes them out.
        State().file->flush_on(spdlog::level::warn);
        return true;
    } catch (const spdlog::spdlog_ex& error) {
        Warning("Could not open the log file {}: {}", path, error.what());
        return false;
    }
}

void EngineLog::SetConsoleLevel(LogLevel quietest) {
    State().console->set_level(quietest == LogLevel::Info ? spdlog::level::info : ToSpdlog(quietest));
}

void EngineLog::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

int EngineLog::AddListener(Listener listener) {
    LogState& state = State();
    state.listeners.emplace_back(state.nextToken, std::move(listener));
    // Returns the token just stored and then advances: the first listener gets 1, the second 2,
    // and a removed listener's token is not handed out again.
    return state.nextToken++;
}

void EngineLog::RemoveListener(int token) {
    auto& listeners = State().listeners;
    // A token that is not in the list removes nothing.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [token](const auto& entry) { return entry.first == token; }),
                    listeners.end());
}

// The listener holds this object's address, which is why captures can't be copied. lines_ is
// declared before token_, so it exists before the listener is registered.
LogCapture::LogCapture()
    : token_(EngineLog::AddListener([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() {
    EngineLog::RemoveListener(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    // A case-sensitive substring search within single lines; text spread over two lines is not
    // found.
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

// Matches the exact level: Exception lines are not counted under Error, although both print as
// err.
size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [level](const LogLine& line) { return line.level == level; }));
}

} // namespace engine
