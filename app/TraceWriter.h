#pragma once

#include <cstdio>
#include <string>

namespace engine {
class Engine;
}

// Writes one JSON object per frame (JSON lines) to a file or stdout: frame, time, unscaledTime,
// dt, timeScale, scene, log, and every field registered in the engine's TraceRegistry.
class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // "-" is stdout. False (with the reason logged) when the file can't be opened.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // False once a write has failed (a full disk, a closed pipe): the trace is incomplete.
    bool WriteFrame(engine::Engine& engine);
    // Flushes and closes; false when anything written was lost. Idempotent.
    bool Close();
    // Why the last write failed ("" while none has).
    const std::string& Error() const { return error_; }

private:
    bool Check(bool ok);

    FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string error_;
};
