// What the host-side reports (HTML, JSON Lines) read from an error database:
// the error records in report order with their failed edits, the edit
// summaries and the run information.  The order, the record range and the
// numbering are those of the library's own reports, whose queries this
// shares.
#ifndef QUILLARK_CLI_FAILURE_READER_H_
#define QUILLARK_CLI_FAILURE_READER_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quillark.h"
#include "report/report_queries.h"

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

// One error record: its number as the reports count it (from 1), its
// identifiers as (title, value) and its failed edits in stored order.
struct ErrorRecord {
  long long number = 0;
  std::vector<std::pair<std::string, std::string>> identifiers;
  std::vector<FailedEdit> failures;
};

// The counters of one edit, rows of the same display text added up.
struct EditTotals {
  EditName edit;
  long long errors = 0, warns = 0, skips = 0, errorMessages = 0, warningMessages = 0;
  bool skipped = false, suppressed = false, syntaxError = false;
};

// FailureReader: the error records of an open database within the range of
// `options` (firstErrorRecord, lastErrorRecord), read inside one read
// transaction that finish() ends.
class FailureReader {
 public:
  FailureReader(quillark::db::Connection& db, const ReportOptions& options);
  FailureReader(const FailureReader&) = delete;
  FailureReader& operator=(const FailureReader&) = delete;

  // Fills *record with the next record; false after the last (or when a
  // query failed: finish() tells).
  bool next(ErrorRecord* record);
  // Ends the read transaction; false when it or any query failed, so that
  // what was read is not the whole of the database.
  bool finish() { return range_.finish() && !fields_.failed(); }

 private:
  quillark::ErrorRecordRange range_;
  // The library's reports show no column number; these reports do.
  quillark::Query fields_;
};

// The edit summaries, one entry per display text in byte order; false when
// the query failed.
bool readEditTotals(quillark::db::Connection& db, std::vector<EditTotals>* totals);

// The run information rows (key, value) in the order the run wrote them;
// false when the query failed.
bool readRunInformation(quillark::db::Connection& db,
                        std::vector<std::pair<std::string, std::string>>* rows);

// Opens the error database `databasePath` read-only, as the library's
// report writers do, for a report to `out`; false with *error naming the
// file when it is no error database or when the report would be written
// over it.
bool openForReport(const std::string& databasePath, const std::string& out,
                   quillark::ReportDatabase* db, std::string* error);

// The reason why reading `path` stopped short, for *error.
std::string readFailure(const std::string& path, quillark::db::Connection& db);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_FAILURE_READER_H_
