#include "report/format_text.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

bool writeRunInformation(TextFile& file, const std::string& label,
                         const std::string& fileName, db::Connection& db) {
  file.write(formatText("%25s - %s\n", label.c_str(), fileName.c_str()));
  // Read by column position, so a table of another shape cannot make the
  // value be taken from beyond its row: a missing column reads as empty.
  Query rows(db, "SELECT * from editrun WHERE key != 'Legend: ';");
  while (rows.step()) {
    file.write(formatText("%25s - %s\n", rows.text(0).c_str(),
                          rows.text(1).c_str()));
  }
  const bool problems = writeRunProblems(file, db);
  // The form feed ends the section so the report body starts a new page.
  file.write("\f\r\n");
  return !rows.failed() && problems;
}

}  // namespace quillark
