/*
 * Looks up each test folder on every call, preferring the environment variable to the compiled-in
 * macro of the same name.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>

namespace paperchase::test {

namespace {

std::filesystem::path FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the fallback is used.
    return value && *value ? value : fallback;
}

} // namespace

std::filesystem::path SourceDir() {
    return FromEnvironment("PAPERCHASE_SOURCE_DIR", PAPERCHASE_SOURCE_DIR);
}

std::filesystem::path BinaryDir() {
    return FromEnvironment("PAPERCHASE_BINARY_DIR", PAPERCHASE_BINARY_DIR);
}

} // namespace paperchase::test
