#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/EngineLog.h"

namespace engine {

namespace {

// "PCKV" in the file header: tells our store from any other SQLite file.
constexpr int kApplicationId = 0x50434B56;
constexpr int kSchemaVersion = 1;
constexpr int kOpenRetries = 50;
constexpr int kOpenRetryWaitMs = 50;

// Result code of the last failed statement of an open (a rollback after it does not hide it).
thread_local int g_lastFailure = SQLITE_OK;

// Runs SQL that returns at most one text value; "" when none. False on error.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& problem) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        g_lastFailure = sqlite3_errcode(db);
        return false;
    }
    const int rc = sqlite3_step(statement);
    out.clear();
    if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) {
        problem = sqlite3_errmsg(db);
        g_lastFailure = sqlite3_errcode(db);
    }
    sqlite3_finalize(statement);
    return ok;
}

bool Exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        problem = message ? message : sqlite3_errmsg(db);
        g_lastFailure = sqlite3_errcode(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    Close();
}

void KeyValueStore::Close() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(delete_);
    get_ = set_ = delete_ = nullptr;
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(const std::string& file, std::string& problem) {
    Close();
    g_lastFailure = SQLITE_OK;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The first read of the header tells a damaged or foreign file.
    std::string value;
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", value, problem)) {
        const int code = g_lastFailure & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::NotAStore : OpenResult::Failed;
    }
    if (value != "wal" && value != "memory") {
        problem = "cannot use a write-ahead log (journal mode " + value + ")";
        return OpenResult::Failed;
    }
    if (!Exec(db_, "PRAGMA synchronous=FULL", problem)) {
        return OpenResult::Failed;
    }
    if (!QueryText(db_, "PRAGMA quick_check", value, problem)) {
        const int code = g_lastFailure & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::NotAStore : OpenResult::Failed;
    }
    if (value != "ok") {
        // One line of SQLite's report is enough for the log.
        problem = "damaged (" + value.substr(0, std::min<size_t>(value.find('\n'), 160)) + ")";
        return OpenResult::NotAStore;
    }
    // Another instance may be creating the same file: decide inside one write transaction.
    if (!Exec(db_, "BEGIN IMMEDIATE", problem)) {
        return OpenResult::Failed;
    }
    std::string applicationId, tables;
    if (!QueryText(db_, "PRAGMA application_id", applicationId, problem) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_schema", tables, problem)) {
        Exec(db_, "ROLLBACK", problem);
        return OpenResult::Failed;
    }
    if (applicationId == "0" && tables == "0") {
        const std::string create =
            "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
            "WITHOUT ROWID; PRAGMA application_id=" +
            std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            "; COMMIT";
        if (!Exec(db_, create.c_str(), problem)) {
            Exec(db_, "ROLLBACK", problem);
            return OpenResult::Failed;
        }
        return OpenResult::Ok;
    }
    std::string dummy;
    Exec(db_, "COMMIT", dummy);
    if (applicationId != std::to_string(kApplicationId)) {
        problem = "not a store of this game";
        return OpenResult::NotAStore;
    }
    return OpenResult::Ok;
}

bool KeyValueStore::Prepare() {
    return sqlite3_prepare_v3(db_, "SELECT value FROM store WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_,
                              "INSERT INTO store(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, "DELETE FROM store WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &delete_, nullptr) == SQLITE_OK;
}

void KeyValueStore::MoveAside(const std::filesystem::path& file, const std::string& problem) {
    std::filesystem::path aside = file;
    aside += ".corrupt-" + UtcStamp();
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    // The log and index belong to the old file: they go with it, or they would be replayed into
    // the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path part = file;
        part += suffix;
        std::filesystem::path partAside = aside;
        partAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(part, ignored)) {
            std::filesystem::rename(part, partAside, ignored);
        }
    }
    if (error) {
        EngineLog::Error(
            "Store file {} is not a usable store ({}) and could not be moved aside ({}); it is removed",
            file.string(), problem, error.message());
        std::filesystem::remove(file, error);
        return;
    }
    EngineLog::Error("Store file {} is not a usable store ({}): moved aside to {}; a new store is started",
                     file.string(), problem, aside.string());
}

bool KeyValueStore::Open(const std::filesystem::path& file) {
    Close();
    owner_ = std::this_thread::get_id();
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    std::string problem;
    OpenResult result = TryOpen(file.string(), problem);
    // Another instance switching a new file to its log, or creating the table, can refuse us
    // without waiting (SQLite avoids a deadlock that way): try again for a while.
    for (int attempt = 0; result == OpenResult::Failed && attempt < kOpenRetries; ++attempt) {
        const int code = g_lastFailure & 0xff;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) {
            break;
        }
        Close();
        sqlite3_sleep(kOpenRetryWaitMs);
        problem.clear();
        result = TryOpen(file.string(), problem);
    }
    if (result == OpenResult::NotAStore) {
        Close();
        MoveAside(file, problem);
        problem.clear();
        result = TryOpen(file.string(), problem);
    }
    if (result != OpenResult::Ok || !Prepare()) {
        if (problem.empty() && db_) {
            problem = sqlite3_errmsg(db_);
        }
        EngineLog::Error(
            "Store file {} cannot be used ({}); coins and purchases last only until the game ends",
            file.string(), problem);
        OpenInMemory();
        return false;
    }
    path_ = file;
    return true;
}

void KeyValueStore::OpenInMemory() {
    Close();
    owner_ = std::this_thread::get_id();
    std::string problem;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Exec(db_, "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
              problem) ||
        !Prepare()) {
        EngineLog::Error("The in-memory store could not start: values are not kept");
        Close();
    }
}

bool KeyValueStore::OnOwnerThread(const char* what) const {
    if (std::this_thread::get_id() == owner_) {
        return true;
    }
    EngineLog::Error("Store {} refused: only the frame thread writes the store", what);
    return false;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    if (!get_) {
        return defaultValue;
    }
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int32_t result = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        const sqlite3_int64 stored = sqlite3_column_int64(get_, 0);
        if (stored < std::numeric_limits<int32_t>::min() || stored > std::numeric_limits<int32_t>::max()) {
            EngineLog::Warning("Store value of \"{}\" ({}) is out of range; {} is used", key, stored,
                               defaultValue);
        } else {
            result = static_cast<int32_t>(stored);
        }
    } else if (rc != SQLITE_DONE) {
        EngineLog::Error("Store read of \"{}\" failed ({}); {} is used", key, sqlite3_errmsg(db_),
                         defaultValue);
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!get_) {
        return false;
    }
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
    if (!set_ || !OnOwnerThread("write")) {
        return false;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(set_, 2, value);
    const int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    if (rc != SQLITE_DONE) {
        EngineLog::Error("Store write of \"{}\" = {} failed ({})", key, value, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!delete_ || !OnOwnerThread("delete")) {
        return false;
    }
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE) {
        EngineLog::Error("Store delete of \"{}\" failed ({})", key, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

} // namespace engine
