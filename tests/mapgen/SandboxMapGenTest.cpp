// The committed sandbox map against a fresh run of the generator.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// An unreadable file comes back empty, without an error.
std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SandboxMapGenerator, RegeneratesTheCommittedSandbox) {
    // The prefix differs from the one in the chase map test, and the process id separates parallel
    // runs, so no two of them share a directory.
    const fs::path dir = fs::temp_directory_path() / ("paperchase-sandboxgen-" + std::to_string(::getpid()));
    // Removes the directory on every return from the test, including a failed ASSERT, and ignores
    // errors in doing so.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{dir};
    const std::string command = "'" +
                                (paperchase::test::BinaryDir() / "tools/mapgen/paperchase-mapgen").string() +
                                "' '" + dir.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto fresh = Bytes(dir / "sandbox.glb");
    // Without this check, a missing fresh file and a missing committed one would compare as equal.
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(fresh == Bytes(paperchase::test::SourceDir() / "assets/maps/sandbox.glb"))
        << "sandbox.glb differs from a fresh run: regenerate with paperchase-mapgen assets/maps and commit "
           "it";
}

} // namespace
