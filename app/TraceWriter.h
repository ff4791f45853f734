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
    void WriteFrame(engine::Engine& engine);

private:
    FILE* file_ = nullptr;
    bool ownsFile_ = false;
};
