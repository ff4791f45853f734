#pragma once
// Where the tests find the checkout (assets, scripts) and the build (the game, the tools).
//
// Only TestPaths.cpp is compiled with these folders in its command line: every other test file
// compiles to the same bytes in any clone, so a fresh checkout hits the compiler cache.

#include <filesystem>

namespace paperchase::test {

// The checkout's root; $PAPERCHASE_SOURCE_DIR when set.
std::filesystem::path SourceDir();
// The build directory the tests were built in; $PAPERCHASE_BINARY_DIR when set.
std::filesystem::path BinaryDir();

} // namespace paperchase::test
