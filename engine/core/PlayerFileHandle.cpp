/*
 * Opens a path once and answers from that one descriptor ever after. The constructor sorts the
 * result into a problem kind and, for a regular file, records size and modification time. ReadAll
 * turns a recorded problem into its own result, and otherwise reads through the same descriptor.
 * The destructor closes it.
 */
#include "engine/core/PlayerFileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

PlayerFileHandle::PlayerFileHandle(const std::filesystem::path& file) : shown_(file.string()) {
    auto fail = [&](Problem problem, const std::string& what) {
        problem_ = problem;
        error_ = fmt::format("{}: {}", shown_, what);
    };
    // Not blocking: opening a FIFO for reading would wait for a writer.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        const int code = errno;
        // ENOENT is kept apart because ReadAll reports a missing file with no error text, while
        // other open failures become Failed.
        if (code == ENOENT) {
            problem_ = Problem::Missing;
            error_ = fmt::format("{}: not there", shown_);
            return;
        }
        fail(Problem::Unreadable, fmt::format("cannot be opened: {}", std::strerror(code)));
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        fail(Problem::Unreadable, fmt::format("cannot be examined: {}", std::strerror(errno)));
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        fail(Problem::Folder, "is a folder, not a file");
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        fail(Problem::NotRegular, "is not a regular file (a FIFO, a device or a socket); it is not read");
        return;
    }
    // The field starts as Missing, so None is set only once every check above has passed.
    problem_ = Problem::None;
    size_ = static_cast<uint64_t>(info.st_size);
    // Seconds and nanoseconds are joined in one integer: 2 s and 5 ns give 2,000,000,005.
    mtime_ = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

PlayerFileHandle::~PlayerFileHandle() {
    // A folder or a FIFO that was opened and then refused still holds a descriptor, so this tests
    // the descriptor and not the problem.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

PlayerFileRead PlayerFileHandle::ReadAll(size_t maxBytes) {
    PlayerFileRead result;
    const auto fail = [&](const std::string& what) {
        result.status = PlayerFileRead::Status::Failed;
        result.error = fmt::format("{}: {}", shown_, what);
        result.text.clear();
        return result;
    };
    if (problem_ == Problem::Missing) {
        return result;
    }
    if (problem_ != Problem::None) {
        result.status = PlayerFileRead::Status::Failed;
        result.error = error_;
        return result;
    }
    if (size_ > maxBytes) {
        return fail(fmt::format("is larger than {} bytes", maxBytes));
    }
    // Rewinding lets ReadAll be called again on the same handle.
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        return fail(fmt::format("cannot be read: {}", std::strerror(errno)));
    }
    // One byte more than allowed tells a file that grew past the limit since fstat.
    result.text.resize(std::min(static_cast<size_t>(size_), maxBytes) + 1);
    size_t done = 0;
    // A read may return less than asked, so this goes on until end of file or a full buffer. With
    // a limit of 100 and a recorded size of 10, the buffer starts at 11 and, if the file keeps
    // growing, goes to 22, 44, 88 and 101. Filling 101 proves the file too large.
    while (done < result.text.size()) {
        const ssize_t n = ::read(fd_, result.text.data() + done, result.text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(fmt::format("cannot be read: {}", std::strerror(errno)));
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
        if (done == result.text.size() && result.text.size() <= maxBytes) {
            result.text.resize(std::min(result.text.size() * 2, maxBytes + 1));
        }
    }
    if (done > maxBytes) {
        return fail(fmt::format("is larger than {} bytes", maxBytes));
    }
    // Drops the spare byte, and the tail when the file shrank after it was opened.
    result.text.resize(done);
    result.status = PlayerFileRead::Status::Read;
    return result;
}

} // namespace engine
