#pragma once

// Runs the built game as a child process and collects what it printed, for end-to-end tests.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    const char* dir = std::getenv("PAPERCHASE_BINARY_DIR");
    return dir ? dir : PAPERCHASE_BINARY_DIR;
}

inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("paperchase-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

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
    const auto errFile =
        std::filesystem::temp_directory_path() / ("paperchase-e2e-err-" + std::to_string(::getpid()));
    RunResult result =
        RunShell((BinaryDir() / "paperchase").string() + " " + arguments + " 2>" + errFile.string());
    std::ifstream err(errFile);
    result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return result;
}

} // namespace e2e
