#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

// The engine's log levels, numbered as the game's log router expects.
enum class LogLevel { Error = 0, Assertion = 1, Warning = 2, Info = 3, Exception = 4 };

const char* LogLevelName(LogLevel level); // "error", "assertion", "warning", "info", "exception"

struct LogLine {
    LogLevel level;
    std::string text;
};

// The process-wide engine log. Lines go to the console (and a file once one is set) through
// spdlog, and are kept until the frame runner takes them for the trace. Frame thread only.
class EngineLog {
public:
    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Error(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A> static void Warning(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A> static void Info(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A> static void Exception(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Exception, fmt::format(format, std::forward<A>(args)...));
    }

    // Lines written since the last call, oldest first; the trace takes them once per frame.
    // At most kMaxPendingLines are kept between takes (the first ones); later lines still go to
    // the console, the file and the listeners, and are counted.
    static constexpr size_t kMaxPendingLines = 4096;
    static std::vector<LogLine> TakePendingLines();
    // How many lines the last take (or discard) left out; the trace's "logDropped".
    static size_t DroppedAtLastTake();
    static void DiscardPendingLines();
    // Also write to this file (the state directory's log). Returns false when it can't be opened.
    static bool SetLogFile(const std::string& path);
    // Lines below this level of importance are not printed to the console (they are still kept).
    static void SetConsoleLevel(LogLevel quietest);
    static void SetConsoleEnabled(bool enabled);

    using Listener = std::function<void(const LogLine&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

// Collects every line logged while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int token_;
};

} // namespace engine
