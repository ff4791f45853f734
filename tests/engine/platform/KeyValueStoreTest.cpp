// The persistent store: values, durability under a killed writer, damaged files, other threads
// and other processes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>

#include "engine/core/EngineLog.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// "k12", "w1-7": built by appending, as GCC 12 at -O3 sees a false overlap (-Werror=restrict) in
// "k" + std::to_string(n).
std::string Key(std::string_view prefix, int64_t n, std::optional<int64_t> m = std::nullopt) {
    std::string key(prefix);
    key.append(std::to_string(n));
    // Tested for presence, not for zero: Key("w", 1, 0) must give "w1-0", not "w1".
    if (m) {
        key.append("-").append(std::to_string(*m));
    }
    return key;
}

// Gives each test its own folder, named after the process id, suite and test, so runs side by side
// do not meet. The constructor only clears the path; the folder appears when a test calls
// WriteFile or opens a store there.
struct StoreDir : ::testing::Test {
    fs::path dir;
    fs::path file;
    StoreDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("paperchase-store-" + std::to_string(getpid()) + "-" +
                                           info->test_suite_name() + "-" + info->name());
        // A folder left by an earlier process with the same id would otherwise be opened as an
        // existing store.
        fs::remove_all(dir);
        file = dir / "store.sqlite";
    }
    ~StoreDir() override {
        // The error-code overloads keep a failed clean-up from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ignored; // a test made it read-only
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes can be read by the
        // time this returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Lists the stores that were set aside. The extension counts from the last dot, so a log moved
    // along with its store, ending in ".sqlite-wal", is not taken for a second one. The folder
    // must exist, as the iterator throws otherwise.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().starts_with("store.sqlite.corrupt-") &&
                entry.path().extension() != ".sqlite-wal") {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(StoreDir, ValuesRoundTripAndSurviveReopening) {
    const std::pair<std::string, int32_t> values[] = {
        {"Money", 1200},
        {"BuyWeapon", 1},
        {"", 7},                                       // an empty key is a key
        {"it's \"quoted\"; DROP TABLE store; --", -5}, // text, never SQL
        {"金币", std::numeric_limits<int32_t>::max()},
        {std::string("nul\0inside", 10), std::numeric_limits<int32_t>::min()},
    };
    {
        // This store is destroyed at the end of the block, so what the second one returns has come
        // from the file and not from memory.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_FALSE(store.IsInMemory());
        for (const auto& [key, value] : values) {
            EXPECT_FALSE(store.HasKey(key));
            // -99 is none of the values above, so getting it back shows that the default was used.
            EXPECT_EQ(store.GetInt(key, -99), -99);
            EXPECT_TRUE(store.SetInt(key, value));
        }
        EXPECT_TRUE(store.SetInt("Money", 1300)); // overwrite
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key), key == "Money" ? 1300 : value) << key;
    }
    EXPECT_FALSE(store.HasKey("nul")); // the whole key counts, not up to the NUL
    EXPECT_TRUE(store.DeleteKey("Money"));
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money"), 0);
}

TEST_F(StoreDir, UsesAWriteAheadLogWithFullSync) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_TRUE(store.SetInt("Money", 1));
    // The journal mode is recorded in the file itself, so a plain second connection sees the mode
    // the store chose.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    // The text belongs to the statement, so it is compared before this call; the connection cannot
    // close while a statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A writer process is killed at a random moment, again and again; every write that returned
