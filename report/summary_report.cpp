#include <algorithm>
#include <map>
#include <vector>

#include "report/format_text.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

// EditSummary: the five counters of one edit as the table shows them.
// Sums are kept wider than the stored 32-bit counters, so totals of large
// values are printed as they are instead of overflowing.
struct EditSummary {
  long long errors = 0;
  long long warns = 0;
  long long skips = 0;
  long long errorMessages = 0;
  long long warningMessages = 0;

  void add(const EditSummary& other) {
    errors += other.errors;
    warns += other.warns;
    skips += other.skips;
    errorMessages += other.errorMessages;
    warningMessages += other.warningMessages;
  }
};

// A list of display texts in order of first appearance, without repeats.
// A text enters cut to 499 characters, as the list lines show it.
void appendOnce(std::vector<std::string>& list, const std::string& name) {
  std::string shown = name.substr(0, std::min<size_t>(name.size(), 499));
  if (std::find(list.begin(), list.end(), shown) == list.end())
    list.push_back(shown);
}

// One list of edits that did not run normally: its heading, a line per
// name and two empty lines; nothing at all when the list is empty.
void writeList(TextFile& file, const char* heading,
               const std::vector<std::string>& names) {
  if (names.empty()) return;
  file.write(heading);
  for (const std::string& name : names) file.write(name + "\n");
  file.write("\n\n");
}

// A table line: the name right-aligned in 80 columns, never cut, then the
// counts in 10 columns each, in the order of the heading.
std::string tableLine(const std::string& name, const EditSummary& s) {
  return formatText("%80s - %10s%10s%10s%10s%10s\n", name.c_str(),
                    std::to_string(s.errors).c_str(),
                    std::to_string(s.errorMessages).c_str(),
                    std::to_string(s.warns).c_str(),
                    std::to_string(s.warningMessages).c_str(),
                    std::to_string(s.skips).c_str());
}

}  // namespace

bool writeSummaryReport(TextFile& file, db::Connection& db, bool errorsOnly) {
  // Plain byte-wise order: std::string compares its characters as unsigned.
  std::map<std::string, EditSummary> summaryList;
  std::vector<std::string> skippedSilently, suppressed, syntaxErrors;
  EditSummary totals;

  bool complete = false;
  {
    db::Transaction read(db);
    Query rows(
        db, "SELECT * FROM editsummaries ORDER BY editname COLLATE NOCASE ASC;");
    while (rows.step()) {
      const std::string name = rows.text(0);
      const EditSummary row{rows.integer64(1), rows.integer64(2), rows.integer64(3),
                            rows.integer64(4), rows.integer64(5)};
      const long long skipped = rows.integer64(6);
      const long long isSuppressed = rows.integer64(7);
      const long long syntaxError = rows.integer64(8);
      if (skipped == 0 && isSuppressed == 0 && syntaxError == 0) {
        if (errorsOnly && row.errors == 0 && row.warns == 0 && row.skips == 0)
          continue;
        summaryList[name].add(row);
        totals.add(row);
      } else {
        if (skipped != 0) appendOnce(skippedSilently, name);
        if (isSuppressed != 0) appendOnce(suppressed, name);
        if (syntaxError != 0) appendOnce(syntaxErrors, name);
      }
    }
    complete = read.ok() && !rows.failed();
    complete = read.commit() && complete;
  }

  writeList(file,
            "The following edits were silently skipped due to referencing "
            "fields not present in the record layout:\n\n",
            skippedSilently);
  writeList(file, "The following edits were suppressed:\n\n", suppressed);
  writeList(file, "The following edits did not run due to syntax errors:\n\n",
            syntaxErrors);
  file.write(formatText("%80s - %10s%10s%10s%10s%10s\n", "Edit", "Error", "Error",
                        "Warning", "Warning", "Skips"));
  file.write(formatText("%80s - %10s%10s%10s%10s%10s\n", "", "Records",
                        "Messages", "Records", "Messages", ""));
  for (const auto& entry : summaryList)
    file.write(tableLine(entry.first, entry.second));
  file.write(tableLine("Totals -", totals));
  file.write("\n\n");
  return complete;
}

}  // namespace quillark
