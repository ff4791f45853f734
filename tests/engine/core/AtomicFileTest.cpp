#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporaryWhenItFails) {
    const fs::path root = fs::temp_directory_path() / ("paperchase-atomic-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string error;

    // Into a folder that is not there yet, then over what was there.
    const fs::path file = root / "cache" / "entry.bin";
    ASSERT_TRUE(engine::WriteFileAtomically(file, "first", error)) << error;
    ASSERT_TRUE(engine::WriteFileAtomically(file, std::string("sec\0ond", 7), error)) << error;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("sec\0ond", 7));

    // A folder where the file should go: refused with its path, nothing left behind, the folder kept.
    const fs::path taken = root / "cache" / "taken";
    fs::create_directories(taken / "inside");
    EXPECT_FALSE(engine::WriteFileAtomically(taken, "x", error));
    EXPECT_NE(error.find(taken.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    // A file where the folder should be.
    EXPECT_FALSE(engine::WriteFileAtomically(file / "below", "x", error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary was left: " << entry.path();
    }
    fs::remove_all(root);
}

} // namespace
