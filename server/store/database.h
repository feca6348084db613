#pragma once
// A small, safe face of SQLite: one connection, statements whose every value is bound (never
// spliced into the text), and transactions that roll back unless committed.
//
//     Statement find = db.Prepare("SELECT user_id FROM sessions WHERE token_hash = ?");
//     find.Bind(1, hash);
//     if (find.Step()) userId = find.Text(0);
//
// Any failure of SQLite throws DatabaseError with SQLite's own message.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Zestory::Server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::string_view bytes);
    // One step: true while a row is there to read.
    bool Step();
    // Steps to the end, for statements that return no rows.
    void Run();
    // Ready for new values; bound values are cleared.
    void Reset();

    // Columns count from 0.
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

class Database {
public:
    // Opens (or makes) the file with a write-ahead log. A commit survives the process being killed at
    // any moment; only a loss of power may take the last few commits back, never half of one.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement Prepare(std::string_view sql) { return Statement(db, sql); }
    // Runs statements without parameters, such as the schema.
    void Execute(std::string_view sql);
    // Rows changed by the last statement.
    int Changes() const;

private:
    sqlite3* db = nullptr;
};

// Rolls back at the end of its scope unless committed. Takes the write lock at once.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    void Commit();

private:
    Database& db;
    bool done = false;
};

}  // namespace Zestory::Server
