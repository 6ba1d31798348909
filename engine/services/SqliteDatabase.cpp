/*
 * Wraps the SQLite C API in owning types that report failure through return values. Open yields a
 * connection, Prepare compiles text into a statement, and the caller then binds, steps and reads
 * columns, with Reset before the next round. An error sticks in failed_ and turns later binds and
 * steps into no-ops. Statements must be destroyed before their connection, because sqlite3_close
 * refuses while any remain.
 */
#include "engine/services/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace engine::services {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), failed_(other.failed_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  // Without this test a self-move would finalize the statement and then keep the dangling pointer.
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
    failed_ = other.failed_;
  }
  return *this;
}

void SqliteStatement::Check(int result) {
  if (result != SQLITE_OK) failed_ = true;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  if (Ok()) Check(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the text, so the view may die before the step.
  if (Ok()) Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (Ok()) Check(sqlite3_bind_null(statement_, index));
  return *this;
}

bool SqliteStatement::Step() {
  if (!Ok()) return false;
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) failed_ = true;
  return false;
}

bool SqliteStatement::Run() {
  while (Step()) {
  }
  return Ok();
}

void SqliteStatement::Reset() {
  if (statement_ == nullptr) return;
  // The result is ignored because sqlite3_reset only repeats the error of the last step. It also
  // keeps old bindings, hence the separate clear, after which unbound parameters read as NULL.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  failed_ = false;
}

int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  // The explicit size preserves embedded zero bytes. NULL becomes an empty string, so ColumnIsNull
  // is needed to tell them apart.
  return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& path, std::string* problem) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (result != SQLITE_OK) {
    // The handle is null when SQLite could not allocate it. The message belongs to the handle, so
    // it is copied before the close, which a failed open still needs.
    if (problem) *problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

bool SqliteDatabase::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

SqliteStatement SqliteDatabase::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return SqliteStatement();
  }
  return SqliteStatement(statement);
}

std::optional<std::string> SqliteDatabase::QueryText(const char* sql) {
  SqliteStatement statement = Prepare(sql);
  // A compile error, a failed step and an empty result all give none.
  if (!statement.Step()) return std::nullopt;
  return statement.ColumnText(0);
}

std::string SqliteDatabase::LastError() const { return sqlite3_errmsg(db_); }

bool SqliteDatabase::LastErrorIsCorruption() const {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xFF is 11, SQLITE_CORRUPT.
  const int code = sqlite3_errcode(db_) & 0xFF;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

}  // namespace engine::services
