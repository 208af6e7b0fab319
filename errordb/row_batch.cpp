#include "errordb/row_batch.h"

#include <utility>

namespace quillark {

namespace {

// "(?, ?, ?)": a row of `columns` values.
std::string plainRow(int columns) {
  std::string shape = "(";
  for (int c = 0; c < columns; ++c) shape += c == 0 ? "?" : ", ?";
  return shape + ")";
}

}  // namespace

RowBatch::RowBatch(db::Connection& db, const char* table, int columns, db::Statement& single)
    : RowBatch(db, table, columns, plainRow(columns), single) {}

RowBatch::RowBatch(db::Connection& db, const char* table, int columns, std::string rowShape,
                   db::Statement& single)
    : db_(db), table_(table), columns_(columns), rowShape_(std::move(rowShape)), single_(single) {
  values_.reserve(static_cast<size_t>(kBatchRows * columns));
}

bool RowBatch::bindRow(db::Statement& stmt, int firstParameter, int row) {
  bool bound = true;
  for (int c = 0; bound && c < columns_; ++c) {
    const Value& v = values_[static_cast<size_t>(row * columns_ + c)];
    bound = v.isInt ? stmt.bindInt64(firstParameter + c, v.number)
                    : stmt.bindText(firstParameter + c,
                                    arena_.data() + static_cast<size_t>(v.number), v.size);
  }
  if (!bound) db_.failBecause("a value could not be bound");
  return bound;
}

bool RowBatch::stepped(db::Statement& stmt) {
  const bool done = stmt.step() == db::Step::kDone;
  stmt.reset();
  return done;
}

int RowBatch::endRow() {
  ++rows_;
  // Without a statement to store it by (a database that never opened) the
  // row is lost now, not at the flush.
  return rows_ == kBatchRows || !single_.ok() ? flush() : 0;
}

int RowBatch::flush() {
  int lost = 0;
  if (rows_ == kBatchRows && !multiTried_) {
    multiTried_ = true;
    std::string sql = "INSERT INTO " + table_ + " VALUES";
    for (int r = 0, p = 1; r < kBatchRows; ++r) {
      if (r > 0) sql += ", ";
      for (char c : rowShape_) sql += c == '?' ? "?" + std::to_string(p++) : std::string(1, c);
    }
    multi_.reset(new db::Statement(db_, sql + ";"));
  }
  if (rows_ == kBatchRows && multi_ && multi_->ok()) {
    bool bound = true;
    for (int r = 0; bound && r < kBatchRows; ++r) bound = bindRow(*multi_, 1 + r * columns_, r);
    if (!bound || !stepped(*multi_)) lost = kBatchRows;
  } else {
    for (int r = 0; r < rows_; ++r)
      if (!single_.ok() || !bindRow(single_, 1, r) || !stepped(single_)) ++lost;
  }
  values_.clear();
  arena_.clear();
  rows_ = 0;
  return lost;
}

}  // namespace quillark
