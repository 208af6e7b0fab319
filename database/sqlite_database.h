// The library's one way to SQLite: a connection and a statement that own
// their handles, opened from the host's paths, with every call's outcome
// checked and its reason kept.
//
// Conventions:
//   - Paths are the host's texts (ANSI code page on Windows); open()
//     converts them to the UTF-8 that SQLite reads.
//   - Every call that can fail answers false (or Step::kError); the
//     connection then holds SQLite's reason, which error() returns until the
//     next failure.  Nothing throws.
//   - Opening, running, preparing and stepping pass through the fault seam
//     (platform/fault_seam.h, Site::kSqlite): an injected failure answers as
//     SQLite's own would, with the reason "disk I/O error".
//   - A Statement must go before the Connection it was prepared on; a
//     Transaction likewise.  All three are used on one thread at a time.
#ifndef QUILLARK_DATABASE_SQLITE_DATABASE_H_
#define QUILLARK_DATABASE_SQLITE_DATABASE_H_

#include <string>
#include <string_view>

#include "platform/no_copy.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillark {
namespace db {

enum class OpenMode {
  kReadOnly,   // an existing file, never written
  kReadWrite,  // an existing file
  kCreate,     // created when missing
};

class Connection : NoCopy {
 public:
  Connection() = default;
  ~Connection() { close(); }

  // Opens the database at `hostPath`; an open connection is closed first.
  // False, with nothing left open, for an empty path (which SQLite would
  // take as a private temporary database), a path that cannot be
  // converted, or a file SQLite cannot open in that mode.  SQLite reads
  // nothing at the open: a file that is no database fails at its first
  // statement.
  bool open(const std::string& hostPath, OpenMode mode);
  // Closes the connection (statements must be gone); nothing when closed.
  void close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs `sql` (statements without rows: schema, transaction brackets).
  // False on failure, SQLite's reason in error().
  bool execute(const char* sql);

  // The reason of the last failure on this connection.
  const std::string& error() const { return error_; }
  // Records a failure: SQLite's own text for `code` on this connection.
  // Used by Statement.
  void fail(int code);
  // Asks the fault seam about the SQLite call about to be made: true when
  // it is to fail, the failure then recorded as an I/O error.  Every call
  // of this module asks it once, right before the call.
  bool failsByFault();
  // Records a failure of the library's own finding (a value that could not
  // be bound, a file that is no error database).
  void failBecause(const std::string& reason) { error_ = reason; }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

enum class Step { kRow, kDone, kError };

class Statement {
 public:
  Statement() = default;
  // Prepares `sql` on `db`; ok() tells whether it was prepared (the reason
  // of a failure is on the connection).
  Statement(Connection& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }

  // Parameters count from 1.  Texts are bound without a copy: they must
  // live until the statement is stepped.  Each answers false on an
  // unprepared statement or a failed bind.
  bool bindInt(int index, int value);
  bool bindInt64(int index, long long value);
  bool bindNull(int index);
  bool bindText(int index, const char* data, int size);
  bool bindText(int index, const std::string& text) {
    return bindText(index, text.data(), static_cast<int>(text.size()));
  }

  // One step.  kError on an unprepared statement too.
  Step step();
  // Makes the statement ready for its next run; bindings are kept.
  void reset();

  // Columns of the current row, from 0.  A column the row lacks, or any
  // column of an unprepared statement, reads as 0 or the empty text; a
  // null value reads as the empty text; a text is taken up to its first
  // NUL byte.
  int columnCount() const;
  int columnInt(int column) const;
  long long columnInt64(int column) const;
  std::string columnText(int column) const;
  // The same text without a copy: valid until the next step or reset of
  // this statement (or another read of the same column as another type).
  std::string_view columnView(int column) const;
  double columnDouble(int column) const;
  // The storage class of a column of the current row, as the file holds
  // it; ask before reading the column as another type, which may convert
  // it.  kNull for a column the row lacks.
  enum class Kind { kInteger, kFloat, kText, kBlob, kNull };
  Kind columnKind(int column) const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  bool hasColumn(int column) const;

  Connection* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Transaction: "BEGIN TRANSACTION" on construction; rolled back when it
// goes unless commit() succeeded, so no path leaves rows half-stored.
class Transaction {
 public:
  explicit Transaction(Connection& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Whether the transaction began.
  bool ok() const { return open_; }
  // "COMMIT"; false (reason on the connection, transaction rolled back)
  // when it fails or never began.
  bool commit();
  // "ROLLBACK" if still open.
  void rollback();

 private:
  Connection& db_;
  bool open_ = false;
};

}  // namespace db
}  // namespace quillark

#endif  // QUILLARK_DATABASE_SQLITE_DATABASE_H_
