// What the host-side reports (HTML, JSON Lines) read from an error database:
// every record with failed edits, with those edits, in report order; the
// edit summaries; the run information; the run's problems.
//
// Report order: first the records of `errorrecs` in the order the run
// stored for them (its sort fields), as the library's reports list them;
// then every record that has failed edits but no `errorrecs` row (a record
// on which only warnings were reported), by record number, with no
// identifiers.  The record range of the report options counts along that
// one sequence, so a range within the identified records selects what the
// library's reports select.  Record numbers are read as 64-bit integers.
#ifndef QUILLARK_CLI_REPORTS_FAILURE_READER_H_
#define QUILLARK_CLI_REPORTS_FAILURE_READER_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/reports/run_problems.h"
#include "cli/reports/text_encoding.h"
#include "database/report_database.h"
#include "database/sqlite_database.h"
#include "quillark.h"

namespace quillark_cli {

// An edit as its display text "NAME [TAG] [QUALIFIER]" names it.
struct EditName {
  std::string display, name, tag, qualifier;
};

// Splits a display text at its last two bracketed parts; a text not of that
// form is all name.
EditName splitDisplayName(const std::string& display);

struct FailedMessage {
  std::string type, text;
};

struct FailedField {
  std::string title, value, column, type, number;
};

struct FailedEdit {
  EditName edit;
  std::vector<FailedMessage> messages;
  std::vector<FailedField> fields;
};

// One record with failed edits: its number as the reports count it (the
// stored zero-based record number + 1), its identifiers as (title, value)
// and its failed edits in stored order.  identifiersStored is false for a
// record without an `errorrecs` row; its identifiers are then empty.
struct ErrorRecord {
  long long number = 0;
  bool identifiersStored = true;
  std::vector<std::pair<std::string, std::string>> identifiers;
  std::vector<FailedEdit> failures;
};

// The number by which the reports name the record of a stored zero-based
// record number: `recnum` + 1 (the largest value, which has none, as it is).
long long recordNumber(long long recnum);

// The counters of one edit, rows of the same display text added up.
struct EditTotals {
  EditName edit;
  long long errors = 0, warns = 0, skips = 0, errorMessages = 0, warningMessages = 0;
  bool skipped = false, suppressed = false, syntaxError = false;
};

// FailureReader: the records of an open database in report order within
// the range of `options` (firstErrorRecord, lastErrorRecord; a negative
// first counts as 0), read inside one read transaction that finish() ends.
// Every text read passes through `decoder` when one is given (it must
// outlive the reader); otherwise texts are the stored bytes.
class FailureReader {
 public:
  FailureReader(quillark::db::Connection& db, const ReportOptions& options,
                TextDecoder* decoder = nullptr);
  FailureReader(const FailureReader&) = delete;
  FailureReader& operator=(const FailureReader&) = delete;

  // Fills *record with the next record; false after the last (or when a
  // query failed: finish() tells).
  bool next(ErrorRecord* record);
  // Ends the read transaction; false when it or any query failed, so that
  // what was read is not the whole of the database.
  bool finish();

 private:
  // One statement of the reader; a failed prepare, bind or step marks the
  // whole read as failed.
  struct Rows {
    Rows(quillark::db::Connection& db, const std::string& sql) : stmt(db, sql) {}
    bool step(bool* failed);
    quillark::db::Statement stmt;
  };

  // Steps the current phase's record query to its next row; false at its end.
  bool stepRecord();
  void readFailures(long long recnum, ErrorRecord* record);
  std::string text(const quillark::db::Statement& stmt, int column) const;

  quillark::db::Transaction transaction_;
  quillark::db::RecordOrder order_;
  Rows records_;     // recnum, then name and value of each identifier
  Rows unnamed_;     // recnums of failed edits without an errorrecs row
  Rows failures_;    // failededitid, editname
  Rows messages_;    // msg, msg_type
  Rows fields_;      // field_title, field_value, field_column_num, data_type, field_Number
  bool failed_ = false;
  bool inUnnamed_ = false;  // the records without identifiers are being read
  bool haveRecord_ = false;
  long long index_ = 0;  // of the current record in report order
  long long last_;       // the last index to read; negative: no limit
  TextDecoder* decoder_;
};

// The edit summaries, one entry per display text in byte order; false when
// the query failed.  Edits are told apart by their stored display texts;
// `decoder` (when given) decodes them afterwards.
bool readEditTotals(quillark::db::Connection& db, std::vector<EditTotals>* totals,
                    TextDecoder* decoder = nullptr);

// The run information rows (key, value) in the order the run wrote them;
// false when the query failed.
bool readRunInformation(quillark::db::Connection& db,
                        std::vector<std::pair<std::string, std::string>>* rows,
                        TextDecoder* decoder = nullptr);

// The rows of the `runproblems` table of an open database in the order the
// run met them, texts through `decoder` when given; no entries (and true)
// for a database without that table, which runs before it did not write.
// False when a query failed.
bool readRunProblems(quillark::db::Connection& db, std::vector<RunProblem>* problems,
                     TextDecoder* decoder = nullptr);

// Opens the error database `databasePath` read-only, as the library's
// report writers do, for a report to `out`; false with *error naming the
// file and the cause (SQLite's reason, or that it lacks a table of an
// error database) or telling that the report would be written over it.
bool openForReport(const std::string& databasePath, const std::string& out,
                   quillark::db::ReportDatabase* db, std::string* error);

// The reason why reading `path` stopped short, for *error.
std::string readFailure(const std::string& path, quillark::db::Connection& db);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_FAILURE_READER_H_
