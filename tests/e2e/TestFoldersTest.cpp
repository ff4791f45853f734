// The folders end-to-end tests make in the temporary directory go away with the test process,
// whether its test passed, failed or the process was killed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/RunGame.h"

namespace {

namespace fs = std::filesystem;

// Set in the test process this test starts: how that process's test ends, and where it says
// which folder it made.
constexpr const char* kEndEnv = "PAPERCHASE_TEST_FOLDERS_END";
constexpr const char* kReportEnv = "PAPERCHASE_TEST_FOLDERS_REPORT";

TEST(TestFolders, GoWithTheTestProcessThatMadeThemPassedFailedOrKilled) {
    if (const char* end = std::getenv(kEndEnv)) {
        // The started process: make a folder with a file in it, say where, and end as asked.
        const fs::path dir = e2e::TempDir("data");
        std::ofstream(dir / "store.sqlite") << "values";
        std::ofstream(std::getenv(kReportEnv)) << dir.string();
        if (std::string(end) == "kill") {
            ::raise(SIGKILL);
        }
        if (std::string(end) == "fail") {
            ADD_FAILURE() << "failing on purpose";
        }
        return;
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path report = e2e::TempDir("reports") / "made.txt";
    for (const std::string end : {"pass", "fail", "kill"}) {
        SCOPED_TRACE(end);
        fs::remove(report);
        const auto run =
            e2e::RunShell(std::string(kEndEnv) + "=" + end + " " + kReportEnv + "=" + report.string() + " " +
                          self.string() +
                          " --gtest_filter=TestFolders.GoWithTheTestProcessThatMadeThemPassedFailedOrKilled"
                          " >/dev/null 2>&1");
        std::ifstream in(report);
        const fs::path made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(made.empty()) << "the started test said nothing";
        if (end == "kill") {
            EXPECT_NE(run.exitCode, 0);
        } else {
            EXPECT_EQ(run.exitCode, end == "pass" ? 0 : 1);
        }
        const fs::path itsRoot = made.parent_path();
        EXPECT_NE(itsRoot, e2e::TempRoot::Path());
        if (end == "kill") {
            EXPECT_TRUE(fs::exists(made)) << "a killed process cannot clean up";
            e2e::TempRoot::RemoveOrphans(); // what the next test process does first
        }
        EXPECT_FALSE(fs::exists(itsRoot)) << itsRoot;
    }
    EXPECT_TRUE(fs::exists(e2e::TempRoot::Path())) << "ours stays while we run";
}

} // namespace