// must be in the file, and the file must open as a store.
TEST_F(StoreDir, EveryWriteThatReturnedSurvivesSigkill) {
    // A fixed seed gives the same kill points on every run; where in a write the signal lands
    // still varies.
    std::mt19937 random(12345);
    // Each round starts above everything found in the file so far. Values therefore only grow, and
    // "at least this value" is enough to tell that a write was not lost.
    int64_t nextValue = 0;
    for (int round = 0; round < 6; ++round) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With the parent's copy the only reading end, a writer whose parent has died is
            // stopped at its next acknowledgement instead of running on forever.
            close(acks[0]);
            engine::EngineLog::SetConsoleEnabled(false);
            KeyValueStore store;
            if (!store.Open(file)) {
                // _exit skips the exit handlers and the buffered output that the child copied from
                // the test runner.
                _exit(3);
            }
            for (int64_t value = nextValue;; ++value) {
                // 500 keys are used in turn: value 1234 goes to "k234", replacing 734.
                if (!store.SetInt(Key("k", value % 500), static_cast<int32_t>(value))) {
                    _exit(4);
                }
                // Sent only after SetInt returned true, so a value in the pipe is a promise that
                // the file must keep.
                if (write(acks[1], &value, sizeof value) != sizeof value) {
                    _exit(5);
                }
            }
        }
        // Needed for the draining loop below: while the parent held a writing end itself, read
        // would never report the end of the pipe and the test would hang.
        close(acks[1]);
        const int killAfter = std::uniform_int_distribution<int>(50, 700)(random);
        int64_t lastAcked = -1;
        for (int i = 0; i < killAfter; ++i) {
            int64_t value = 0;
            ASSERT_EQ(read(acks[0], &value, sizeof value), static_cast<ssize_t>(sizeof value))
                << "writer died";
            lastAcked = value;
        }
        kill(child, SIGKILL);
        // Writes acknowledged while the kill was on its way also count.
        for (int64_t value = 0; read(acks[0], &value, sizeof value) == sizeof value;) {
            lastAcked = value;
        }
        close(acks[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // The writer must have died by the signal. An exit code of 3, 4 or 5 would mean that it
        // gave up on its own.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        engine::LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file)) << "round " << round;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        // Every key holds the latest write to it that returned (or a later one that made it too).
        int32_t last = -1;
        for (int key = 0; key < 500; ++key) {
            last = std::max(last, store.GetInt(Key("k", key), -1));
        }
        ASSERT_GE(last, lastAcked) << "round " << round;
        // Only the newest 500 acknowledged values can still be in place, one for each key. With
        // nextValue 300 and lastAcked 1234 the loop runs from 735 to 1234. If 1235 was also
        // written but not acknowledged, "k235" holds it instead of 735, which is why the check is
        // "at least".
        for (int64_t value = std::max<int64_t>(nextValue, lastAcked - 499); value <= lastAcked; ++value) {
            ASSERT_GE(store.GetInt(Key("k", value % 500), -1), value) << "round " << round;
        }
        // Counted from what the file holds, not from lastAcked, as a write may have landed just
        // before the kill without its acknowledgement.
        nextValue = last + 1;
    }
}

TEST_F(StoreDir, DamagedOrForeignFileIsMovedAsideAndANewStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage", [&](const fs::path& p) { WriteFile(p, std::string(3000, 'x')); }},
        {"a picture", [&](const fs::path& p) { WriteFile(p, "\x89PNG\r\n\x1a\n" + std::string(600, '\0')); }},
        {"another program's database",
         [](const fs::path& p) {
             // A valid SQLite database, so only its contents can tell that it is not a store.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('keep me')", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a store with a damaged page",
         [](const fs::path& p) {
             {
                 // Opening a store first creates the table that the inserts go into. Both
                 // connections are closed before the damage is done, and the last one to close
                 // copies the write-ahead log into the main file, so the rows are there to be hit.
                 KeyValueStore store;
                 store.Open(p);
                 sqlite3* db = nullptr; // bulk, in one transaction
                 sqlite3_open(p.c_str(), &db);
                 sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                 for (int i = 0; i < 2000; ++i) {
                     const std::string sql = "INSERT INTO store VALUES('key" + std::to_string(i) + "', 1)";
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                 }
                 sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
             }
             // Both in and out are needed: opening for output alone would empty the file.
             std::fstream bytes(p, std::ios::binary | std::ios::in | std::ios::out);
             // Starts at byte 20580 and covers 3000 bytes, which stays inside the sixth block of
             // 4096 (20480 to 24575).
             bytes.seekp(4096 * 5 + 100); // inside a page of the table
             bytes << std::string(3000, '\xff');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file set aside by the case before, as exactly one is expected below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(dir / "skin.png", "the player's own file");
        c.make(file);
        // Taken before Open, which moves this file away and puts a new one under its name.
        const uintmax_t size = fs::file_size(file);

        engine::LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Contains("moved aside"));
        EXPECT_TRUE(log.Contains(file.string()));
        const auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), size); // kept as it was, for whoever wants it
        EXPECT_TRUE(fs::exists(dir / "skin.png"));
        // The damaged store did hold "key5"; the new one must start without it.
        EXPECT_FALSE(store.HasKey("key5"));
        EXPECT_TRUE(store.SetInt("Money", 10));
        EXPECT_EQ(store.GetInt("Money"), 10);
    }
}

