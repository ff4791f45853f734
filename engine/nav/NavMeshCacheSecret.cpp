#include "engine/nav/NavMeshCacheSecret.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace {

// Reads exactly a key from an open file that must be a regular file of the key's size.
std::optional<NavMeshCacheSecret::Bytes> ReadKey(int fd, const std::filesystem::path& file,
                                                 std::string& error) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != static_cast<off_t>(NavMeshCacheSecret::kSize)) {
        error = fmt::format("{} is not a nav mesh cache key (a file of {} bytes)", file.string(),
                            NavMeshCacheSecret::kSize);
        return std::nullopt;
    }
    NavMeshCacheSecret::Bytes key{};
    size_t done = 0;
    while (done < key.size()) {
        const ssize_t got = read(fd, key.data() + done, key.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = fmt::format("{} could not be read", file.string());
            return std::nullopt;
        }
        done += static_cast<size_t>(got);
    }
    return key;
}

std::optional<NavMeshCacheSecret::Bytes> Open(const std::filesystem::path& file, std::string& error) {
    // Non-blocking and not through a link: a FIFO or a link put in its place is not a key.
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = fmt::format("{} could not be opened: {}", file.string(), std::strerror(errno));
        }
        return std::nullopt;
    }
    auto key = ReadKey(fd, file, error);
    close(fd);
    return key;
}

} // namespace

std::optional<NavMeshCacheSecret::Bytes> NavMeshCacheSecret::LoadOrCreate(const std::filesystem::path& file,
                                                                          std::string& error) {
    error.clear();
    if (auto key = Open(file, error); key || !error.empty()) {
        return key;
    }
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    Bytes key{};
    for (size_t done = 0; done < key.size();) {
        const ssize_t got = getrandom(key.data() + done, key.size() - done, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = "no random bytes for a nav mesh cache key";
            return std::nullopt;
        }
        done += static_cast<size_t>(got);
    }
    // Written whole under a name of its own, then linked into place: a second game starting at
    // the same moment either wins the link or reads the key the first one put there.
    const std::filesystem::path temporary = file.string() + fmt::format(".{}.tmp", getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = fmt::format("{} could not be made: {}", file.string(), std::strerror(errno));
        return std::nullopt;
    }
    const bool written =
        write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(temporary.c_str(), file.c_str()) == 0;
    const int linkError = errno;
    unlink(temporary.c_str());
    if (linked) {
        return key;
    }
    if (written && linkError == EEXIST) {
        auto theirs = Open(file, error);
        if (!theirs && error.empty()) {
            error = fmt::format("{} went away as it was read", file.string());
        }
        return theirs;
    }
    error = fmt::format("{} could not be made: {}", file.string(),
                        written ? std::strerror(linkError) : "the write failed");
    return std::nullopt;
}

} // namespace engine
