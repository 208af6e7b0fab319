#include "cli/reports/failure_reader.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/platform.h"

namespace quillark_cli {

EditName splitDisplayName(const std::string& display) {
  EditName out;
  out.display = display;
  out.name = display;
  // "NAME [TAG] [QUALIFIER]": the two bracketed parts are taken from the end,
  // so brackets inside the name do no harm.
  if (display.size() < 6 || display.back() != ']') return out;
  const size_t qualifierOpen = display.rfind(" [");
  if (qualifierOpen == std::string::npos || qualifierOpen < 2 ||
      display[qualifierOpen - 1] != ']')
    return out;
  const size_t tagOpen = display.rfind(" [", qualifierOpen - 1);
  if (tagOpen == std::string::npos) return out;
  out.name = display.substr(0, tagOpen);
  out.tag = display.substr(tagOpen + 2, qualifierOpen - 1 - (tagOpen + 2));
  out.qualifier = display.substr(qualifierOpen + 2, display.size() - 1 - (qualifierOpen + 2));
  return out;
}

namespace {

// a + b for counters read from a file that need not hold sane values.
long long addCount(long long a, long long b) {
  long long sum;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  return sum;
}

// The text of `column`, decoded when a decoder was given.
std::string decoded(const quillark::db::Statement& stmt, int column, TextDecoder* decoder) {
  return decoder != nullptr ? decoder->decode(stmt.columnView(column)) : stmt.columnText(column);
}

}  // namespace

bool FailureReader::Rows::step(bool* failed) {
  const quillark::db::Step result = stmt.step();
  if (result == quillark::db::Step::kError) *failed = true;
  return result == quillark::db::Step::kRow;
}


long long recordNumber(long long recnum) {
  return recnum < std::numeric_limits<long long>::max() ? recnum + 1 : recnum;
}

FailureReader::FailureReader(quillark::db::Connection& db, const ReportOptions& options,
                             TextDecoder* decoder)
    : transaction_(db),
      order_(quillark::db::readRecordOrder(db)),
      records_(db, quillark::db::shownRecordQuery(order_)),
      // EXCEPT sorts both sides once; a NOT EXISTS per row would search
      // errorrecs, which has no index, once for every failed edit.
      unnamed_(db, "SELECT recnum FROM editfailures EXCEPT SELECT recnum FROM errorrecs "
                   "ORDER BY 1;"),
      failures_(db, "SELECT failededitid, editname FROM editfailures WHERE recnum == ?;"),
      messages_(db, "SELECT msg, msg_type FROM editerrors WHERE failededitid == ?;"),
      fields_(db,
              "SELECT field_title, field_value, field_column_num, data_type, field_Number "
              "FROM editfields WHERE failededitid == ?;"),
      last_(options.lastErrorRecord),
      decoder_(decoder) {
  const long long first = std::max(0, options.firstErrorRecord);
  haveRecord_ = stepRecord();
  while (haveRecord_ && index_ < first) {
    haveRecord_ = stepRecord();
    ++index_;
  }
}

std::string FailureReader::text(const quillark::db::Statement& stmt, int column) const {
  return decoded(stmt, column, decoder_);
}

bool FailureReader::stepRecord() {
  if (!inUnnamed_) {
    if (records_.step(&failed_)) return true;
    inUnnamed_ = true;
  }
  return unnamed_.step(&failed_);
}

bool FailureReader::next(ErrorRecord* record) {
  if (!haveRecord_ || (last_ >= 0 && index_ > last_)) return false;
  record->identifiers.clear();
  record->failures.clear();
  if (inUnnamed_) {
    const long long recnum = unnamed_.stmt.columnInt64(0);
    record->number = recordNumber(recnum);
    record->identifiersStored = false;
    readFailures(recnum, record);
  } else {
    const quillark::db::Statement& rec = records_.stmt;
    const long long recnum = rec.columnInt64(0);
    record->number = recordNumber(recnum);
    record->identifiersStored = true;
    for (int i = 0; i < order_.identifierCount; ++i)
      record->identifiers.emplace_back(text(rec, 2 * i + 1), text(rec, 2 * i + 2));
    readFailures(recnum, record);
  }
  haveRecord_ = stepRecord();
  ++index_;
  return true;
}

void FailureReader::readFailures(long long recnum, ErrorRecord* record) {
  if (!failures_.stmt.bindInt64(1, recnum)) failed_ = true;
  while (failures_.step(&failed_)) {
    FailedEdit failure;
    failure.edit = splitDisplayName(text(failures_.stmt, 1));
    const long long id = failures_.stmt.columnInt64(0);
    if (!messages_.stmt.bindInt64(1, id)) failed_ = true;
    while (messages_.step(&failed_))
      failure.messages.push_back({text(messages_.stmt, 1), text(messages_.stmt, 0)});
    messages_.stmt.reset();
    if (!fields_.stmt.bindInt64(1, id)) failed_ = true;
    while (fields_.step(&failed_))
      failure.fields.push_back({text(fields_.stmt, 0), text(fields_.stmt, 1),
                                text(fields_.stmt, 2), text(fields_.stmt, 3),
                                text(fields_.stmt, 4)});
    fields_.stmt.reset();
    record->failures.push_back(std::move(failure));
  }
  failures_.stmt.reset();
}

bool FailureReader::finish() {
  const bool ended = transaction_.commit();
  return ended && order_.read && !failed_;
}

bool readEditTotals(quillark::db::Connection& db, std::vector<EditTotals>* totals,
                    TextDecoder* decoder) {
  std::map<std::string, EditTotals> byName;
  quillark::db::Statement rows(
      db, "SELECT editname, errors, warns, skips, error_messages, warning_messages, skipped, "
          "suppressed, syntax_error FROM editsummaries;");
  quillark::db::Step step;
  while ((step = rows.step()) == quillark::db::Step::kRow) {
    EditTotals& t = byName[rows.columnText(0)];
    t.edit = splitDisplayName(rows.columnText(0));
    t.errors = addCount(t.errors, rows.columnInt64(1));
    t.warns = addCount(t.warns, rows.columnInt64(2));
    t.skips = addCount(t.skips, rows.columnInt64(3));
    t.errorMessages = addCount(t.errorMessages, rows.columnInt64(4));
    t.warningMessages = addCount(t.warningMessages, rows.columnInt64(5));
    t.skipped = t.skipped || rows.columnInt64(6) != 0;
    t.suppressed = t.suppressed || rows.columnInt64(7) != 0;
    t.syntaxError = t.syntaxError || rows.columnInt64(8) != 0;
  }
  totals->clear();
  for (auto& entry : byName) {
    if (decoder != nullptr) entry.second.edit = splitDisplayName(decoder->decode(entry.first));
    totals->push_back(std::move(entry.second));
  }
  return step == quillark::db::Step::kDone;
}

bool readRunInformation(quillark::db::Connection& db,
                        std::vector<std::pair<std::string, std::string>>* rows,
                        TextDecoder* decoder) {
  rows->clear();
  quillark::db::Statement q(db, "SELECT key, value FROM editrun;");
  quillark::db::Step step;
  while ((step = q.step()) == quillark::db::Step::kRow)
    rows->emplace_back(decoded(q, 0, decoder), decoded(q, 1, decoder));
  return step == quillark::db::Step::kDone;
}

bool readRunProblems(quillark::db::Connection& db, std::vector<RunProblem>* problems,
                     TextDecoder* decoder) {
  problems->clear();
  // Names compare without case, as SQLite finds them; a view of that name
  // is read like the table (it cannot yield more than the rows it selects,
  // since the reader stops at the end of its own query).
  quillark::db::Statement exists(
      db, "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND "
          "lower(name) = 'runproblems';");
  const quillark::db::Step found = exists.step();
  if (found == quillark::db::Step::kError) return false;
  if (found == quillark::db::Step::kDone) return true;
  quillark::db::Statement q(db,
                            "SELECT problem, occurrences, firstrecnum IS NULL, firstrecnum "
                            "FROM runproblems ORDER BY problemnum, rowid;");
  quillark::db::Step step;
  while ((step = q.step()) == quillark::db::Step::kRow) {
    RunProblem p;
    p.text = decoded(q, 0, decoder);
    p.occurrences = q.columnInt64(1);
    const long long first = q.columnInt64(3);
    p.firstRecord = q.columnInt64(2) != 0 || first < 0 ? -1 : first;
    problems->push_back(std::move(p));
  }
  return step == quillark::db::Step::kDone;
}

bool openForReport(const std::string& databasePath, const std::string& out,
                   quillark::db::ReportDatabase* db, std::string* error) {
  if (out != "-" && quillark::platform::isSameFile(out.c_str(), databasePath.c_str())) {
    *error = "the report " + out + " would be written over the error database";
    return false;
  }
  if (db->open(databasePath.c_str())) return true;
  // The open leaves SQLite's reason on the connection; a file that SQLite
  // reads but that lacks a table of an error database leaves none.
  const std::string& reason = db->connection().error();
  *error = "cannot open the error database " + databasePath + ": " +
           (reason.empty() ? std::string("it is not an error database (a table is missing)")
                           : reason);
  return false;
}

std::string readFailure(const std::string& path, quillark::db::Connection& db) {
  return "reading the error database " + path + " failed: " +
         (db.error().empty() ? std::string("a query stopped short") : db.error());
}

}  // namespace quillark_cli
