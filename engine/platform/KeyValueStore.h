#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent integer store (coins, purchases) in one SQLite file.
//
// Durability: a SetInt that returns true is committed, in WAL mode with synchronous=FULL, which
// syncs the write-ahead log on each commit: it survives a killed process and a power cut.
// (NORMAL would survive only the former.) Several game instances may share the file: SQLite's
// locks serialise them.
//
// The frame loop never waits long for the file. A write that finds the file locked by another
// process gives up after kBusyTimeoutMs; its value is kept in memory (reads see it) and written
// with the next write, or at Close. A file whose lock is still held after lockWaitMs at Open is
// not used: the session goes on in memory.
//
// A file or folder that can only be read is opened read-only, so stored purchases stay visible;
// the session's writes are kept in memory. Either way CanSave() turns false and a notice for the
// player waits in TakeSaveNotice(); a warning is logged at once.
//
// A file that is not a store of ours, or is damaged, is moved aside next to itself (name +
// ".corrupt-<UTC time>") with an error in the log, and a new empty store is started.
//
// Writes only from the thread that opened the store (the frame thread); others are refused.
class KeyValueStore {
public:
    // Longest wait of one write for another process's lock, milliseconds.
    static constexpr int kBusyTimeoutMs = 100;
    // Default of lockWaitMs: how long Open waits for a file that another process keeps locked.
    static constexpr int kLockWaitMs = 2000;
    // How long Close waits to write values still kept in memory, milliseconds.
    static constexpr int kCloseWaitMs = 2000;

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int lockWaitMs = kLockWaitMs;

    // Opens or creates the store at `file` (its directory is created). False (logged) when the
    // session cannot save to the file: it went on read-only or in memory.
    bool Open(const std::filesystem::path& file);
    // A store that lasts as long as this object (tests, and the fallback).
    void OpenInMemory();
    // Writes what is still kept in memory (waiting up to kCloseWaitMs), then closes.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // No file at all behind the values (OpenInMemory, or a file that could not be opened).
    bool IsInMemory() const { return path_.empty(); }
    const std::filesystem::path& GetPath() const { return path_; }
    // True while writes reach the file (a lock of another process only delays them).
    bool CanSave() const { return mode_ == Mode::File; }
    // The player's one notice that progress cannot be saved: its text the first time after a
    // fallback, "" after that and while saving works.
    std::string TakeSaveNotice();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    // False (and logged) when the write did not reach the file; the value is kept all the same.
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    // Writes the values kept in memory, waiting up to `waitMs` for a lock. True when none is left.
    bool Flush(int waitMs);

private:
    enum class OpenResult { Ok, NotAStore, ReadOnly, Failed };
    enum class Mode { Memory, File, ReadOnly };

    OpenResult TryOpen(const std::string& file, std::string& problem);
    OpenResult TryOpenReadOnly(const std::filesystem::path& file, std::string& problem);
    bool Prepare(bool writable);
    void MoveAside(const std::filesystem::path& file, const std::string& problem);
    bool OnOwnerThread(const char* what) const;
    // One statement that writes `value` (none: deletes); the SQLite result code.
    int Write(std::string_view key, std::optional<int32_t> value);
    // Writes through to the database, or keeps the value (none: deleted) when that fails.
    bool Put(std::string_view key, std::optional<int32_t> value);
    // Keeps a write that did not reach the file, and says why.
    void Keep(std::string_view key, std::optional<int32_t> value, int code);
    void CannotSave(const std::string& why);
    void CloseDatabase();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::filesystem::path path_;
    std::thread::id owner_;
    Mode mode_ = Mode::Memory;
    // Writes of this session that are not in the file (none: a deleted key).
    std::map<std::string, std::optional<int32_t>, std::less<>> unsaved_;
    int lastWriteCode_ = 0; // of the last write Flush tried
    std::string notice_;
    bool noticeTaken_ = false;
};

} // namespace engine
