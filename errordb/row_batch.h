// RowBatch: rows of one table held until they go to SQLite together, in one
// INSERT of kBatchRows rows: a statement a row costs SQLite as much again
// as the row itself.  The values are copied (texts into one arena), so the
// writer's buffers need not outlive its call.
//
// A full batch is stored by one multi-row statement, prepared at the first
// full batch; the rows left at a flush, and every row when the multi-row
// statement cannot be prepared, by the table's one-row statement.  A row of
// the multi-row statement has the one-row statement's value list: each "?"
// of the row's shape is a value of the row, anything else stands as written
// (the empty-text literals of the errorrecs pairs a run leaves unused).  What is
// stored is exactly what the one-row statement stores, values and storage
// classes.  A batch whose statement fails loses all of its rows (each
// counted by the owner), as its rows' own statements would all have failed.
#ifndef QUILLARK_ERRORDB_ROW_BATCH_H_
#define QUILLARK_ERRORDB_ROW_BATCH_H_

#include <memory>
#include <string>
#include <vector>

#include "database/sqlite_database.h"

namespace quillark {

class RowBatch {
 public:
  static constexpr int kBatchRows = 64;

  // `table` and its column count; `single` is the owner's one-row statement
  // of the same columns (parameters 1 to columns).
  RowBatch(db::Connection& db, const char* table, int columns, db::Statement& single);
  // The same for a row of shape `rowShape` ("(?, ?, '', ?)"): `columns` is
  // its count of "?", the values a row adds; `single` binds them as
  // parameters 1 to columns in the same order.
  RowBatch(db::Connection& db, const char* table, int columns, std::string rowShape,
           db::Statement& single);
  RowBatch(const RowBatch&) = delete;
  RowBatch& operator=(const RowBatch&) = delete;

  // One row's values, in column order, between beginRow and endRow.
  void beginRow() {}
  void addInt(long long value) { values_.push_back({true, value, 0}); }
  void addText(const char* data, int size) {
    values_.push_back({false, static_cast<long long>(arena_.size()), size});
    arena_.append(data, static_cast<size_t>(size));
  }
  // Ends the row; a full batch is stored at once, and so is every row when
  // the one-row statement could not be prepared.  Returns the rows lost
  // by what it stored (0 when nothing was stored or all was).
  int endRow();

  // Stores every row held; returns the rows lost.
  int flush();
  int pending() const { return rows_; }

 private:
  struct Value {
    bool isInt;
    long long number;  // the integer, or the text's offset in arena_
    int size;
  };
  bool bindRow(db::Statement& stmt, int firstParameter, int row);
  bool stepped(db::Statement& stmt);

  db::Connection& db_;
  std::string table_;
  int columns_;
  std::string rowShape_;
  db::Statement& single_;
  std::unique_ptr<db::Statement> multi_;
  bool multiTried_ = false;
  std::vector<Value> values_;
  std::string arena_;
  int rows_ = 0;
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_ROW_BATCH_H_
