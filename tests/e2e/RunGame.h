#pragma once

// Runs the built game as a child process and collects what it printed, for end-to-end tests.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tests/support/TestPaths.h"
#include <nlohmann/json.hpp>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> traceLines() const {
        std::vector<nlohmann::json> lines;
        size_t start = 0;
        while (start < out.size()) {
            const size_t end = out.find('\n', start);
            const std::string line =
                out.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) {
                lines.push_back(nlohmann::json::parse(line));
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return lines;
    }
};

inline std::filesystem::path BinaryDir() {
    return paperchase::test::BinaryDir();
}

// One folder per test process ("paperchase-e2e-<pid>" in the temp directory) holds every folder
// and file the process's tests make; it is removed when the process ends, after a failed test as
// well as a passed one. A process that was killed cannot clean up: the next one removes the
// folders of processes that no longer exist.
class TempRoot {
public:
    static const std::filesystem::path& Path() {
        static TempRoot root;
        return root.path_;
    }
    ~TempRoot() {
        // A forked child that exits normally runs this too: the folder is its parent's.
        if (::getpid() == owner_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    // Removes the folders of test processes that have ended.
    static void RemoveOrphans() {
        std::error_code error;
        const auto temp = std::filesystem::temp_directory_path(error);
        for (std::filesystem::directory_iterator it(temp, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.starts_with(kPrefix)) {
                continue;
            }
            const std::string pid = name.substr(kPrefix.size());
            if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) {
                continue; // not one of ours
            }
            if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                std::filesystem::remove_all(it->path(), ignored);
            }
        }
    }

private:
    static constexpr std::string_view kPrefix = "paperchase-e2e-";

    TempRoot() : owner_(::getpid()) {
        RemoveOrphans();
        std::error_code ignored;
        path_ =
            std::filesystem::temp_directory_path(ignored) / (std::string(kPrefix) + std::to_string(owner_));
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_, ignored);
    }

    pid_t owner_;
    std::filesystem::path path_;
};

// A fresh, empty folder `name` that lasts until the test process ends (see TempRoot).
inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = TempRoot::Path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A TempDir removed again when this goes out of scope, pass or fail, so a long test process
// does not keep the folders of every case it ran.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& name) : path_(TempDir(name)) {}
    ~ScopedTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a shell command and collects its standard output and exit code.
inline RunResult RunShell(const std::string& command) {
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The game with `arguments` appended as they are (quote them yourself); stderr kept apart.
inline RunResult RunGame(const std::string& arguments) {
    const auto errFile = TempRoot::Path() / "stderr.txt";
    RunResult result =
        RunShell((BinaryDir() / "paperchase").string() + " " + arguments + " 2>" + errFile.string());
    std::ifstream err(errFile);
    result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return result;
}

} // namespace e2e
