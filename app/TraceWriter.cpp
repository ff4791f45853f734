#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

TraceWriter::~TraceWriter() {
    if (file_) {
        std::fflush(file_);
    }
    if (ownsFile_ && file_) {
        std::fclose(file_);
    }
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

void TraceWriter::WriteFrame(engine::Engine& engine) {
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
    const std::string text = frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    if (file_ == stdout) {
        std::fflush(file_);
    }
}
