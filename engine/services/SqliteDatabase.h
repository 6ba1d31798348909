#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::services {

// A prepared statement. Data only ever reaches SQL through Bind; a failed
// bind or step marks the statement failed until Reset, so a caller can run a
// whole sequence and check Ok() once.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1, as in the SQL text's "?" order.
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& BindNull(int index);

  // Advances one row: true while a row is ready to read, false when done or
  // failed (see Ok()).
  bool Step();
  // Steps to the end, for statements that return no rows. Returns Ok().
  bool Run();
  bool Ok() const { return statement_ != nullptr && !failed_; }
  // Makes the statement ready to bind and run again.
  void Reset();

  // Columns are numbered from 0 and read only while Step() returned true.
  int64_t ColumnInt64(int column) const;
  std::string ColumnText(int column) const;
  bool ColumnIsNull(int column) const;

 private:
  void Check(int result);

  sqlite3_stmt* statement_ = nullptr;
  bool failed_ = false;
};

// One connection to a database file. Use from one thread at a time.
class SqliteDatabase {
 public:
  // Opens or creates the file; none with *problem set on failure.
  static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& path, std::string* problem);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs fixed SQL text: schema, pragmas, transaction control. Never build
  // the text from data; bind data to a prepared statement instead.
  bool Execute(const char* sql);
  // A statement that is not Ok() when the text does not compile.
  SqliteStatement Prepare(const char* sql);
  // The first column of the first row of fixed SQL text, e.g. a pragma's value.
  std::optional<std::string> QueryText(const char* sql);

  // The last error of this connection, for one log line.
  std::string LastError() const;
  // True when the last error says the file is not a usable database.
  bool LastErrorIsCorruption() const;

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}

  sqlite3* db_;
};

// Begins an immediate transaction; rolls back on destruction unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db) : db_(db), open_(db.Execute("BEGIN IMMEDIATE")) {}
  ~SqliteTransaction() {
    if (open_) db_.Execute("ROLLBACK");
  }
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  bool Began() const { return open_; }
  // On failure the transaction stays open and the destructor rolls it back.
  bool Commit() {
    if (!open_ || !db_.Execute("COMMIT")) return false;
    open_ = false;
    return true;
  }

 private:
  SqliteDatabase& db_;
  bool open_;
};

}  // namespace engine::services
