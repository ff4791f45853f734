/*
 * Keeps whole numbers by text key in an SQLite file and goes on working, with values that last
 * only for the session, when the file cannot be written. Open picks the mode: the file, a
 * read-only view of it, or a database in memory. SetInt and DeleteKey go through Put, which writes
 * at once or leaves the change in unsaved_; reads look there first, so they see the newest value
 * in every mode. Flush retries waiting changes before a later write and once more in Close. Writes
 * are accepted only on the thread that opened the store.
 */
#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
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
constexpr int kOpenRetryWaitMs = 50;
// Used for the file and for the in-memory store alike, so that the statements of Prepare fit both.
constexpr const char* kCreateTable =
    "CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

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
    // Only the first row is read. Its text is copied into `out` because SQLite's buffer goes away
    // with the statement, which is finalized on success and failure alike.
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
        // SQLite allocates this text and it must go back through sqlite3_free; it can be null,
        // hence the second source.
        problem = message ? message : sqlite3_errmsg(db);
        g_lastFailure = sqlite3_errcode(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool IsBusy(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Failures that a read-only open may get past: no right to write the file, its folder, or its
// index file (a write-ahead log needs one next to the store).
bool IsNoWriteAccess(int code) {
    // SQLITE_CANTOPEN also comes up when there is no file at all; TryOpenReadOnly sorts that case
    // out with its own check.
    code &= 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_AUTH;
}

// A path as a file: URI (RFC 3986 path characters kept, everything else percent-encoded).
std::string FileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    // The bytes are taken as unsigned: a negative char would be undefined for isalnum and would
    // index kHex out of bounds below.
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            // A "?" is 0x3F, so its halves 3 and 15 give "%3F". Left as it is, it would end the
            // path and begin the query that TryOpenReadOnly appends.
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Year first and fixed widths make the names sort by time. The stamp is only as fine as a second,
// so MoveAside has to expect a name that is taken.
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

void KeyValueStore::CloseDatabase() {
    // Statements go before their connection, and finalizing a null one does nothing. With the
    // pointers set back to null this can be called again at any time, which the open attempts rely
    // on.
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(delete_);
    get_ = set_ = delete_ = nullptr;
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void KeyValueStore::Close() {
    // The flush has to come before CloseDatabase, which takes its statements away. In the other
    // modes waiting values are dropped without a word here, because the loss was announced when
    // the mode began.
    if (mode_ == Mode::File && !unsaved_.empty() && !Flush(kCloseWaitMs)) {
        EngineLog::Error("Store file {}: {} value(s) of this session could not be written and are lost",
                         path_.string(), unsaved_.size());
    }
    CloseDatabase();
    path_.clear();
    unsaved_.clear();
    mode_ = Mode::Memory;
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(const std::string& file, std::string& problem) {
    // Each attempt starts without a connection and with a clean failure code, since Open judges
    // the outcome by g_lastFailure as well as by the result.
    CloseDatabase();
    g_lastFailure = SQLITE_OK;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the message; it is null only when
        // memory ran out. The next CloseDatabase releases it.
        problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        g_lastFailure = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite opens a file it may not write read-only, silently.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem = "no right to write it";
        return OpenResult::ReadOnly;
    }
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
    // With a write-ahead log, FULL syncs the log at each commit, so a finished write outlasts a
    // power cut; NORMAL could lose the latest ones.
    if (!Exec(db_, "PRAGMA synchronous=FULL", problem)) {
        return OpenResult::Failed;
    }
    if (!QueryText(db_, "PRAGMA quick_check", value, problem)) {
        const int code = g_lastFailure & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::NotAStore : OpenResult::Failed;
    }
    // A sound file answers with the single row "ok". When the report has no line break, find gives
    // npos and the limit of 160 characters applies.
    if (value != "ok") {
        // One line of SQLite's report is enough for the log.
        problem = "damaged (" + value.substr(0, std::min<size_t>(value.find('\n'), 160)) + ")";
        return OpenResult::NotAStore;
    }
    // An existing store needs no write to open: a writer of another process does not hold us up.
    std::string applicationId, tables;
    if (!QueryText(db_, "PRAGMA application_id", applicationId, problem) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_schema", tables, problem)) {
        return OpenResult::Failed;
    }
    if (applicationId == std::to_string(kApplicationId)) {
        return OpenResult::Ok;
    }
    // A file that was just created answers "0" to both questions and goes on to be set up. A
    // foreign id, or tables without an id, means somebody else's data, which must not be written
    // to.
    if (applicationId != "0" || tables != "0") {
        problem = "not a store of this game";
        return OpenResult::NotAStore;
    }
    // A new file. Another instance may be creating the same one: decide inside one write
    // transaction.
    if (!Exec(db_, "BEGIN IMMEDIATE", problem)) {
        return OpenResult::Failed;
    }
    // Asked again under the write lock: another instance may have finished the set-up between the
    // first look and BEGIN IMMEDIATE.
    if (!QueryText(db_, "PRAGMA application_id", applicationId, problem) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_schema", tables, problem)) {
        Exec(db_, "ROLLBACK", problem);
        return OpenResult::Failed;
    }
    if (applicationId == "0" && tables == "0") {
        // Table, id and version are committed together, so another process sees either a complete
        // store or an empty file.
        const std::string create = std::string(kCreateTable) +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if (!Exec(db_, create.c_str(), problem)) {
            // A ROLLBACK fails when SQLite has already ended the transaction, and Exec would then
            // record that code. The first one is put back because Open decides by it whether to
            // wait and retry.
            const int failure = g_lastFailure;
            Exec(db_, "ROLLBACK", problem);
            g_lastFailure = failure;
            return OpenResult::Failed;
        }
        return OpenResult::Ok;
    }
    // Nothing was written in this branch; the commit merely releases the lock. The separate string
    // keeps `problem` free of its message.
    std::string dummy;
    Exec(db_, "COMMIT", dummy);
    if (applicationId != std::to_string(kApplicationId)) {
        problem = "not a store of this game";
        return OpenResult::NotAStore;
    }
    return OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::TryOpenReadOnly(const std::filesystem::path& file,
                                                         std::string& problem) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        problem = "there is no store file to read";
        return OpenResult::Failed;
    }
    // A store in write-ahead-log mode needs its index file; where none exists and none can be
    // made (a read-only folder), the file is read as it stands, as unchanging.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        CloseDatabase();
        g_lastFailure = SQLITE_OK;
        const std::string uri = FileUri(file) + query;
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
            continue;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        std::string applicationId;
        if (!QueryText(db_, "PRAGMA application_id", applicationId, problem)) {
            continue;
        }
        // A foreign id ends the search at once, as the second way of opening would read the same
        // file.
        if (applicationId != std::to_string(kApplicationId)) {
            problem = "not a store of this game";
            return OpenResult::NotAStore;
        }
        return OpenResult::Ok;
    }
    return OpenResult::Failed;
}

// get_ is prepared for every store, set_ and delete_ only for a writable one. Put, Keep and Flush
// take a null set_ to mean that there is no database to write to. After a failure, the statements
// already made are left for CloseDatabase.
bool KeyValueStore::Prepare(bool writable) {
    if (sqlite3_prepare_v3(db_, "SELECT value FROM store WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &get_, nullptr) != SQLITE_OK) {
        return false;
    }
    return !writable || (sqlite3_prepare_v3(db_,
                                            "INSERT INTO store(key, value) VALUES(?1, ?2) "
                                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                            -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr) == SQLITE_OK &&
                         sqlite3_prepare_v3(db_, "DELETE FROM store WHERE key = ?1", -1,
                                            SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) == SQLITE_OK);
}

void KeyValueStore::MoveAside(const std::filesystem::path& file, const std::string& problem) {
    std::filesystem::path aside = file;
    aside += ".corrupt-" + UtcStamp();
    // Numbers start at 2, so a second file within the same second gets "-2" after its stamp. An
    // earlier file set aside is thus not replaced by the rename.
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

void KeyValueStore::CannotSave(const std::string& why) {
    // The first reason stands until the next Open clears it. Since TakeSaveNotice leaves the text
    // in place, a later reason cannot raise a second notice.
    if (notice_.empty()) {
        notice_ = "Progress cannot be saved: " + why + ".";
    }
}

std::string KeyValueStore::TakeSaveNotice() {
    if (noticeTaken_ || notice_.empty()) {
        return {};
    }
    noticeTaken_ = true;
    return notice_;
}

bool KeyValueStore::Open(const std::filesystem::path& file) {
    Close();
    // The opening thread becomes the owner, and OnOwnerThread turns writes from any other away.
    owner_ = std::this_thread::get_id();
    notice_.clear();
    noticeTaken_ = false;
    std::error_code error;
    if (file.has_parent_path()) {
        // A failure here is not reported separately: the open that follows fails too and names its
        // own problem.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    std::string problem;
    OpenResult result = TryOpen(file.string(), problem);
    if (result == OpenResult::Failed && IsBusy(g_lastFailure)) {
        // Another instance switching a new file to its log, or creating the table, refuses us
        // for a moment; a process that keeps the file locked (a tool, a hung game) is waited
        // for only briefly.
        EngineLog::Warning("Store file {} is locked by another process; waiting up to {:.1f} s for it",
                           file.string(), lockWaitMs / 1000.0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
        // Only a busy file is tried again; any other outcome leaves the loop for the cases below.
        // The deadline is checked between attempts, and each may wait on its own busy timeout, so
        // the total can run past lockWaitMs.
        while (result == OpenResult::Failed && IsBusy(g_lastFailure) &&
               std::chrono::steady_clock::now() < deadline) {
            CloseDatabase();
            sqlite3_sleep(kOpenRetryWaitMs);
            problem.clear();
            result = TryOpen(file.string(), problem);
        }
        if (result == OpenResult::Failed && IsBusy(g_lastFailure)) {
            EngineLog::Warning(
                "Store file {} is still locked by another process: coins and purchases of this "
                "session last only until the game ends",
                file.string());
            CannotSave("the saved game is in use by another program");
            OpenInMemory();
            return false;
        }
    }
    if (result == OpenResult::NotAStore) {
        // The connection has to be gone before the file, its log and its index are renamed under
        // it.
        CloseDatabase();
        MoveAside(file, problem);
        problem.clear();
        result = TryOpen(file.string(), problem);
    }
    if (result == OpenResult::ReadOnly || (result == OpenResult::Failed && IsNoWriteAccess(g_lastFailure))) {
        std::string readProblem;
        // Only the reading statement is prepared. Put then sends every change to unsaved_, where
        // reads find it before the stored value.
        if (TryOpenReadOnly(file, readProblem) == OpenResult::Ok && Prepare(false)) {
            EngineLog::Warning(
                "Store file {} can only be read ({}): stored coins and purchases are used, and "
                "this session's changes last only until the game ends",
                file.string(), problem);
            CannotSave("the saved game can only be read");
            path_ = file;
            mode_ = Mode::ReadOnly;
            return false;
        }
        CloseDatabase();
        if (result == OpenResult::ReadOnly) {
            problem += "; " + readProblem;
            result = OpenResult::Failed;
        }
    }
    if (result != OpenResult::Ok || !Prepare(true)) {
        // TryOpen succeeded but Prepare did not, for instance because the file has the right id
        // and no table. The message must be fetched before OpenInMemory closes the connection.
        if (problem.empty() && db_) {
            problem = sqlite3_errmsg(db_);
        }
        EngineLog::Error(
            "Store file {} cannot be used ({}); coins and purchases last only until the game ends",
            file.string(), problem);
        CannotSave("the saved game cannot be opened");
        OpenInMemory();
        return false;
    }
    path_ = file;
    mode_ = Mode::File;
    // Say at once when another process holds the write lock: our writes wait for it.
    sqlite3_busy_timeout(db_, 0);
    // A trial run: it takes the write lock and gives it back with nothing changed. The store
    // counts as open either way, since Put can hold changes back.
    if (std::string busy; Exec(db_, "BEGIN IMMEDIATE", busy)) {
        Exec(db_, "ROLLBACK", busy);
    } else if (IsBusy(g_lastFailure)) {
        EngineLog::Warning("Store file {} is locked by another process: changes are kept until it is free",
                           file.string());
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return true;
}

void KeyValueStore::OpenInMemory() {
    Close();
    owner_ = std::this_thread::get_id();
    std::string problem;
    // If even this fails, the statements stay null and unsaved_ alone carries the values: Put
    // keeps them there and GetInt finds them.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Exec(db_, kCreateTable, problem) || !Prepare(true)) {
        EngineLog::Error("The in-memory store could not start: values last only in this object");
        CloseDatabase();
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
    if (const auto kept = unsaved_.find(key); kept != unsaved_.end()) {
        // An entry without a value is a deletion still to be written. It hides the number in the
        // file and yields the default.
        return kept->second.value_or(defaultValue);
    }
    if (!get_) {
        return defaultValue;
    }
    // SQLITE_STATIC lets SQLite use the caller's characters without a copy, so the binding must be
    // cleared before this method returns.
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int32_t result = defaultValue;
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        const sqlite3_int64 stored = sqlite3_column_int64(get_, 0);
        // The column holds 64 bits: a stored 3000000000 exceeds 2147483647 and gives the default,
        // not a cut-off number.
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
    // Without the reset the statement would keep its read transaction open, and the log could not
    // be fully folded back into the file.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (const auto kept = unsaved_.find(key); kept != unsaved_.end()) {
        return kept->second.has_value();
    }
    if (!get_) {
        return false;
    }
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // True also for a number that GetInt rejects as out of range; a failed read counts as no key.
    const bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

// No value means delete. Callers check set_ first and compare the result with SQLITE_DONE, which
// deleting an absent key gives too.
int KeyValueStore::Write(std::string_view key, std::optional<int32_t> value) {
    sqlite3_stmt* const statement = value ? set_ : delete_;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        sqlite3_bind_int64(statement, 2, *value);
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

void KeyValueStore::Keep(std::string_view key, std::optional<int32_t> value, int code) {
    // One entry per key: a newer change replaces the one that waits.
    unsaved_.insert_or_assign(std::string(key), value);
    if (!set_ || mode_ != Mode::File) {
        return; // read-only or without any database: said once when that began
    }
    if (IsBusy(code)) {
        EngineLog::Warning("Store write of \"{}\" waits: another process has locked {}; it is written later",
                           key, path_.string());
    } else if ((code & 0xff) == SQLITE_READONLY) {
        EngineLog::Warning("Store file {} can no longer be written: this session's changes last only until "
                           "the game ends",
                           path_.string());
        CannotSave("the saved game can only be read");
        // From here on Put goes straight to Keep and Close no longer flushes, so the warning is
        // given once.
        mode_ = Mode::ReadOnly;
    } else {
        EngineLog::Error("Store write of \"{}\" failed ({}); it is kept and tried again with the next one",
                         key, sqlite3_errmsg(db_));
    }
}

bool KeyValueStore::Flush(int waitMs) {
    if (mode_ != Mode::File || !set_ || unsaved_.empty()) {
        return unsaved_.empty();
    }
    sqlite3_busy_timeout(db_, std::max(0, waitMs));
    // An entry is erased only after its write succeeded. If the second of three is refused, the
    // first is gone, two remain, and lastWriteCode_ tells Put the reason.
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        lastWriteCode_ = Write(it->first, it->second);
        if (lastWriteCode_ != SQLITE_DONE) {
            break;
        }
        it = unsaved_.erase(it);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return unsaved_.empty();
}

bool KeyValueStore::Put(std::string_view key, std::optional<int32_t> value) {
    if (!set_ || mode_ == Mode::ReadOnly) {
        Keep(key, value, SQLITE_OK);
        return false;
    }
    // Older values first, so that the file never holds an older value over a newer one.
    if (!unsaved_.empty() && !Flush(kBusyTimeoutMs)) {
        // If 5 still waits for this key and 7 arrives, 7 takes its place in unsaved_.
        Keep(key, value, lastWriteCode_);
        return false;
    }
    const int rc = Write(key, value);
    if (rc != SQLITE_DONE) {
        Keep(key, value, rc);
        return false;
    }
    return true;
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
    // False has two meanings: on a foreign thread the value is dropped, while a false from Put
    // means that it is kept and already readable.
    return OnOwnerThread("write") && Put(key, value);
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    return OnOwnerThread("delete") && Put(key, std::nullopt);
}

} // namespace engine
