#pragma once

// Window tests run the game under a virtual X server of their own, started by
// with-virtual-display.sh (see there why not `xvfb-run -a`).

#include <cstdlib>
#include <string>

#include "tests/support/TestPaths.h"

namespace e2e {

// Whether a virtual X server can be started here (Xvfb, from the package xvfb).
inline bool HaveVirtualDisplay() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// The start of a shell command: what follows it runs under a virtual X server whose screen is
// `size` ("WxH") at 24 bits a pixel. Environment assignments go before it.
inline std::string UnderVirtualDisplay(const std::string& size = "1280x720") {
    return (paperchase::test::SourceDir() / "tests/e2e_window/with-virtual-display.sh").string() + " " +
           size + " ";
}

} // namespace e2e

// Skips the calling test where no virtual X server can be started.
#define SKIP_WITHOUT_VIRTUAL_DISPLAY()                                                                       \
    if (!e2e::HaveVirtualDisplay())                                                                          \
    GTEST_SKIP() << "Xvfb is missing (package xvfb); the window test needs a virtual X server"
