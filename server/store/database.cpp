#include "server/store/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/log.h"

namespace Zestory::Server {
namespace {

// How long a statement waits for a lock held by another connection of this process.
constexpr int BusyTimeoutMs = 5000;

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* database, std::string_view sql) : db(database) {
    // The view need not end in a zero, so its length is passed. SQLite compiles only the first
    // statement of the text; a batch belongs in Execute.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        Fail(db, "cannot prepare a statement");
}

Statement::~Statement() { sqlite3_finalize(statement); }

Statement::Statement(Statement&& other) noexcept : db(other.db), statement(other.statement) {
    // Finalizing null does nothing, so the handle is finalized once, by the statement that took it
    // over.
    other.statement = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) Fail(db, "cannot bind a value");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        Fail(db, "cannot bind a value");
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob still binds as a blob, never as NULL.
    if (sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db, "cannot bind a value");
    return *this;
}

bool Statement::Step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Fail(db, "a statement failed");
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement, column); }

std::string Statement::Text(int column) const {
    // The text is fetched before its size because fetching may convert the column to UTF-8, and
    // the count must be that of the converted text. NULL reads as an empty string; IsNull tells
    // the two apart.
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column))
                : std::string();
}

std::string Statement::Blob(int column) const {
    const void* data = sqlite3_column_blob(statement, column);
    return data ? std::string(static_cast<const char*>(data), sqlite3_column_bytes(statement, column)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

namespace {

// The store and the log files beside it are readable by their owner only, also when an earlier
// run left them wider. SQLite gives the log files the mode of the store.
void KeepOwnerOnly(const std::filesystem::path& file) {
    const int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (made < 0) throw DatabaseError("cannot open " + file.string() + ": " + std::strerror(errno));
    ::close(made);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path path = file.string() + suffix;
        // A missing log file is fine, as with a new store; the store itself was made just above
        // and must be there.
        if (::chmod(path.c_str(), 0600) != 0 && (errno != ENOENT || !*suffix))
            throw DatabaseError("cannot make " + path.string() + " private: " + std::strerror(errno));
    }
}

}  // namespace

Database::Database(const std::filesystem::path& file) {
    KeepOwnerOnly(file);
    // Without SQLite's own mutex, two threads must not use this connection at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, whose message is copied before the close frees
        // it.
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
}

Database::~Database() { sqlite3_close(db); }

void Database::Execute(std::string_view sql) {
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw DatabaseError("a statement failed: " + reason);
    }
}

int Database::Changes() const { return sqlite3_changes(db); }

// Taking the write lock at the start keeps a read followed by a write from failing midway because
// another connection wrote in between. Transactions do not nest: a second BEGIN on the connection
// throws.
Transaction::Transaction(Database& database) : db(database) { db.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (done) return;
    // The destructor may run while another exception unwinds, so a failed rollback is logged, not
    // thrown.
    try {
        db.Execute("ROLLBACK");
    } catch (const std::exception& e) {
        static const Logger log("Server.Database");
        log.Error("rollback failed", e);
    }
}

void Transaction::Commit() {
    db.Execute("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the destructor still tries to roll back.
    done = true;
}

}  // namespace Zestory::Server
