/*
 * Gathers the engine's clock, active scene and log lines once per frame and writes them, with the
 * registered trace fields, as one line of JSON. WriteFrame needs a successful Open first. Every
 * write and the final close report through Check, whose stored error stays set, so one failure
 * makes all later results false.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

TraceWriter::~TraceWriter() {
    Close();
}

bool TraceWriter::Check(bool ok) {
    // The first failure's reason is kept. A stdio call may fail without setting errno, and EIO
    // then stands in so that error_ is not left empty.
    if (!ok && error_.empty()) {
        error_ = std::strerror(errno ? errno : EIO);
    }
    return error_.empty();
}

bool TraceWriter::Close() {
    if (!file_) {
        return error_.empty();
    }
    // Cleared so that Check cannot report a stale errno from an earlier call.
    errno = 0;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    if (ownsFile_) {
        // fclose stands first so that it runs even when the flush failed. Stdout is flushed but
        // left open.
        ok = std::fclose(file_) == 0 && ok;
    }
    file_ = nullptr;
    return Check(ok);
}

bool TraceWriter::Open(const std::string& path) {
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        engine::EngineLog::Error("Could not open the trace file {}: {}", path, std::strerror(errno));
        return false;
    }
    ownsFile_ = true;
    return true;
}

bool TraceWriter::WriteFrame(engine::Engine& engine) {
    const engine::Time& time = engine.GetTime();
    nlohmann::json frame;
    frame["frame"] = time.FrameCount();
    frame["time"] = time.GameTime();
    frame["unscaledTime"] = time.UnscaledTime();
    frame["dt"] = time.DeltaTime();
    frame["unscaledDt"] = time.UnscaledDeltaTime();
    frame["timeScale"] = time.TimeScale();
    const engine::Scene* scene = engine.GetScenes().GetActiveScene();
    frame["scene"] = {{"index", scene ? scene->GetBuildIndex() : -1},
                      {"name", scene ? scene->GetName() : ""}};
    nlohmann::json log = nlohmann::json::array();
    for (const engine::LogLine& line : engine::EngineLog::TakePendingLines()) {
        log.push_back({{"level", engine::LogLevelName(line.level)}, {"text", line.text}});
    }
    frame["log"] = std::move(log);
    engine.GetTrace().Write(frame);
    // Invalid UTF-8 in a name or log text is replaced; by default dump would throw. Indent -1
    // keeps the object on one line.
    const std::string text = frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    errno = 0;
    bool ok =
        std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fputc('\n', file_) != EOF;
    // Stdout is read while the game runs (a pipe): each line goes out as it is done.
    if (ok && file_ == stdout) {
        ok = std::fflush(file_) == 0;
    }
    return Check(ok && !std::ferror(file_));
}
