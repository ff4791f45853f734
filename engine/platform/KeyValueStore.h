#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent integer store (coins, purchases) in one SQLite file.
//
// Durability: every SetInt is committed before it returns, in WAL mode with synchronous=FULL,
// which syncs the write-ahead log on each commit: a write that returned survives a killed
// process and a power cut. (NORMAL would survive only the former.) Several game instances may
// share the file: SQLite's locks serialise them, and a writer waits up to kBusyTimeoutMs for
// another before the write fails.
//
// A file that is not a store of ours, or is damaged, is moved aside next to itself (name +
// ".corrupt-<UTC time>") with an error in the log, and a new empty store is started.
//
// Writes only from the thread that opened the store (the frame thread); others are refused.
class KeyValueStore {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens or creates the store at `file` (its directory is created). On failure the store
    // stays usable in memory, and false is returned (logged).
    bool Open(const std::filesystem::path& file);
    // A store that lasts as long as this object (tests, and the fallback).
    void OpenInMemory();
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    bool IsInMemory() const { return path_.empty(); }
    const std::filesystem::path& GetPath() const { return path_; }

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    // False (and logged) when the write did not reach the file.
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

private:
    enum class OpenResult { Ok, NotAStore, Failed };

    OpenResult TryOpen(const std::string& file, std::string& problem);
    bool Prepare();
    void MoveAside(const std::filesystem::path& file, const std::string& problem);
    bool OnOwnerThread(const char* what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::filesystem::path path_;
    std::thread::id owner_;
};

} // namespace engine
