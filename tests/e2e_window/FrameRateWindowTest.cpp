// The window's frame-rate cap: on by default, set or turned off from the command line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/RunGame.h"
#include "tests/e2e_window/VirtualDisplay.h"

namespace {

TEST(FrameRateWindow, AWindowIsCappedUnlessToldOtherwise) {
    SKIP_WITHOUT_VIRTUAL_DISPLAY();
    const e2e::ScopedTempDir temp("frame-rate");
    const std::filesystem::path& dir = temp.path();
    const struct {
        const char* arguments;
        const char* logged;
    } cases[] = {
        // The virtual display gives no refresh rate; a real one may, and is then followed.
        {"", "Frame rate: capped at "},
        {"--vsync off", "Frame rate: capped at "},
        {"--max-fps 30", "Frame rate: capped at 30 a second (--max-fps)"},
        {"--max-fps 59.94", "Frame rate: capped at 59.94 a second"},
        {"--max-fps 0", "Frame rate: not capped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto trace = dir / "trace.jsonl";
        const auto run =
            e2e::RunShell(e2e::UnderVirtualDisplay() + (e2e::BinaryDir() / "paperchase").string() +
                          " --scene frametest --frames 3 --window 320x180 --data-dir " + dir.string() +
                          " --trace " + trace.string() + " " + c.arguments + " 2>&1");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        std::ifstream in(trace);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.logged), std::string::npos) << text.substr(0, 2000);
    }
}

} // namespace