TEST_F(StoreDir, UnusableLocationFallsBackToMemoryAndSaysSo) {
    // A regular file in the path stops the folder from being created even for root, which
    // permission bits would not.
    WriteFile(dir / "blocker", "a file where a directory should be");
    engine::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(dir / "blocker" / "store.sqlite"));
    EXPECT_TRUE(log.Contains("cannot be used"));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_TRUE(store.SetInt("Money", 3));
    EXPECT_EQ(store.GetInt("Money"), 3);
}

TEST_F(StoreDir, WritesFromAnotherThreadAreRefused) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    engine::EngineLog::SetConsoleEnabled(false);
    // Starts as true, so only a refusal by the store can make it false. The join makes the result
    // visible here before it is read.
    bool written = true;
    std::thread([&] { written = store.SetInt("Money", 5); }).join();
    engine::EngineLog::SetConsoleEnabled(true);
    EXPECT_FALSE(written);
    EXPECT_FALSE(store.HasKey("Money"));
}

// Two game instances on one data directory, writing at the same time.
TEST_F(StoreDir, ConcurrentInstancesShareTheFileWithoutLoss) {
    constexpr int kWriters = 3;
    constexpr int kWrites = 200;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // The parent has no store open while it forks, as an SQLite connection must not be carried
        // into a child process.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::EngineLog::SetConsoleEnabled(false);
            KeyValueStore store;
            if (!store.Open(file)) {
                _exit(3);
            }
            // A write that meets another's lock for longer than a frame may wait is kept and
            // written with a later one; none may be lost.
            for (int i = 0; i < kWrites; ++i) {
                store.SetInt(Key("w", w, i), i);
            }
            // _exit runs no destructors, so writes still waiting must go out through Flush here;
            // the exit code tells the parent whether they did.
            _exit(store.Flush(10000) ? 0 : 4);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kWrites; ++i) {
            // Each writer has keys of its own, such as "w1-7", so another's write cannot hide a
            // lost one. The default of -1 keeps a missing key apart from the stored 0.
            ASSERT_EQ(store.GetInt(Key("w", w, i), -1), i);
        }
    }
    // Meeting another's lock must not be mistaken for a damaged file.
    EXPECT_TRUE(MovedAside().empty());
}

// Another program's connection to the store file (in this process: SQLite's locks work
// between connections as between processes).
struct OtherConnection {
    // Owns the connection. Closing it rolls back a transaction that is still open and so releases
    // its locks. Exec returns SQLite's result code, for the tests to check that a lock was really
    // taken.
    sqlite3* db = nullptr;
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    ~OtherConnection() { sqlite3_close(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

TEST_F(StoreDir, AnotherWriterDelaysWritesButNothingIsLostOrHeldUp) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.SetInt("Money", 500));
    }
    OtherConnection other(file);
    // Takes the write lock at once rather than at the first write. With a write-ahead log others
    // can still read, so the store below opens and finds 500.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log.Contains("locked by another process")); // at once, not at the first write
    EXPECT_TRUE(store.CanSave());
    EXPECT_EQ(store.GetInt("Money"), 500);
    EXPECT_FALSE(store.SetInt("Money", 600)); // not in the file yet...
    EXPECT_FALSE(store.DeleteKey("Money"));
    EXPECT_FALSE(store.SetInt("Money", 650));
    EXPECT_EQ(store.GetInt("Money"), 650); // ...but the game goes on with it
    EXPECT_TRUE(store.HasKey("Money"));
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    EXPECT_TRUE(store.SetInt("BuyFly", 1)); // the kept value goes first
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store.SetInt("BuyWeapon", 1));
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    store.Close(); // writes what is left
    // Everything reached the file in the end, so there is nothing to tell the player.
    EXPECT_EQ(store.TakeSaveNotice(), "");

    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("Money"), 650);
    EXPECT_EQ(store.GetInt("BuyFly"), 1);
    EXPECT_EQ(store.GetInt("BuyWeapon"), 1);
}

