#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/PlayerFile.h"

namespace engine {

// A file a player may have put in place, held open: opened without blocking (a FIFO waits for
// no writer) and looked at through the open descriptor, so what is checked is what is read even
// when the path is swapped in between. Lets a caller look at the size and modification time
// before deciding to read (a cache keyed by them) and read later from the same file.
class PlayerFileHandle {
public:
    enum class Problem {
        None,       // an open regular file
        Missing,    // no such file (nor its folder)
        Folder,     // a folder in the file's place
        NotRegular, // a FIFO, a device or a socket: never read
        Unreadable, // cannot be opened or examined; `Error()` says why
    };

    explicit PlayerFileHandle(const std::filesystem::path& file);
    ~PlayerFileHandle();
    PlayerFileHandle(const PlayerFileHandle&) = delete;
    PlayerFileHandle& operator=(const PlayerFileHandle&) = delete;

    Problem GetProblem() const { return problem_; }
    bool IsOpen() const { return problem_ == Problem::None; }
    // "PATH: ..." when there is a problem; empty otherwise.
    const std::string& Error() const { return error_; }
    uint64_t Size() const { return size_; }                // bytes, when open
    int64_t ModifiedNanoseconds() const { return mtime_; } // since the epoch, when open

    // The whole file, at most `maxBytes` (a file that grew past them since it was opened is
    // refused too); a handle with a problem gives its status and error as ReadPlayerFile does.
    PlayerFileRead ReadAll(size_t maxBytes);

private:
    std::string shown_;
    int fd_ = -1;
    Problem problem_ = Problem::Missing;
    std::string error_;
    uint64_t size_ = 0;
    int64_t mtime_ = 0;
};

} // namespace engine
