#include "cli/failure_reader.h"

#include <map>

#include "platform/platform.h"

namespace quillark_cli {

using quillark::Query;

EditName splitDisplayName(const std::string& display) {
  EditName out;
  out.display = display;
  out.name = display;
  // "NAME [TAG] [QUALIFIER]": the two bracketed parts are taken from the end,
  // so brackets inside the name do no harm.
  if (display.size() < 6 || display.back() != ']') return out;
  // In "AGE [A1] [Q]" the last " [" is at 8 and the one before it at 3, which gives the name AGE,
  // the tag A1 and the qualifier Q. Text of another shape stays whole as the name, with no tag or
  // qualifier set.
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

FailureReader::FailureReader(quillark::db::Connection& db, const ReportOptions& options)
    : range_(db, options),
      fields_(db,
              "SELECT field_title, field_value, field_column_num, data_type, field_Number "
              "FROM editfields WHERE failededitid == ?;") {}

bool FailureReader::next(ErrorRecord* record) {
  if (!range_.current()) return false;
  Query& records = range_.records;
  record->number = static_cast<long long>(records.integer(0)) + 1;
  record->identifiers.clear();
  for (int i = 0; i < range_.identifierCount(); ++i)
    record->identifiers.emplace_back(records.text(2 * i + 1), records.text(2 * i + 2));
  record->failures.clear();
  range_.failures.bind(records.integer(0));
  while (range_.failures.step()) {
    FailedEdit failure;
    // The columns of the shared queries: failures failededitid, editname;
    // messages msg, msg_type.
    failure.edit = splitDisplayName(range_.failures.text(1));
    const int id = range_.failures.integer(0);
    range_.messages.bind(id);
    while (range_.messages.step())
      failure.messages.push_back({range_.messages.text(1), range_.messages.text(0)});
    range_.messages.reset();
    fields_.bind(id);
    while (fields_.step())
      failure.fields.push_back(
          {fields_.text(0), fields_.text(1), fields_.text(2), fields_.text(3), fields_.text(4)});
    fields_.reset();
    record->failures.push_back(std::move(failure));
  }
  range_.failures.reset();
  range_.next();
  return true;
}

bool readEditTotals(quillark::db::Connection& db, std::vector<EditTotals>* totals) {
  std::map<std::string, EditTotals> byName;
  Query rows(db, "SELECT * FROM editsummaries;");
  while (rows.step()) {
    EditTotals& t = byName[rows.text(0)];
    t.edit = splitDisplayName(rows.text(0));
    t.errors += rows.integer(1);
    t.warns += rows.integer(2);
    t.skips += rows.integer(3);
    t.errorMessages += rows.integer(4);
    t.warningMessages += rows.integer(5);
    t.skipped = t.skipped || rows.integer(6) != 0;
    t.suppressed = t.suppressed || rows.integer(7) != 0;
    t.syntaxError = t.syntaxError || rows.integer(8) != 0;
  }
  totals->clear();
  for (auto& entry : byName) totals->push_back(std::move(entry.second));
  return !rows.failed();
}

bool readRunInformation(quillark::db::Connection& db,
                        std::vector<std::pair<std::string, std::string>>* rows) {
  rows->clear();
  Query q(db, "SELECT * FROM editrun;");
  while (q.step()) rows->emplace_back(q.text(0), q.text(1));
  return !q.failed();
}

bool openForReport(const std::string& databasePath, const std::string& out,
                   quillark::ReportDatabase* db, std::string* error) {
  if (out != "-" && quillark::platform::isSameFile(out.c_str(), databasePath.c_str())) {
    *error = "the report " + out + " would be written over the error database";
    return false;
  }
  if (db->open(databasePath.c_str())) return true;
  *error = "cannot open the error database " + databasePath +
           " (missing, or not an error database)";
  return false;
}

std::string readFailure(const std::string& path, quillark::db::Connection& db) {
  return "reading the error database " + path + " failed: " +
         (db.error().empty() ? std::string("a query stopped short") : db.error());
}

}  // namespace quillark_cli