TEST_F(StoreDir, AFileLockedAgainstReadingIsLeftAloneAndTheSessionGoesOnInMemory) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.SetInt("Money", 500));
    }
    {
        // Declared before the store and so destroyed after it: the lock outlasts the store's whole
        // life, its destructor included.
        OtherConnection other(file);
        // With a write-ahead log BEGIN EXCLUSIVE alone still lets others read; the exclusive
        // locking mode is what shuts them out.
        ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"), SQLITE_OK);
        engine::LogCapture log;
        KeyValueStore store;
        store.lockWaitMs = 0; // the wait itself is not what is tested
        EXPECT_FALSE(store.Open(file));
        EXPECT_TRUE(log.Contains("still locked by another process"));
        EXPECT_TRUE(store.IsInMemory());
        EXPECT_FALSE(store.CanSave());
        EXPECT_NE(store.TakeSaveNotice().find("cannot be saved"), std::string::npos);
        EXPECT_EQ(store.TakeSaveNotice(), ""); // once
        // Succeeds although CanSave is false: memory is now the whole store, and the write did
        // reach it.
        EXPECT_TRUE(store.SetInt("Money", 3));
        EXPECT_EQ(store.GetInt("Money"), 3);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    // Still 500: the 3 set during the locked session never reached the file.
    EXPECT_EQ(store.GetInt("Money"), 500);
}

// Runs `body` without the right to write what the test made: as an unprivileged user when the
// tests run as root (root may write anything), else as we are. Failures inside count.
void AsUnprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::EngineLog::SetConsoleEnabled(false);
        // The group goes first, since after setuid the process no longer has the right to change
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        body();
        // Failures are recorded in the child's copy of the test state, so the exit code has to
        // carry them to the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(StoreDir, AReadOnlyFileOrFolderShowsStoredValuesAndKeepsTheSessionsInMemory) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        fs::remove_all(dir);
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(file));
            ASSERT_TRUE(store.SetInt("Money", 700));
            ASSERT_TRUE(store.SetInt("BuyWeapon", 1));
        }
        if (folder) {
            // The folder loses its write permission, so SQLite cannot create its log files beside
            // the store, whatever the file's own permissions allow.
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        } else {
            // The folder is opened to everyone, so that the file's own permissions are the only
            // obstacle.
            fs::permissions(dir, fs::perms::all);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        AsUnprivileged([&] {
            engine::LogCapture log;
            KeyValueStore store;
            EXPECT_FALSE(store.Open(file));
            EXPECT_TRUE(log.Contains("can only be read")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
            EXPECT_FALSE(store.CanSave());
            EXPECT_EQ(store.GetInt("Money"), 700);
            EXPECT_EQ(store.GetInt("BuyWeapon"), 1);
            // False says that the file was not changed; the reads below still see 800, and the
            // deleted key stays hidden although the file holds it.
            EXPECT_FALSE(store.SetInt("Money", 800));
            EXPECT_FALSE(store.DeleteKey("BuyWeapon"));
            EXPECT_EQ(store.GetInt("Money"), 800);
            EXPECT_FALSE(store.HasKey("BuyWeapon"));
            EXPECT_EQ(store.GetInt("BuyWeapon", 9), 9);
            const size_t warnings = log.Count(engine::LogLevel::Warning);
            EXPECT_NE(store.TakeSaveNotice().find("cannot be saved"), std::string::npos);
            EXPECT_EQ(store.TakeSaveNotice(), "");
            store.SetInt("BuyFly", 1);
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings); // told once
        });
        // Gives the rights back, so that the store below can open for writing and the next pass
        // can remove the folder.
        fs::permissions(dir, fs::perms::all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("Money"), 700); // the file as it was
        EXPECT_EQ(store.GetInt("BuyWeapon"), 1);
        EXPECT_TRUE(MovedAside().empty());
    }
}

// Memory is asked for here, not fallen back to, so a write counts as done: the default of 4 gives
// way to the stored 1.
TEST(InMemoryStore, WorksWithoutAFile) {
    KeyValueStore store;
    store.OpenInMemory();
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_EQ(store.GetInt("BuyFly", 4), 4);
    EXPECT_TRUE(store.SetInt("BuyFly", 1));
    EXPECT_EQ(store.GetInt("BuyFly", 4), 1);
}

} // namespace
